// The Enter/Stay/Exit bookkeeping of touching pairs on its own: no physics engine, no scene.
#include "platform/physics/contact_pairs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace ridgeline {
namespace {

// Destroy ends only the party's tracked life through Lifetime. The struct stays on the test's
// stack, so its id and any reference to it can still be read after a hook has destroyed it.
struct Party : Lifetime {
  explicit Party(int id) : id(id) {}
  int id;
  void Destroy() { EndLife(); }
};

// Each side of a pair has its own report, so both must receive the points.
struct Report {
  std::vector<int> points;
};

using Pairs = ContactPairs<Party, Report>;

const char* Name(ContactPhase p) {
  switch (p) {
    case ContactPhase::Enter:
      return "Enter";
    case ContactPhase::Stay:
      return "Stay";
    case ContactPhase::Exit:
      return "Exit";
  }
  return "?";
}

// One line per hook call: "self>other Phase points" (trigger pairs add " trigger").
struct Book {
  Pairs pairs;
  std::vector<std::string> told;
  int prepared = 0;
  // Runs when `self` is told, before the next call (a hook that destroys things).
  std::function<void(Party& self)> onTell;

  void Begin() {
    // Reports outlive a step, so the points are emptied here. Without this a Stay would repeat old
    // points, and an Exit, which gets no new ones, would show the last touch's.
    pairs.BeginStep([](Report& r) { r.points.clear(); });
  }
  void Touch(Party& x, Party& y, int point = 0, bool trigger = false) {
    Pairs::Pair& p = pairs.Touch(x.id, x, y.id, y, trigger);
    // The point goes to both sides, so no test depends on which party the pair stores as A.
    p.forA.points.push_back(point);
    p.forB.points.push_back(point);
  }
  std::vector<std::string> Deliver() {
    told.clear();
    pairs.Deliver([&](Pairs::Pair&) { ++prepared; },
                  [&](Party& self, Party& other, const Report& r, bool trigger, ContactPhase phase) {
                    std::string line =
                        std::to_string(self.id) + ">" + std::to_string(other.id) + " " + Name(phase);
                    for (int pt : r.points) line += " " + std::to_string(pt);
                    if (trigger) line += " trigger";
                    // The line is journaled before onTell runs, so the call whose hook destroys a
                    // party is still in the result.
                    told.push_back(line);
                    if (onTell) onTell(self);
                  });
    return told;
  }
};

TEST(ContactPairs, APairEntersStaysExitsAndEntersAgainWithTheSteps) {
  Party one(1), two(2);
  Book book;
  // One Book runs through the whole table, so each row's phase depends on the rows before it.
  struct Step {
    bool touching;
    std::vector<std::string> told;
  } steps[] = {
      {false, {}},
      {true, {"1>2 Enter 0", "2>1 Enter 0"}},
      {true, {"1>2 Stay 0", "2>1 Stay 0"}},
      {false, {"1>2 Exit", "2>1 Exit"}},
      {false, {}},
      {true, {"1>2 Enter 0", "2>1 Enter 0"}},
  };
  int n = 0;
  for (const Step& s : steps) {
    // Begin runs in untouched steps too: a pair known from the last step and not touched since is
    // what Deliver turns into an Exit.
    book.Begin();
    if (s.touching) book.Touch(one, two);
    EXPECT_EQ(book.Deliver(), s.told) << "step " << n;
    ++n;
  }
}

TEST(ContactPairs, ManyPointsFromEitherSideMakeOneReportPerSideWithAllItsPoints) {
  Party low(3), high(9);
  Book book;
  book.Begin();
  book.Touch(high, low, 1);
  book.Touch(low, high, 2);
  book.Touch(high, low, 3, /*trigger=*/true);  // the pair was made by its first point
  EXPECT_TRUE(book.told.empty()) << "nothing is told while the step's points come in";
  EXPECT_EQ(book.Deliver(), (std::vector<std::string>{"3>9 Enter 1 2 3", "9>3 Enter 1 2 3"}))
      << "the smaller id is told first, and the trigger flag is the first point's";
  EXPECT_EQ(book.prepared, 1);

  book.Begin();
  book.Touch(low, high, 4);
  EXPECT_EQ(book.Deliver(), (std::vector<std::string>{"3>9 Stay 4", "9>3 Stay 4"}))
      << "last step's points are gone";
}

TEST(ContactPairs, PairsAreToldInIdOrderAndTriggersSaySo) {
  Party a(1), b(2), c(3);
  Book book;
  book.Begin();
  // The touches come in reverse order and with the larger id first, so the expected order can only
  // come from the ids.
  book.Touch(c, b, 0, /*trigger=*/true);
  book.Touch(c, a);
  book.Touch(b, a);
  EXPECT_EQ(book.Deliver(),
            (std::vector<std::string>{"1>2 Enter 0", "2>1 Enter 0", "1>3 Enter 0", "3>1 Enter 0",
                                      "2>3 Enter 0 trigger", "3>2 Enter 0 trigger"}));
}

TEST(ContactPairs, APartyDestroyedByAHookIsToldNothingMoreAndNeverExits) {
  Party a(1), b(2), c(3);
  Book book;
  book.Begin();
  book.Touch(a, b);
  book.Touch(b, c);
  // a's hook destroys b: b hears nothing of a, and the later pair b-c is skipped too.
  book.onTell = [&](Party& self) {
    if (self.id == 1) b.Destroy();
  };
  EXPECT_EQ(book.Deliver(), (std::vector<std::string>{"1>2 Enter 0"}));
  // The hook captures b and would destroy it again in the last delivery, where a is told once
  // more.
  book.onTell = nullptr;

  book.Begin();
  EXPECT_EQ(book.Deliver(), (std::vector<std::string>{}))
      << "pairs that lost a party are forgotten, not exited";
  book.Begin();
  // a and c never touched before, so both hear an Enter. That c was in the lost pair b-c leaves no
  // trace.
  book.Touch(a, c);
  EXPECT_EQ(book.Deliver(), (std::vector<std::string>{"1>3 Enter 0", "3>1 Enter 0"}));
}

TEST(ContactPairs, AHookThatDestroysItsOwnPartyStopsThePairsOtherSide) {
  Party a(1), b(2);
  Book book;
  // The hook destroys whichever party is told first. That is id 1, so party 2 is alive but never
  // hears of the touch.
  book.onTell = [](Party& self) { self.Destroy(); };
  book.Begin();
  book.Touch(a, b);
  EXPECT_EQ(book.Deliver(), (std::vector<std::string>{"1>2 Enter 0"}));
}

}  // namespace
}  // namespace ridgeline
