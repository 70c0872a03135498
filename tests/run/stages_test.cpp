/*
 * Checks the path from a gate's trigger to the player's wallet, and the banner that shows a
 * reward. The fixture calls the detector's trigger handler directly, so a test chooses which gate
 * is passed and how often. What a gate pays depends on the level's saved stage record, which
 * outlives a detector, while the banner is tested apart by stepping frames and reading its labels.
 */
#include "run/stages.h"

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "run_fixture.h"

namespace ridgeline {
namespace {

// Gates with their trigger boxes and a detector on a collider that drives through them.
class StagesTest : public ::testing::Test {
 protected:
  StagesTest() {
    auto& e = world.engine;
    e.HoldWake();
    auto label = [&](const char* name) {
      auto* o = e.CreateObject(name);
      o->AddComponent<ui::RectTransform>();
      return o->AddComponent<ui::Text>();
    };
    banner = e.CreateObject("Banner")->AddComponent<StageTexts>();
    banner->stageText = label("StageText");
    banner->rewardText = label("RewardText");
    for (int id = 1; id <= 3; ++id) {
      SceneObject* g = e.CreateObject("Stage " + std::to_string(id));
      g->SetTag("stage");
      g->SetPosition(Vec3(0, 0, 20.0f * id));
      g->AddComponent<BoxCollider>()->SetSize(Vec3(10, 5, 1));
      g->GetComponent<BoxCollider>()->SetTrigger(true);
      auto* c = g->AddComponent<StageController>();
      c->id = id;
      // Gates pay 100, 200 and 300, so all three together make 600.
      c->reward = 100 * id;
      gates.push_back(c);
    }
    car = e.CreateObject("Car");
    car->AddComponent<BoxCollider>()->SetSize(Vec3(1.0f));
    detector = car->AddComponent<StageDetector>();
    e.ReleaseWake();
    world.Step();
  }
  // The car is at the gate: the detector hears its trigger.
  void Through(int id) {
    // Ids start at 1 and the vector at 0, hence the subtraction; an id outside 1 to 3 would read
    // past the gates.
    detector->OnTriggerEnter(*gates[static_cast<size_t>(id - 1)]->Object().GetComponent<BoxCollider>());
  }
  int32_t Record() const { return world.dataManager->data.levels[0].stage; }
  int32_t Wallet() const { return world.dataManager->data.player.Money(); }
  test::RunWorld world;
  StageTexts* banner;
  std::vector<StageController*> gates;
  SceneObject* car;
  StageDetector* detector;
};

TEST_F(StagesTest, OnlyGatesBeyondTheRecordPayAndTheRecordMovesUp) {
  // With the record at 2, gates 1 and 2 neither pay nor fire their shots. Gate 3 is the only one
  // above it and adds its 300.
  world.dataManager->data.levels[0].stage = 2;
  Through(1);
  Through(2);
  EXPECT_EQ(Wallet(), 0);
  EXPECT_EQ(gates[1]->shots, 0);
  Through(3);
  EXPECT_EQ(Wallet(), 300);
  EXPECT_EQ(Record(), 3);
  EXPECT_EQ(gates[2]->shots, 1);
  Through(3);  // the vehicle's other colliders reach the same gate
  EXPECT_EQ(Wallet(), 300);
  EXPECT_EQ(detector->stagesPassed, 3);
}

TEST_F(StagesTest, AFreshWorldPaysEachGateOnceAndARestartPaysNothingAgain) {
  for (int id = 1; id <= 3; ++id) Through(id);
  EXPECT_EQ(Wallet(), 600);
  EXPECT_EQ(Record(), 3);
  // A restart: a new detector on the same record.
  auto* again = car->AddComponent<StageDetector>();
  world.Step();
  for (auto* g : gates) again->OnTriggerEnter(*g->Object().GetComponent<BoxCollider>());
  EXPECT_EQ(Wallet(), 600);
}

TEST_F(StagesTest, UntaggedObjectsAreIgnored) {
  gates[0]->Object().SetTag("");
  Through(1);
  EXPECT_EQ(Record(), 0);
  EXPECT_EQ(detector->stagesPassed, 0);
}

TEST_F(StagesTest, TheBannerCountsUpInEighthsAfterTwoSeconds) {
  banner->Show(3, 100);
  world.localization.Pump();
  EXPECT_EQ(banner->stageText->GetText(), "stage 3");  // no table: the key stands in for the word
  std::vector<std::string> shown = {banner->rewardText->GetText()};
  for (int i = 0; i < 250; ++i) {
    world.Step();
    // Only changes are kept, so the list holds the order of the texts, however many frames each
    // one stayed.
    if (banner->rewardText->GetText() != shown.back()) shown.push_back(banner->rewardText->GetText());
  }
  // The step is 100 / 8 = 12 in whole numbers. Eight steps reach 96, and the ninth stops at 100
  // instead of running on to 108.
  const std::vector<std::string> expected = {"0", "12", "24", "36", "48", "60", "72", "84", "96", "100"};
  EXPECT_EQ(shown, expected);
}

TEST_F(StagesTest, SmallAndZeroRewardsEndTheirCount) {
  struct Case {
    int32_t reward;
    std::string last;
  };
  // Rewards below 8 would give a step of 0 by division and the count would not end, so
  // CountStep(5) is 1. The case of 1000 also shows the thousands separator.
  for (const Case& c : {Case{0, "0"}, Case{5, "5"}, Case{7, "7"}, Case{8, "8"}, Case{1000, "1,000"}}) {
    banner->Show(1, c.reward);
    for (int i = 0; i < 250; ++i) world.Step();
    EXPECT_EQ(banner->rewardText->GetText(), c.last) << c.reward;
  }
  EXPECT_EQ(StageTexts::CountStep(5), 1);
  EXPECT_EQ(StageTexts::CountStep(100), 12);
}

}  // namespace
}  // namespace ridgeline
