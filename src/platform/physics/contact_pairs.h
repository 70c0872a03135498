#pragma once
// Which pairs of colliders touch, step after step, and the Enter/Stay/Exit reports that follow from
// it, apart from the physics engine. A step's contact points are gathered first, one pair however many
// points and whichever side a point names first; the reports go out after the step, when every pair is
// known, so a hook never runs while the engine or this list is being walked.

#include <map>
#include <utility>
#include <vector>

#include "platform/scene/ref.h"

namespace ridgeline {

enum class ContactPhase { Enter, Stay, Exit };

// `Party` is what touches (anything a Ref can point at); `Report` is what each side is told.
template <typename Party, typename Report>
class ContactPairs {
 public:
  struct Pair {
    Ref<Party> a, b;  // a is the party with the smaller id
    bool trigger = false;
    bool touching = false;     // this step
    bool wasTouching = false;  // the previous step
    Report forA, forB;
  };

  // Starts a step's gathering: no pair touches until a point says so. `clear(report)` empties a
  // report, keeping what it holds for re-use.
  template <typename Clear>
  void BeginStep(Clear&& clear) {
    for (auto& [key, p] : pairs_) {
      p.wasTouching = p.touching;
      p.touching = false;
      clear(p.forA);
      clear(p.forB);
    }
  }

  // A point of this step between two different parties, with their ids. The pair is made on first
  // sight, and made again if one of its parties has gone since.
  Pair& Touch(int id0, Party& p0, int id1, Party& p1, bool trigger) {
    auto [it, fresh] = pairs_.try_emplace(Key(id0, id1));
    Pair& p = it->second;
    if (fresh || !p.a || !p.b) {
      p.a = id0 < id1 ? &p0 : &p1;
      p.b = id0 < id1 ? &p1 : &p0;
      p.trigger = trigger;
    }
    p.touching = true;
    return p;
  }

  // After the step: every pair that began (Enter), went on (Stay) or ended (Exit) is listed first, then
  // for each, in id order, `prepare(pair)` fills its reports and `tell(self, other, report, trigger,
  // phase)` goes to a, then to b. A hook may destroy parties: a pair whose party has gone is not told
  // (nor its other side, once the first side's hook destroyed it). Pairs that ended or lost a party
  // are then forgotten, so a destroyed party never gets an Exit.
  template <typename Prepare, typename Tell>
  void Deliver(Prepare&& prepare, Tell&& tell) {
    events_.clear();
    for (auto& [key, p] : pairs_) {
      if (!p.a || !p.b) continue;
      if (p.touching)
        events_.push_back({key, p.wasTouching ? ContactPhase::Stay : ContactPhase::Enter});
      else if (p.wasTouching)
        events_.push_back({key, ContactPhase::Exit});
    }
    for (const Event& e : events_) {
      auto it = pairs_.find(e.key);
      if (it == pairs_.end()) continue;
      Pair& p = it->second;
      Party* a = p.a.get();
      Party* b = p.b.get();
      if (!a || !b) continue;
      prepare(p);
      tell(*a, *b, p.forA, p.trigger, e.phase);
      if (Party* b2 = p.b.get(); b2 && p.a) tell(*b2, *p.a.get(), p.forB, p.trigger, e.phase);
    }
    for (auto it = pairs_.begin(); it != pairs_.end();) {
      if (!it->second.touching || !it->second.a || !it->second.b)
        it = pairs_.erase(it);
      else
        ++it;
    }
  }

  static std::pair<int, int> Key(int a, int b) { return a < b ? std::make_pair(a, b) : std::make_pair(b, a); }

 private:
  struct Event {
    std::pair<int, int> key;
    ContactPhase phase;
  };
  std::map<std::pair<int, int>, Pair> pairs_;
  std::vector<Event> events_;
};

}  // namespace ridgeline
