// Sleeping bodies: they settle, cost nothing while asleep, and wake for whatever reaches them.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace ridgeline {
namespace {

// Fifty frames of this length make one second, so the step counts below can be read as times: 10
// steps are 0.2 s and 150 are 3 s.
constexpr float kDt = 0.02f;

class SleepTest : public ::testing::Test {
 protected:
  // The ground box is 1 thick and centred at y = -0.5, which puts its top at y = 0. A unit crate
  // therefore rests with its centre at 0.5, the height the tests compare against. The ground
  // reaches 20 from the origin along x and z.
  SleepTest() : physics(engine) {
    engine.AddSystem(&physics);
    auto* g = engine.CreateObject("ground");
    g->SetPosition(Vec3(0, -0.5f, 0));
    g->AddComponent<BoxCollider>()->SetSize(Vec3(40, 1, 40));
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine.Frame(kDt);
  }
  // Sleep() comes last, once the pose, mass, threshold and collider are in place, so a crate
  // placed asleep is complete before its first frame.
  RigidBody* Crate(const std::string& name, Vec3 at, bool asleep) {
    auto* o = engine.CreateObject(name);
    o->SetPosition(at);
    auto* rb = o->AddComponent<RigidBody>();
    rb->SetMass(3.0f);
    rb->SetSleepThreshold(RigidBody::kSleepThreshold);
    o->AddComponent<BoxCollider>()->SetSize(Vec3(1.0f));
    if (asleep) rb->Sleep();
    return rb;
  }
  // Without gravity the ball flies level at the height it was given, and at 20 against the crate's
  // 3 it keeps most of its speed when it hits.
  RigidBody* Ball(Vec3 at, Vec3 velocity) {
    auto* o = engine.CreateObject("ball");
    o->SetPosition(at);
    auto* rb = o->AddComponent<RigidBody>();
    rb->SetMass(20.0f);
    rb->SetUseGravity(false);
    o->AddComponent<SphereCollider>()->SetRadius(0.5f);
    rb->SetVelocity(velocity);
    return rb;
  }

  // The engine must be declared before the physics system, which is constructed from it. Members
  // are destroyed in reverse order, so the system goes while the engine still exists.
  Engine engine;
  PhysicsSystem physics;
};

TEST_F(SleepTest, ASettledBodySleepsOnlyWithAThresholdAndAfterTheDelay) {
  RigidBody* sleeper = Crate("sleeper", Vec3(0, 1.5f, 0), false);
  RigidBody* wakeful = Crate("wakeful", Vec3(3, 1.5f, 0), false);
  wakeful->SetSleepThreshold(0.0f);
  // After 0.2 s a crate has dropped only about 0.2 of the 1 m between its start at 1.5 and its
  // rest height of 0.5.
  Steps(10);  // still falling
  EXPECT_FALSE(sleeper->IsSleeping());
  Steps(150);
  EXPECT_TRUE(sleeper->IsSleeping());
  EXPECT_FALSE(wakeful->IsSleeping());
  EXPECT_NEAR(sleeper->Position().y, 0.5f, 0.03f);
  // The comparison is exact: falling asleep has to leave the velocity at zero, not merely below
  // the threshold.
  EXPECT_EQ(sleeper->Velocity(), Vec3(0.0f));
}

TEST_F(SleepTest, ACalmBodyDoesNotWakeTheOneItRestsOn) {
  // Each calm neighbour, awake a little longer than the other, would wake it again for ever.
  RigidBody* below = Crate("below", Vec3(0, 0.5f, 0), true);
  RigidBody* above = Crate("above", Vec3(0, 1.5f, 0), false);
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    // Checked after every step, because a crate that was woken could be asleep again by the end of
    // the loop and a single final check would miss it.
    ASSERT_TRUE(below->IsSleeping()) << "woken by a body at rest, step " << i;
  }
  EXPECT_TRUE(above->IsSleeping());
  EXPECT_NEAR(above->Position().y, 1.5f, 0.02f);
}

TEST_F(SleepTest, ABodyPlacedAsleepStaysWhereItWasPutUntilTouched) {
  // Placed in the air on purpose: asleep, even gravity leaves it alone.
  RigidBody* crate = Crate("crate", Vec3(0, 2.0f, 0), true);
  Steps(50);
  EXPECT_TRUE(crate->IsSleeping());
  EXPECT_EQ(crate->Position(), Vec3(0, 2.0f, 0));
  // The scene object has to agree with the body, so the pose is compared on both sides.
  EXPECT_EQ(crate->Object().Position(), Vec3(0, 2.0f, 0));

  // A moving body hits it: it wakes, is thrown, falls, and sleeps again once it lies still.
  Ball(Vec3(-3, 2.0f, 0), Vec3(8, 0, 0));
  // The ball starts 3 m away and the two surfaces are 2 m apart, so at 8 m/s it hits after 0.25 s,
  // about 13 steps. The rest of the 30 steps lets the crate be pushed away and start to fall.
  Steps(30);
  EXPECT_FALSE(crate->IsSleeping());
  EXPECT_GT(crate->Position().x, 0.5f);
  EXPECT_LT(crate->Position().y, 2.0f);
  Steps(300);
  EXPECT_TRUE(crate->IsSleeping());
  EXPECT_NEAR(crate->Position().y, 0.5f, 0.05f);
}

TEST_F(SleepTest, ForcesVelocitiesTeleportsAndBlastsWakeASleeper) {
  struct Case {
    const char* what;
    std::function<void(RigidBody&)> act;
  };
  const Case cases[] = {
      {"force", [](RigidBody& b) { b.AddForce(Vec3(0, 500, 0)); }},
      {"acceleration", [](RigidBody& b) { b.AddForce(Vec3(0, 50, 0), ForceMode::Acceleration); }},
      {"impulse", [](RigidBody& b) { b.AddForce(Vec3(0, 6, 0), ForceMode::Impulse); }},
      {"torque", [](RigidBody& b) { b.AddTorque(Vec3(0, 50, 0)); }},
      {"velocity", [](RigidBody& b) { b.SetVelocity(Vec3(0, 5, 0)); }},
      {"angular velocity", [](RigidBody& b) { b.SetAngularVelocity(Vec3(0, 5, 0)); }},
      {"teleport", [](RigidBody& b) { b.SetPosition(Vec3(20, 3, 0)); }},
      {"object moved", [](RigidBody& b) { b.Object().SetPosition(Vec3(20, 3, 0)); }},
      {"blast",
       [](RigidBody& b) {
         // The centre is taken from the body's own position, 1 m straight below it, so the push is
         // upwards wherever the crate stands.
         b.AddExplosionForce(8.0f, b.Position() - Vec3(0, 1, 0), 5.0f, 0.0f, ForceMode::Impulse);
       }},
      {"wake up", [](RigidBody& b) { b.WakeUp(); }},
  };
  // The increment comes before the use, so the first crate stands at x = -12 and the tenth at 15.
  // Three metres between centres keep unit crates from touching and waking one another.
  float x = -15.0f;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RigidBody* crate = Crate(c.what, Vec3(x += 3.0f, 0.5f, 0), true);
    // These frames show that the crate stays asleep by itself, so the wake seen later must come
    // from the action.
    Steps(2);
    ASSERT_TRUE(crate->IsSleeping());
    c.act(*crate);
    Steps(1);
    EXPECT_FALSE(crate->IsSleeping());
    // Awake means simulated again: it falls back to the ground wherever it was.
    Steps(60);
    EXPECT_NEAR(crate->Position().y, 0.5f, 0.05f);
  }
}

TEST_F(SleepTest, AWokenBodyWakesTheStackOnIt) {
  RigidBody* bottom = Crate("bottom", Vec3(0, 0.5f, 0), true);
  RigidBody* top = Crate("top", Vec3(0, 1.5f, 0), true);
  Steps(5);
  ASSERT_TRUE(top->IsSleeping());
  bottom->SetVelocity(Vec3(6, 0, 0));  // pulled out from under the top one
  Steps(40);
  // The top crate may have landed and gone back to sleep by now, so sleep alone is no failure.
  // Only being asleep at its old height would mean it was left hanging.
  EXPECT_FALSE(top->IsSleeping() && top->Position().y > 1.4f);
  // The limit lies between 1.5, its height on the stack, and 0.5, its height on the ground.
  EXPECT_LT(top->Position().y, 1.0f);
}

TEST_F(SleepTest, KinematicAndJoinedBodiesNeverSleep) {
  RigidBody* kinematic = Crate("kinematic", Vec3(0, 3, 0), false);
  kinematic->SetKinematic(true);
  // A kinematic body ignores the request to sleep.
  kinematic->Sleep();
  EXPECT_FALSE(kinematic->IsSleeping());

  // Asked to arrive asleep, then joined: it must follow its partner.
  RigidBody* held = Crate("held", Vec3(5, 3, 0), true);
  RigidBody* anchor = Crate("anchor", Vec3(5, 4.2f, 0), false);
  anchor->SetUseGravity(false);
  auto* joint = held->Object().AddComponent<HingeJoint>();
  joint->connectedBody = anchor;
  Steps(3);
  EXPECT_FALSE(held->IsSleeping());
  // Only the anchor is given a velocity. With equal masses the pair shares it at roughly 1.5 m/s,
  // about 3 m in the 2 s that follow, so the limit of 1 m leaves ample slack.
  anchor->SetVelocity(Vec3(0, 0, 3));
  Steps(100);
  EXPECT_FALSE(held->IsSleeping());
  // The joint component sits on the held crate, yet the body at its other end has to stay awake
  // too.
  EXPECT_FALSE(anchor->IsSleeping());
  EXPECT_GT(held->Position().z, 1.0f);
}

}  // namespace
}  // namespace ridgeline
