/*
 * Tests the fire buttons with the launcher they drive, and then the blast of a single rocket. In
 * the fire tests Build puts the vehicle and weapon into the game state and wires screen, button
 * and launcher together before they wake. After that a test lets frames of 0.02 s pass, presses
 * Shoot and reads the launcher's counters. The blast test needs real bodies, so it adds a physics
 * system of its own and takes it out again at the end.
 */
#include "run/rockets.h"

#include <gtest/gtest.h>

#include "platform/physics/physics.h"
#include "run/in_game_canvases.h"
#include "run_fixture.h"

namespace ridgeline {
namespace {

// A fire control with its two buttons and a launcher that fires empty shells (no models).
class FireControlTest : public ::testing::Test {
 protected:
  // Call it once in a test, before the button or launcher is used, because those pointers are null
  // until then. The vehicle and weapon must be written before waking is released, as the buttons'
  // state and the delay follow from them.
  void Build(int vehicle, int weapon) {
    auto& e = world.engine;
    world.flow->vehicle = vehicle;
    world.flow->isMenu = false;
    auto& vehicles = world.dataManager->data.vehicles;
    // Six vehicles with four slots each make the vehicle numbers used here and slot 3, which holds
    // the weapon, valid indexes.
    vehicles.resize(6);
    for (auto& v : vehicles) v.customization.resize(4);
    vehicles[static_cast<size_t>(vehicle)].customization[3].active = weapon;
    e.HoldWake();
    hud = e.CreateObject("Hud")->AddComponent<InGameCanvases>();
    button = e.CreateObject("Fire")->AddComponent<RocketButton>();
    button->button1 = e.CreateObject("FireButton");
    button->button2 = e.CreateObject("FireButtonLeft");
    hud->rocketButtons = button;
    SceneObject* car = e.CreateObject("Car");
    launcher = car->AddComponent<RocketSpawner>();
    launcher->spawnPoint = e.CreateObject("LaunchPoint", car);
    // The builder adds nothing to the object, but a shot still creates one named "Rocket" that can
    // be searched for.
    auto shell = [](SceneObject&) {};
    launcher->rocketObject = shell;
    launcher->bombObject = shell;
    e.ReleaseWake();
    world.Step();
  }
  test::RunWorld world;
  InGameCanvases* hud = nullptr;
  RocketButton* button = nullptr;
  RocketSpawner* launcher = nullptr;
};

TEST_F(FireControlTest, TheButtonsShowOnlyForAnArmedVehicle) {
  struct Case {
    int vehicle, weapon;
    bool shown;
  };
  for (Case c : {Case{0, 0, false}, Case{0, 1, true}, Case{2, 2, true}, Case{4, 0, true}, Case{1, 3, true}}) {
    // Armed takes the weapon first and the vehicle second, the reverse of the order in Case.
    // Vehicle 4 is armed even with weapon 0, while vehicle 0 needs a weapon other than 0.
    EXPECT_EQ(RocketButton::Armed(c.weapon, c.vehicle), c.shown) << c.vehicle << "/" << c.weapon;
  }
  Build(0, 0);
  EXPECT_FALSE(button->button1->ActiveSelf());
  EXPECT_FALSE(button->button2->ActiveSelf());
  EXPECT_EQ(button->rocketSpawner.get(), launcher);  // the launcher registered itself
}

TEST_F(FireControlTest, TwoPressesInOneCycleFireOnceAndTheCycleRunsOn) {
  Build(2, 2);
  EXPECT_TRUE(button->button1->ActiveSelf());
  EXPECT_FLOAT_EQ(button->shootDelay, 0.5f);
  button->Shoot();  // the first cycle has not ended: not ready yet
  EXPECT_EQ(launcher->rocketsFired, 0);
  // 25 frames of 0.02 s cover the delay of 0.5 s.
  world.Step(25);  // 0.5 s: ready
  button->Shoot();
  button->Shoot();
  EXPECT_EQ(launcher->rocketsFired, 1);
  // The cycle is not restarted by the shot: ready again at the end of the running one.
  world.Step(25);
  button->Shoot();
  EXPECT_EQ(launcher->rocketsFired, 2);
  EXPECT_EQ(launcher->bombsDropped, 0);
}

TEST_F(FireControlTest, TheTankFiresRocketsAndWithTheBombBothOnTheBombsCycle) {
  Build(4, 0);
  world.Step(25);
  button->Shoot();
  EXPECT_EQ(launcher->rocketsFired, 1);
  EXPECT_EQ(launcher->bombsDropped, 0);
}

TEST_F(FireControlTest, TheTankWithTheBombDropsOneAndFiresOne) {
  Build(4, 1);
  EXPECT_FLOAT_EQ(button->shootDelay, 1.0f);
  // Half of the 1 s delay: enough for a rocket alone, but here both weapons wait for the longer
  // cycle.
  world.Step(25);
  button->Shoot();
  EXPECT_EQ(launcher->rocketsFired, 0);  // half a second is not a bomb's cycle
  world.Step(25);
  button->Shoot();
  EXPECT_EQ(launcher->rocketsFired, 1);
  EXPECT_EQ(launcher->bombsDropped, 1);
}

TEST_F(FireControlTest, ARocketThatHitsNothingGoesAfterFiveSeconds) {
  Build(4, 0);
  world.Step(25);
  button->Shoot();
  world.Step();
  // Without this check the empty list at the end would also pass if no rocket had ever been
  // created.
  ASSERT_FALSE(world.engine.FindObjectsByName("Rocket").empty());
  // With the step before it this makes 246 frames, or 4.92 s. The ten that follow reach 5.12 s, so
  // the two checks enclose the five seconds.
  world.Step(245);
  EXPECT_FALSE(world.engine.FindObjectsByName("Rocket").empty());
  world.Step(10);
  EXPECT_TRUE(world.engine.FindObjectsByName("Rocket").empty());
}

// A blast in a physics world: bodies near it fly away from it, farther ones less, out of reach not at all.
TEST(RocketBlastTest, KnockBackPushesBodiesAwayFadingWithDistance) {
  test::RunWorld world;
  PhysicsSystem physics(world.engine);
  world.engine.AddSystem(&physics);
  // With gravity off, a velocity can come only from the blast, and the body out of reach must stay
  // at rest.
  physics.SetGravity(Vec3(0.0f));
  auto& e = world.engine;
  auto body = [&](const char* name, Vec3 at, bool kinematic = false) {
    SceneObject* o = e.CreateObject(name);
    o->SetPosition(at);
    auto* rb = o->AddComponent<RigidBody>();
    rb->SetMass(2.0f);
    rb->SetKinematic(kinematic);
    o->AddComponent<BoxCollider>()->SetSize(Vec3(1.0f));
    return rb;
  };
  // The blast is at the origin with a radius of 5: these bodies lie at 2, 4 and 9, so the third is
  // out of reach. The fourth is as close as the first but kinematic, so it must not move.
  RigidBody* near = body("Near", Vec3(2, 0, 0));
  RigidBody* far = body("Far", Vec3(0, 0, -4));
  RigidBody* away = body("Away", Vec3(0, 9, 0));
  RigidBody* hanging = body("Hanging", Vec3(-2, 0, 0), true);
  SceneObject* r = e.CreateObject("Rocket");
  auto* rocket = r->AddComponent<RocketController>();
  rocket->radius = 5.0f;
  rocket->expForce = 5000.0f;
  world.Step();
  // Brings the physics world in line with the scene, so the blast finds the bodies where they were
  // placed.
  physics.Sync();
  rocket->KnockBack();
  world.Step();
  EXPECT_GT(near->Velocity().x, 1.0f);
  EXPECT_LT(far->Velocity().z, -0.1f);
  // Both bodies have a mass of 2, so the difference in speed comes from the distance alone.
  EXPECT_GT(near->Velocity().x, -far->Velocity().z);
  EXPECT_NEAR(glm::length(away->Velocity()), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(hanging->Velocity()), 0.0f, 1e-4f);
  // The engine holds a pointer to physics, which is destroyed before world because it was declared
  // later. It has to be removed first.
  world.engine.RemoveSystem(&physics);
  world.engine.UnloadAll();
}

}  // namespace
}  // namespace ridgeline
