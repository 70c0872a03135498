/*
 * Runs the physics components inside a real Engine and compares the results with values worked out
 * from mechanics and geometry. The fixture registers a PhysicsSystem with its engine, and the
 * tests build objects from colliders, bodies and joints, advance time with Steps, then read back
 * poses, velocities, ray hits and contact journals. Engine and system are new for each test, but
 * cases looped inside one test share them, so those loops destroy their objects before the next
 * case. Contacts are observed through ContactLog, which must be added to an object before the
 * steps it is to record.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"

namespace ridgeline {
namespace {

// Equal to the fixed physics step, so a frame of this length owes exactly one step and 50 of them
// simulate one second.
constexpr float kDt = 0.02f;

// Journals the contact hooks its object receives.
class ContactLog : public Component {
 public:
  void OnCollisionEnter(const Collision& c) override { Add("enter", c); }
  void OnCollisionStay(const Collision& c) override { Add("stay", c); }
  void OnCollisionExit(const Collision& c) override { Add("exit", c); }
  void OnTriggerEnter(Collider& o) override { events.push_back("trigger enter " + o.Object().Name()); }
  void OnTriggerStay(Collider& o) override { events.push_back("trigger stay " + o.Object().Name()); }
  void OnTriggerExit(Collider& o) override { events.push_back("trigger exit " + o.Object().Name()); }
  // Consecutive equal entries collapsed: "enter", "stay" x N, "exit" reads as enter, stay, exit.
  std::vector<std::string> Collapsed() const {
    // Only neighbours are compared, so a contact that is lost and found again still shows as a
    // second enter.
    std::vector<std::string> out;
    for (auto& e : events)
      if (out.empty() || out.back() != e) out.push_back(e);
    return out;
  }
  std::vector<std::string> events;
  // A copy of the latest collision, exits included, so tests can inspect it after the hook has
  // returned.
  Collision last;

 private:
  void Add(const std::string& kind, const Collision& c) {
    events.push_back(kind + " " + c.object->Name());
    last = c;
  }
};

class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() : physics(engine) { engine.AddSystem(&physics); }

  void Steps(int n) {
    // Time passes through engine frames rather than direct calls to the system, so component hooks
    // and pose write-back run as they do in a game.
    for (int i = 0; i < n; ++i) engine.Frame(kDt);
  }
  SceneObject* Ground(const std::string& name = "ground", float top = 0.0f) {
    auto* g = engine.CreateObject(name);
    // The box is 1 m thick and centred on its object, so lowering the object by half a metre puts
    // the upper face at `top`. With no RigidBody the ground is static.
    g->SetPosition(Vec3(0, top - 0.5f, 0));
    g->SetTag("Ground");
    auto* box = g->AddComponent<BoxCollider>();
    box->SetSize(Vec3(40, 1, 40));
    return g;
  }
  // The ball falls unless the test switches gravity off. Its mass and radius also fix its inertia,
  // 0.4 m r², which is 0.1 with the defaults.
  SceneObject* Ball(const std::string& name, Vec3 at, float radius = 0.5f, float mass = 1.0f) {
    auto* o = engine.CreateObject(name);
    o->SetPosition(at);
    auto* rb = o->AddComponent<RigidBody>();
    rb->SetMass(mass);
    o->AddComponent<SphereCollider>()->SetRadius(radius);
    return o;
  }

  // Declared before physics because members are built in declaration order and destroyed in
  // reverse: the system takes the engine in its constructor and must go first.
  Engine engine;
  PhysicsSystem physics;
};

TEST_F(PhysicsTest, BallFallsSettlesAndWritesItsObjectPose) {
  Ground();
  auto* ball = Ball("ball", Vec3(0, 3, 0));
  auto* rb = ball->GetComponent<RigidBody>();
  // 0.2 s of free fall gives about -1.96 m/s and a drop of some 0.2 m, well clear of the ground.
  Steps(10);
  EXPECT_LT(ball->Position().y, 3.0f);
  EXPECT_LT(rb->Velocity().y, -1.0f);
  Steps(150);
  EXPECT_NEAR(ball->Position().y, 0.5f, 0.03f);
  EXPECT_NEAR(glm::length(rb->Velocity()), 0.0f, 0.05f);
  // Compared exactly: the object's pose is the body's pose, not a second computation of it.
  EXPECT_EQ(ball->Position(), rb->Position());
}

TEST_F(PhysicsTest, ContactsArriveAsEnterStayExitOncePerPair) {
  auto* ground = Ground();
  auto* groundLog = ground->AddComponent<ContactLog>();
  // The ball starts 0.1 m above the ground and needs about seven steps to land, so the first event
  // has to be an enter.
  auto* ball = Ball("ball", Vec3(0, 0.6f, 0));
  auto* log = ball->AddComponent<ContactLog>();
  auto mat = PhysicsMaterial::Make("DirtGround", 0.8f, 0.9f);
  ground->GetComponent<BoxCollider>()->SetSharedMaterial(mat);
  Steps(30);
  ASSERT_GE(log->events.size(), 2u);
  EXPECT_EQ(log->events[0], "enter ground");
  EXPECT_EQ(log->events[1], "stay ground");
  EXPECT_EQ(log->Collapsed(), (std::vector<std::string>{"enter ground", "stay ground"}));
  EXPECT_EQ(groundLog->Collapsed(), (std::vector<std::string>{"enter ball", "stay ball"}));
  // One report per step and pair, however many contact points.
  EXPECT_EQ(log->events.size(), groundLog->events.size());
  // A ball resting on several contact points would pass this bound if each point were reported by
  // itself.
  EXPECT_LE(static_cast<long>(log->events.size()), physics.StepCount());
  const Collision& c = log->last;
  EXPECT_EQ(c.collider, ground->GetComponent<BoxCollider>());
  EXPECT_EQ(c.tag, "Ground");
  EXPECT_EQ(c.MaterialName(), "DirtGround");
  // The ground has a collider but no RigidBody, so the collision carries a null body that hooks
  // have to check for.
  EXPECT_EQ(c.rigidbody, nullptr);
  ASSERT_FALSE(c.contacts.empty());
  EXPECT_NEAR(c.contacts[0].normal.y, 1.0f, 1e-3f);  // from the ground toward the ball
  EXPECT_NEAR(c.contacts[0].point.y, 0.0f, 0.02f);
  // Each side gets the normal that points toward itself, so the ground sees the ball's normal
  // reversed.
  EXPECT_NEAR(groundLog->last.contacts[0].normal.y, -1.0f, 1e-3f);

  // Lifted away: one exit, then silence.
  ball->GetComponent<RigidBody>()->SetPosition(Vec3(0, 10, 0));
  // Without gravity and with its speed cleared the ball stays up there. Otherwise it could fall
  // back and add a new enter to the journal.
  ball->GetComponent<RigidBody>()->SetUseGravity(false);
  ball->GetComponent<RigidBody>()->SetVelocity(Vec3(0));
  log->events.clear();
  Steps(5);
  EXPECT_EQ(log->events, (std::vector<std::string>{"exit ground"}));
}

TEST_F(PhysicsTest, TriggersReportEnterStayExitAndDoNotPush) {
  auto* zone = engine.CreateObject("zone");
  zone->SetPosition(Vec3(0, 5, 0));
  auto* box = zone->AddComponent<BoxCollider>();
  box->SetSize(Vec3(4, 1, 4));
  box->SetTrigger(true);
  auto* zoneLog = zone->AddComponent<ContactLog>();
  auto* ball = Ball("ball", Vec3(0, 8, 0), 0.25f);
  auto* log = ball->AddComponent<ContactLog>();
  // Two seconds of falling cover about 19 m, so the ball enters the zone between y = 5.5 and 4.5
  // and is far below it at the end.
  Steps(100);
  EXPECT_LT(ball->Position().y, 0.0f);  // fell straight through
  EXPECT_EQ(log->Collapsed(),
            (std::vector<std::string>{"trigger enter zone", "trigger stay zone", "trigger exit zone"}));
  EXPECT_EQ(zoneLog->Collapsed(),
            (std::vector<std::string>{"trigger enter ball", "trigger stay ball", "trigger exit ball"}));
}

TEST_F(PhysicsTest, TriggerRidingOnABodyFollowsIt) {
  auto* pickup = engine.CreateObject("coin");
  pickup->SetPosition(Vec3(0, 1, 0));
  auto* coin = pickup->AddComponent<SphereCollider>();
  coin->SetTrigger(true);
  coin->SetRadius(0.3f);
  auto* car = Ball("car", Vec3(0, 6, 0), 0.3f);
  // The sensor object has no body of its own. Its collider attaches to the nearest one above it in
  // the hierarchy, the car's, and so moves with the car.
  auto* sensorObject = engine.CreateObject("sensor", car);
  auto* sensor = sensorObject->AddComponent<SphereCollider>();
  sensor->SetTrigger(true);
  sensor->SetRadius(0.5f);
  auto* log = car->AddComponent<ContactLog>();
  EXPECT_EQ(sensor->AttachedRigidbody(), car->GetComponent<RigidBody>());
  Steps(80);
  // The car's own body passes the coin too; both of its colliders report to the car object.
  ASSERT_FALSE(log->events.empty());
  // Only the first and last entries are checked, because the sensor and the smaller body collider
  // reach and leave the coin at different times and both write to this log.
  EXPECT_EQ(log->events.front(), "trigger enter coin");
  EXPECT_EQ(log->Collapsed().back(), "trigger exit coin");
}

struct ForceCase {
  ForceMode mode;
  Vec3 expectedDeltaV;  // for a 2 kg body and a push of (4, 0, 0) over one 0.02 s step
};

TEST_F(PhysicsTest, ForceModes) {
  // Force: 4 / 2 × 0.02 = 0.04. Acceleration ignores mass: 4 × 0.02 = 0.08. Impulse ignores the
  // step length: 4 / 2 = 2. VelocityChange ignores both: 4.
  for (ForceCase c : {ForceCase{ForceMode::Force, Vec3(0.04f, 0, 0)},
                      {ForceMode::Acceleration, Vec3(0.08f, 0, 0)},
                      {ForceMode::Impulse, Vec3(2, 0, 0)},
                      {ForceMode::VelocityChange, Vec3(4, 0, 0)}}) {
    auto* o = Ball("b", Vec3(0, 50, 0), 0.5f, 2.0f);
    auto* rb = o->GetComponent<RigidBody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->AddForce(Vec3(4, 0, 0), c.mode);
    Steps(1);
    EXPECT_NEAR(rb->Velocity().x, c.expectedDeltaV.x, 1e-4f) << static_cast<int>(c.mode);
    Steps(1);  // forces last one step only
    EXPECT_NEAR(rb->Velocity().x, c.expectedDeltaV.x, 1e-4f) << static_cast<int>(c.mode);
    // Removed, with a frame run, before the next case puts a ball in the same place, where the two
    // would push each other apart.
    engine.Destroy(o);
    Steps(1);
  }
}

TEST_F(PhysicsTest, TorqueAndMaxAngularVelocity) {
  auto* o = Ball("b", Vec3(0, 50, 0));
  auto* rb = o->GetComponent<RigidBody>();
  rb->SetUseGravity(false);
  rb->SetAngularDrag(0);
  rb->AddTorque(Vec3(0, 3, 0), ForceMode::VelocityChange);
  // Read without a step: a VelocityChange acts at once.
  EXPECT_NEAR(rb->AngularVelocity().y, 3.0f, 1e-5f);
  // This asks for 103 rad/s. The cap is applied by the step, so one has to run before the speed is
  // read.
  rb->AddTorque(Vec3(0, 100, 0), ForceMode::VelocityChange);
  Steps(1);
  EXPECT_NEAR(rb->AngularVelocity().y, 7.0f, 1e-3f);  // the default cap
  // The cap has to be raised first, or the 40 rad/s set next would be cut to 7.
  rb->SetMaxAngularVelocity(50);
  rb->SetAngularVelocity(Vec3(0, 40, 0));
  Steps(1);
  EXPECT_NEAR(rb->AngularVelocity().y, 40.0f, 1e-3f);
}

struct ExplosionCase {
  Vec3 at;
  float expectedSpeed;
};

TEST_F(PhysicsTest, ExplosionFallsOffLinearlyAlongTheLineFromTheCentre) {
  // The speed is 10 × (1 - d / 4): d = 2 gives 5, d = 3 gives 2.5, and 5 m lies beyond the radius.
  // The distance runs to the ball's centre; measured to its surface, the second case would be 1.5
  // m away and get 6.25.
  for (ExplosionCase c : {ExplosionCase{Vec3(0, 50, 0), 10.0f},
                          {Vec3(2, 50, 0), 5.0f},
                          {Vec3(3, 50, 0), 2.5f},
                          {Vec3(5, 50, 0), 0.0f}}) {
    auto* o = Ball("b", c.at);
    auto* rb = o->GetComponent<RigidBody>();
    rb->SetUseGravity(false);
    rb->AddExplosionForce(10.0f, Vec3(0, 50, 0), 4.0f, 0.0f, ForceMode::VelocityChange);
    EXPECT_NEAR(glm::length(rb->Velocity()), c.expectedSpeed, 1e-4f) << c.at.x;
    // At the blast's own centre no direction is defined, so only the speed is checked there. With
    // no speed there is no direction either.
    if (c.expectedSpeed > 0 && c.at.x > 0) {
      EXPECT_NEAR(rb->Velocity().x, c.expectedSpeed, 1e-4f);
    }
    engine.Destroy(o);
  }
  Steps(1);
}

TEST_F(PhysicsTest, RaycastAllReturnsEveryHitNearestFirst) {
  Ground();
  auto* wall = engine.CreateObject("wall");
  wall->SetPosition(Vec3(0, 1, 5));
  wall->AddComponent<BoxCollider>()->SetSize(Vec3(2, 2, 0.2f));
  auto* zone = engine.CreateObject("zone");
  zone->SetPosition(Vec3(0, 1, 2));
  auto* trig = zone->AddComponent<SphereCollider>();
  trig->SetTrigger(true);
  auto* ball = Ball("ball", Vec3(0, 1, 8));
  ball->GetComponent<RigidBody>()->SetUseGravity(false);

  // The direction has length 2, yet distances stay in metres: the zone's sphere of radius 0.5 at z
  // = 2 is hit at 1.5. The ray runs level at y = 1 and so never meets the ground.
  auto hits = physics.RaycastAll(Vec3(0, 1, 0), Vec3(0, 0, 2), 20.0f);
  ASSERT_EQ(hits.size(), 3u);
  EXPECT_EQ(hits[0].object, zone);
  EXPECT_TRUE(hits[0].isTrigger);
  EXPECT_NEAR(hits[0].distance, 1.5f, 1e-3f);
  EXPECT_EQ(hits[1].object, wall);
  // The wall's centre is at 5 and it is 0.2 m thick, so its near face is at 4.9.
  EXPECT_NEAR(hits[1].distance, 4.9f, 1e-3f);
  EXPECT_NEAR(hits[1].normal.z, -1.0f, 1e-3f);
  EXPECT_NEAR(hits[1].point.z, 4.9f, 1e-3f);
  EXPECT_EQ(hits[2].object, ball);
  EXPECT_EQ(hits[2].rigidbody, ball->GetComponent<RigidBody>());

  auto solid = physics.RaycastAll(Vec3(0, 1, 0), Vec3(0, 0, 1), 20.0f, QueryTriggers::Ignore);
  ASSERT_EQ(solid.size(), 2u);
  EXPECT_EQ(solid[0].object, wall);
  // The ray ends at 1 m, short of the nearest surface at 1.5 m.
  EXPECT_EQ(physics.RaycastAll(Vec3(0, 1, 0), Vec3(0, 0, 1), 1.0f).size(), 0u);
  EXPECT_TRUE(physics.RaycastAll(Vec3(0, 1, 0), Vec3(0), 10.0f).empty());  // no direction: no hits
  RaycastHit down;
  ASSERT_TRUE(physics.Raycast(Vec3(3, 5, 0), Vec3(0, -1, 0), 10.0f, &down));
  EXPECT_NEAR(down.distance, 5.0f, 1e-3f);
}

TEST_F(PhysicsTest, OverlapSphereFindsEachColliderOnce) {
  Ground();
  auto* a = Ball("a", Vec3(0, 3, 0));
  auto* b = Ball("b", Vec3(1.2f, 3, 0));
  Ball("far", Vec3(10, 3, 0));
  // The point lies midway between a and b, 0.6 m from both centres. The radii sum to 1.0 m, so
  // both overlap, while the far ball is 9.4 m away.
  auto found = physics.OverlapSphere(Vec3(0.6f, 3, 0), 0.5f);
  ASSERT_EQ(found.size(), 2u);
  // The order of the results is not part of the contract. Exactly one of the two must be a, which
  // also rules out the same ball found twice.
  EXPECT_TRUE((found[0]->Object().Name() == "a") != (found[1]->Object().Name() == "a"));
  (void)a;
  (void)b;
  auto withGround = physics.OverlapSphere(Vec3(5, 0, 5), 0.3f);
  ASSERT_EQ(withGround.size(), 1u);
  EXPECT_EQ(withGround[0]->Object().Name(), "ground");
}

TEST_F(PhysicsTest, IgnoreCollisionLetsABallFallThrough) {
  auto* ground = Ground();
  auto* ball = Ball("ball", Vec3(0, 2, 0));
  auto* log = ball->AddComponent<ContactLog>();
  // The pair is unordered: it is set as ball and ground here and asked for as ground and ball
  // next.
  physics.IgnoreCollision(*ball->GetComponent<Collider>(), *ground->GetComponent<Collider>());
  EXPECT_TRUE(
      physics.IsIgnoringCollision(*ground->GetComponent<Collider>(), *ball->GetComponent<Collider>()));
  // In 1.2 s the ball falls about 7 m from y = 2, through the ground's place.
  Steps(60);
  EXPECT_LT(ball->Position().y, -2.0f);
  EXPECT_TRUE(log->events.empty());
}

TEST_F(PhysicsTest, ObjectMovedByCodeTeleportsItsBodyKeepingVelocity) {
  auto* ball = Ball("ball", Vec3(0, 20, 0));
  auto* rb = ball->GetComponent<RigidBody>();
  rb->SetUseGravity(false);
  rb->SetVelocity(Vec3(1, 0, 0));
  Steps(5);
  // Moving the object places the body there but leaves its velocity alone, so the next step adds 1
  // m/s × 0.02 s and ends at 100.02.
  ball->SetPosition(Vec3(100, 20, 0));
  EXPECT_NEAR(rb->Position().x, 100.0f, 1e-4f);  // read back at once
  Steps(1);
  EXPECT_NEAR(ball->Position().x, 100.02f, 1e-3f);
  EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-4f);
  // A parent moved by code drags its body's object along.
  auto* holder = engine.CreateObject("holder");
  // From here the ball's world pose also depends on the holder. Moving the holder changes it
  // without any call on the ball itself, and the body has to notice that too.
  ball->SetParent(holder);
  holder->SetPosition(Vec3(0, 0, 50));
  Steps(1);
  EXPECT_NEAR(ball->Position().z, 50.0f, 1e-3f);
}

TEST_F(PhysicsTest, CenterOfMassKeepsTheObjectPoseAndFrames) {
  auto* o = Ball("ball", Vec3(0, 20, 0));
  auto* rb = o->GetComponent<RigidBody>();
  rb->SetUseGravity(false);
  // The offset is in the object's own frame and does not move the object: only the point the body
  // turns about drops to y = 19.
  rb->SetCenterOfMass(Vec3(0, -1, 0));
  EXPECT_NEAR(rb->WorldCenterOfMass().y, 19.0f, 1e-5f);
  rb->SetAngularVelocity(Vec3(0, 0, 1));
  // 1 rad/s for 0.2 s turns the body by about 0.2 rad, which carries the origin some 0.2 m
  // sideways at a constant 1 m from the centre of mass.
  Steps(10);
  // Turning about the centre of mass swings the object origin around it.
  EXPECT_NEAR(glm::length(o->Position() - rb->WorldCenterOfMass()), 1.0f, 1e-3f);
  EXPECT_GT(std::fabs(o->Position().x), 0.1f);
}

TEST_F(PhysicsTest, FreezeRotationAboutALocalAxisAtRunTime) {
  auto* o = Ball("wheel", Vec3(0, 20, 0));
  auto* rb = o->GetComponent<RigidBody>();
  rb->SetUseGravity(false);
  rb->SetAngularDrag(0);
  o->SetRotation(AngleAxisDegrees(90, Vec3(0, 1, 0)));  // local x now points along world -z
  // The -3 about world z is a turn about local x, which is about to be frozen. The 2 about y must
  // survive the freeze.
  rb->SetAngularVelocity(Vec3(0, 0, -3) + Vec3(0, 2, 0));
  Steps(1);
  rb->SetConstraints(kFreezeRotationX);
  // The constraint is defined in the body's frame, so the world velocity is turned back into that
  // frame before its x part is read.
  Vec3 local = glm::inverse(rb->Rotation()) * rb->AngularVelocity();
  EXPECT_NEAR(local.x, 0.0f, 1e-4f);
  EXPECT_NEAR(rb->AngularVelocity().y, 2.0f, 0.02f);
  rb->AddTorque(Vec3(50, 0, -50), ForceMode::Force);  // about local z and the frozen local x
  Steps(5);
  local = glm::inverse(rb->Rotation()) * rb->AngularVelocity();
  EXPECT_NEAR(local.x, 0.0f, 1e-3f);
  EXPECT_GT(std::fabs(local.z), 1.0f);  // the torque turned it about another axis
  // Releasing the axis must give it back in full. A leftover freeze would strip part of the spin
  // set next.
  rb->SetConstraints(kFreezeNone);
  rb->SetAngularVelocity(Vec3(0, 0, -3));
  Steps(1);
  EXPECT_NEAR(rb->AngularVelocity().z, -3.0f, 1e-3f);
}

TEST_F(PhysicsTest, SphereRadiusAndCentreChangeAtRunTime) {
  Ground();
  auto* ball = Ball("ball", Vec3(0, 0.5f, 0));
  auto* sphere = ball->GetComponent<SphereCollider>();
  Steps(30);
  EXPECT_NEAR(ball->Position().y, 0.5f, 0.03f);
  // The grown sphere is half a metre deep in the ground, and the contact has to push it out to its
  // new resting height of 1.
  sphere->SetRadius(1.0f);
  Steps(60);
  EXPECT_NEAR(ball->Position().y, 1.0f, 0.03f);
  // The sphere now sits 0.5 above the object, so its bottom is at 0.5 - 1 = -0.5 from the origin
  // and the object rests at y = 0.5.
  sphere->SetCenter(Vec3(0, 0.5f, 0));
  Steps(60);
  EXPECT_NEAR(ball->Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsTest, DisabledColliderStopsColliding) {
  auto* ground = Ground();
  auto* ball = Ball("ball", Vec3(0, 0.5f, 0));
  Steps(10);
  // The ball is already resting on this collider, so the live contact has to go with it. In 0.6 s
  // the ball then falls about 1.8 m.
  ground->GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(30);
  EXPECT_LT(ball->Position().y, -0.5f);
}

TEST_F(PhysicsTest, TerrainHeightfieldStartsAtItsObject) {
  auto field = std::make_shared<HeightField>();
  field->columns = 3;
  field->rows = 2;
  field->cellSizeX = 2.0f;
  field->cellSizeZ = 4.0f;
  // Heights run along x first, row after row: 3 columns by 2 rows, covering 4 m in x and 4 m in z
  // from the object's position.
  field->heights = {0, 1, 2, 0, 1, 2};  // rises 1 per 2 m along x
  auto* t = engine.CreateObject("terrain");
  t->SetPosition(Vec3(10, 5, 20));
  ASSERT_TRUE(t->AddComponent<TerrainCollider>()->SetField(field));
  RaycastHit hit;
  // x = 11 is 1 m into the field, so the ground there is 5 + 0.5. The later ray at x = 13.5 is 3.5
  // m in and finds 5 + 1.75, and x = 9 lies before the field's edge.
  ASSERT_TRUE(physics.Raycast(Vec3(11, 20, 22), Vec3(0, -1, 0), 50.0f, &hit));
  EXPECT_NEAR(hit.point.y, 5.5f, 1e-3f);
  ASSERT_TRUE(physics.Raycast(Vec3(13.5f, 20, 21), Vec3(0, -1, 0), 50.0f, &hit));
  EXPECT_NEAR(hit.point.y, 6.75f, 1e-3f);
  EXPECT_FALSE(physics.Raycast(Vec3(9, 20, 22), Vec3(0, -1, 0), 50.0f));

  auto bad = std::make_shared<HeightField>(*field);
  // Five heights cannot fill 3 × 2 points. SetField returns false, logs it and keeps the field it
  // had.
  bad->heights.pop_back();
  log::ClearRecent();
  EXPECT_FALSE(t->GetComponent<TerrainCollider>()->SetField(bad));
  EXPECT_NE(log::RecentText().find("height field"), std::string::npos);
  EXPECT_EQ(t->GetComponent<TerrainCollider>()->Field(), field);
}

// Spheres meet height fields through their own contact test: the same resting height from any start,
// pushed out upwards even from below the surface, and trigger spheres report the field.
TEST_F(PhysicsTest, SpheresMeetAHeightFieldFromAboveOnAndBelowItsSurface) {
  auto field = std::make_shared<HeightField>();
  field->columns = field->rows = 6;
  field->cellSizeX = 2.0f;
  field->cellSizeZ = 1.0f;
  field->heights.assign(36, 1.0f);
  field->heights.back() = 1.5f;  // a raised far corner, away from the balls
  auto* t = engine.CreateObject("terrain");
  t->SetPosition(Vec3(-5, 2, -3));
  ASSERT_TRUE(t->AddComponent<TerrainCollider>()->SetField(field));
  // The surface is the object's y of 2 plus the stored height of 1, so a ball at rest has its
  // centre at 3.4.
  const float surface = 3.0f, r = 0.4f;
  struct Case {
    const char* what;
    float startY;
  } cases[] = {{"dropped from above", surface + 2.0f},
               {"placed resting", surface + r},
               {"centre sunk below the surface", surface - 0.15f}};
  for (const Case& c : cases) {
    auto* ball = Ball(c.what, Vec3(0.3f, c.startY, 0.2f), r);
    auto* log = ball->AddComponent<ContactLog>();
    Steps(150);
    EXPECT_NEAR(ball->Position().y, surface + r, 0.02f) << c.what;
    ASSERT_FALSE(log->events.empty()) << c.what;
    EXPECT_EQ(log->events.front(), "enter terrain") << c.what;
    engine.Destroy(ball);
    Steps(1);
  }
  // With a radius of 1.2 and its centre 1 m up, the sphere reaches 0.2 m below the surface, so it
  // overlaps the field from the start.
  auto* probe = Ball("probe", Vec3(1, surface + 1.0f, 1), 1.2f);
  probe->GetComponent<RigidBody>()->SetUseGravity(false);
  probe->GetComponent<SphereCollider>()->SetTrigger(true);
  auto* log = probe->AddComponent<ContactLog>();
  Steps(2);
  ASSERT_FALSE(log->events.empty());
  EXPECT_EQ(log->events.front(), "trigger enter terrain");
  EXPECT_NEAR(probe->Position().y, surface + 1.0f, 1e-4f);  // a trigger is never pushed
}

// A height field is a surface of flat triangles: a ball rolling over it must meet their faces only,
// never the edges between coplanar or gently bent neighbours (each such edge kicked a tyre up), yet
// still rest on a real crest and be stopped by a wall.
TEST_F(PhysicsTest, BallRollingOverAHeightFieldStaysOnItsSurface) {
  const float r = 0.42f, speed = 13.0f;
  struct Case {
    const char* what;
    float slopeZ;  // rise per metre along z
    Vec3 direction;
  } cases[] = {{"flat, along the rows", 0.0f, {0, 0, 1}},
               {"flat, across the diagonals", 0.0f, glm::normalize(Vec3(0.6f, 0, 1))},
               {"climbing a steady grade", 0.15f, {0, 0, 1}}};
  for (const Case& c : cases) {
    auto field = std::make_shared<HeightField>();
    field->columns = 21;
    field->rows = 161;
    field->cellSizeX = 2.0f;
    field->cellSizeZ = 1.0f;
    // The field spans x from -20 to 20 and z from 0 to 160. The ball starts at z = 10 and covers
    // about 10 m, so it never nears an edge.
    for (int row = 0; row < field->rows; ++row)
      for (int col = 0; col < field->columns; ++col) field->heights.push_back(c.slopeZ * row);
    auto* t = engine.CreateObject("terrain");
    t->SetPosition(Vec3(-20, 0, 0));
    ASSERT_TRUE(t->AddComponent<TerrainCollider>()->SetField(field));
    // The direction of travel is tilted to lie in the slope. For a grade of 0.15 along z it is (0,
    // 0.15, 1) normalised, at right angles to `up`, which is (0, 1, -0.15) normalised.
    Vec3 along = glm::normalize(c.direction + Vec3(0, c.slopeZ * c.direction.z, 0));
    Vec3 up = glm::normalize(Vec3(0, 1, -c.slopeZ));
    // The start is the surface point at z = 10 moved one radius along the normal. Moving it
    // straight up would leave a small gap on the grade.
    auto* ball = Ball(c.what, Vec3(-3.0f, c.slopeZ * 10.0f, 10.0f) + up * r, r);
    auto* rb = ball->GetComponent<RigidBody>();
    // Rolling without slip needs 13 / 0.42, about 31 rad/s. The default cap of 7 would make the
    // ball skid and lose speed.
    rb->SetMaxAngularVelocity(1000.0f);
    rb->SetUseGravity(false);  // a steady push into the ground instead, so no speed is lost to the grade
    auto* log = ball->AddComponent<ContactLog>();
    Steps(1);
    rb->SetVelocity(along * speed);
    rb->SetAngularVelocity(glm::cross(up, along) * (speed / r));  // rolling, no slip
    float worstLift = 0.0f;
    int free = 0;
    for (int i = 0; i < 40; ++i) {
      // A force lasts one step, so the push has to be added again before each one.
      rb->AddForce(-up * 9.81f, ForceMode::Acceleration);
      // Emptied before the step, so an empty journal afterwards means the ball touched nothing
      // during that step.
      log->events.clear();
      Steps(1);
      Vec3 p = ball->Position();
      // The ball's height above the ground beneath it, projected onto the normal, is its distance
      // from the plane. Less the radius, that is the gap under the ball.
      float lift = glm::dot(p - Vec3(0, c.slopeZ * p.z, 0), up) - r;
      worstLift = std::max(worstLift, lift);
      free += log->events.empty();
    }
    EXPECT_LT(worstLift, 0.005f) << c.what;
    EXPECT_EQ(free, 0) << c.what;
    EXPECT_NEAR(glm::dot(rb->Velocity(), along), speed, 0.5f) << c.what;
    engine.Destroy(ball);
    engine.Destroy(t);
    Steps(1);
  }

  // A ridge along x at z = 5 (up 0.5 m over 5 m, down again): a ball on the crest line rests on
  // its edge, and a ball rolling into a 2 m step is held back by the step's face.
  auto field = std::make_shared<HeightField>();
  field->columns = 11;
  field->rows = 21;
  // Rows 0 to 10 form the ridge, with 0.5 at row 5 and 0 at both ends. Rows 11 to 14 are flat at
  // 0, and from row 15 on the ground is 2 m high, so the step's face starts at row 14.
  for (int row = 0; row < field->rows; ++row)
    for (int col = 0; col < field->columns; ++col)
      field->heights.push_back(row <= 10 ? 0.5f - 0.1f * std::abs(row - 5) : (row < 15 ? 0.0f : 2.0f));
  auto* t = engine.CreateObject("ridge");
  t->SetPosition(Vec3(-5, 0, 0));
  ASSERT_TRUE(t->AddComponent<TerrainCollider>()->SetField(field));
  auto* crest = Ball("crest", Vec3(0.3f, 0.5f + r, 5.0f), r);
  auto* wall = Ball("wall", Vec3(0.3f, r, 12.0f), r);
  wall->GetComponent<RigidBody>()->SetVelocity(Vec3(0, 0, 4));
  Steps(10);
  EXPECT_NEAR(crest->Position().y, 0.5f + r, 0.01f);
  // Two seconds in all: at 4 m/s from z = 12 an unhindered ball would be near z = 20.
  Steps(90);
  EXPECT_LT(wall->Position().z, 14.0f + r * 0.1f);
  EXPECT_LT(wall->Position().y, 1.0f);
}

// Rays and overlaps see colliders added, reshaped, switched off or removed at once, without a step.
TEST_F(PhysicsTest, QueriesSeeColliderChangesWithoutAStep) {
  Ground();
  auto* wall = engine.CreateObject("wall");
  wall->SetPosition(Vec3(0, 1, 5));
  auto* box = wall->AddComponent<BoxCollider>();
  box->SetSize(Vec3(4, 2, 1));
  RaycastHit hit;
  ASSERT_TRUE(physics.Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 20.0f, &hit));
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
  // The near face is at 5 minus half the depth: 4.5 for a depth of 1 and 3.5 for 3. The changed
  // distance shows that the query uses the new shape.
  box->SetSize(Vec3(4, 2, 3));
  ASSERT_TRUE(physics.Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 20.0f, &hit));
  EXPECT_NEAR(hit.distance, 3.5f, 1e-3f);
  box->SetEnabled(false);
  EXPECT_FALSE(physics.Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 20.0f));
  box->SetEnabled(true);
  EXPECT_TRUE(physics.Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 20.0f));
  wall->SetPosition(Vec3(0, 1, 10));  // static colliders moved by code follow at the next step
  Steps(1);
  ASSERT_TRUE(physics.Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 20.0f, &hit));
  EXPECT_NEAR(hit.distance, 8.5f, 1e-3f);
  engine.Destroy(wall);
  Steps(1);
  EXPECT_FALSE(physics.Raycast(Vec3(0, 1, 0), Vec3(0, 0, 1), 20.0f));
}

TEST_F(PhysicsTest, MeshCollidersTriangleStaticAndConvexOnBodies) {
  auto ramp = std::make_shared<PhysicsMesh>();
  ramp->vertices = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
  // Two triangles make the quad. Both are wound so that their right-hand normals point up, toward
  // the falling box.
  ramp->indices = {0, 2, 1, 0, 3, 2};
  auto* floor = engine.CreateObject("floor");
  auto* mc = floor->AddComponent<MeshCollider>();
  mc->SetMesh(ramp);
  auto cube = std::make_shared<PhysicsMesh>();
  // The three bits of i pick the signs of x, y and z: i = 5 is binary 101 and gives (0.5, -0.5,
  // 0.5).
  for (int i = 0; i < 8; ++i)
    cube->vertices.push_back(Vec3(i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f));
  auto* box = engine.CreateObject("box");
  box->SetPosition(Vec3(0, 2, 0));
  box->AddComponent<RigidBody>();
  auto* hull = box->AddComponent<MeshCollider>();
  // The cube has vertices but no indices, so only its hull can give it a shape. The collider is
  // made convex before it receives the mesh.
  hull->SetConvex(true);
  hull->SetMesh(cube);
  Steps(100);
  EXPECT_NEAR(box->Position().y, 0.5f, 0.06f);

  auto broken = std::make_shared<PhysicsMesh>(*ramp);
  // Seven indices leave a triangle unfinished. The mesh is refused with a log line and the
  // collider keeps the one it had.
  broken->indices.push_back(1);
  log::ClearRecent();
  mc->SetMesh(broken);
  EXPECT_EQ(mc->Mesh(), ramp);
  EXPECT_NE(log::RecentText().find("multiple of 3"), std::string::npos);
}

TEST_F(PhysicsTest, CompoundBodyReportsTheChildColliderToBothObjects) {
  Ground();
  auto* car = engine.CreateObject("car");
  car->SetPosition(Vec3(0, 1.5f, 0));
  auto* rb = car->AddComponent<RigidBody>();
  rb->SetMass(10);
  auto* bodyLog = car->AddComponent<ContactLog>();
  auto* bumper = engine.CreateObject("bumper", car);
  // The bumper's bottom is 0.75 + 0.25 = 1 m below the car's origin, so the car comes to rest at y
  // = 1 after dropping 0.5 m.
  bumper->SetLocalPosition(Vec3(0, -0.75f, 0));
  bumper->AddComponent<BoxCollider>()->SetSize(Vec3(2, 0.5f, 4));
  auto* bumperLog = bumper->AddComponent<ContactLog>();
  auto* roof = engine.CreateObject("roof", car);
  roof->SetLocalPosition(Vec3(0, 0.5f, 0));
  roof->AddComponent<BoxCollider>()->SetSize(Vec3(1, 0.5f, 1));
  auto* roofLog = roof->AddComponent<ContactLog>();
  Steps(60);
  EXPECT_NEAR(car->Position().y, 1.0f, 0.05f);  // resting on the bumper's bottom
  ASSERT_FALSE(bumperLog->events.empty());
  EXPECT_EQ(bumperLog->events.front(), "enter ground");
  EXPECT_EQ(bumperLog->events.back(), "stay ground");
  // The car has no collider of its own. It hears the same contacts as the bumper because its body
  // owns that collider, while the roof, on the same body, hears nothing.
  EXPECT_EQ(bodyLog->Collapsed(), bumperLog->Collapsed());
  EXPECT_TRUE(roofLog->events.empty());
  EXPECT_EQ(bumper->GetComponent<Collider>()->AttachedRigidbody(), rb);
}

TEST_F(PhysicsTest, MaterialsBounceAndInstanceNames) {
  auto bouncy = PhysicsMaterial::Make("Rubber", 0.5f, 0.5f, 1.0f);
  // The ground has no bouncy material, so the pair has to take the larger bounciness for the
  // ball's 1.0 to count in full.
  bouncy->bounceCombine = PhysicsMaterialCombine::Maximum;
  auto* g = Ground();
  auto* ball = Ball("ball", Vec3(0, 3, 0));
  ball->GetComponent<SphereCollider>()->SetSharedMaterial(bouncy);
  float peakAfterBounce = 0;
  bool bounced = false;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    // The peak is followed only once the ball moves upward. The start height of 3 would otherwise
    // win and hide a missing bounce.
    if (ball->GetComponent<RigidBody>()->Velocity().y > 0.5f) bounced = true;
    if (bounced) peakAfterBounce = std::max(peakAfterBounce, ball->Position().y);
  }
  // The same drop without bounciness stays down.
  auto* dull = Ball("dull", Vec3(5, 3, 0));
  float dullPeak = 0;
  bool landed = false;
  for (int i = 0; i < 150; ++i) {
    Steps(1);
    if (dull->Position().y < 0.52f) landed = true;
    if (landed) dullPeak = std::max(dullPeak, dull->Position().y);
  }
  EXPECT_LT(dullPeak, 0.55f);
  // Bullet's speculative contacts eat part of a bounce; what is left must still show.
  EXPECT_GT(peakAfterBounce, dullPeak + 0.15f);

  auto* groundCollider = g->GetComponent<BoxCollider>();
  groundCollider->SetSharedMaterial(PhysicsMaterial::Make("SnowGround", 0.1f, 0.1f));
  // Material gives this collider a private copy that also replaces its shared one, so later edits
  // through it do not reach other users of the asset.
  PhysicsMaterialRef own = groundCollider->Material();
  EXPECT_EQ(own->name, "SnowGround (Instance)");
  EXPECT_EQ(groundCollider->Material(), own);  // instanced once
  EXPECT_EQ(groundCollider->SharedMaterial(), own);
}

TEST_F(PhysicsTest, MaterialEditsReachContactsAlreadyTouching) {
  auto* slope = engine.CreateObject("slope");
  slope->SetRotation(AngleAxisDegrees(20, Vec3(1, 0, 0)));
  auto* sc = slope->AddComponent<BoxCollider>();
  sc->SetSize(Vec3(10, 0.2f, 30));
  auto grip = PhysicsMaterial::Make("grip", 1.0f, 1.0f);
  // On a 20° slope a box holds while friction exceeds tan 20°, about 0.36. The grip of 1.0 is well
  // above that and the later 0.05 well below.
  sc->SetSharedMaterial(grip);
  auto* box = engine.CreateObject("box");
  box->SetRotation(slope->Rotation());
  // In the slope's own frame the box's centre sits at half the slab, 0.1, plus half the box, 0.5,
  // so it starts in contact and aligned with the surface.
  box->SetPosition(slope->TransformPoint(Vec3(0, 0.6f, 0)));
  box->AddComponent<RigidBody>();
  box->AddComponent<BoxCollider>()->SetSharedMaterial(grip);
  Steps(50);
  Vec3 held = box->Position();
  grip->dynamicFriction = grip->staticFriction = 0.05f;  // the shared asset changes under the resting box
  Steps(50);
  EXPECT_GT(glm::length(box->Position() - held), 1.0f);
}

TEST_F(PhysicsTest, FrictionHoldsABoxOnASlopeOnlyWhenHighEnough) {
  // Slope and box get the same value on either side of the limit of about 0.36. At 0.05 the box
  // slides roughly 1.4 m in the one second allowed.
  for (float friction : {0.05f, 1.0f}) {
    auto* slope = engine.CreateObject("slope");
    slope->SetRotation(AngleAxisDegrees(20, Vec3(1, 0, 0)));
    auto* sc = slope->AddComponent<BoxCollider>();
    sc->SetSize(Vec3(10, 0.2f, 30));
    sc->SetSharedMaterial(PhysicsMaterial::Make("ice", friction, friction));
    auto* box = engine.CreateObject("box");
    box->SetRotation(slope->Rotation());
    box->SetPosition(slope->TransformPoint(Vec3(0, 0.6f, 0)));
    box->AddComponent<RigidBody>();
    box->AddComponent<BoxCollider>()->SetSharedMaterial(PhysicsMaterial::Make("ice", friction, friction));
    Vec3 start = box->Position();
    Steps(50);
    float slid = glm::length(box->Position() - start);
    if (friction < 0.5f)
      EXPECT_GT(slid, 1.0f);
    else
      EXPECT_LT(slid, 0.1f);
    // The next case builds its slope and box in the same place, so these have to be gone by then.
    engine.Destroy(slope);
    engine.Destroy(box);
    Steps(1);
  }
}

TEST_F(PhysicsTest, GravityGlobalAndPerBodyAndKinematic) {
  physics.SetGravity(Vec3(0, -4, 0));
  EXPECT_EQ(physics.Gravity(), Vec3(0, -4, 0));
  auto* a = Ball("a", Vec3(0, 50, 0));
  auto* b = Ball("b", Vec3(5, 50, 0));
  b->GetComponent<RigidBody>()->SetUseGravity(false);
  auto* k = Ball("k", Vec3(10, 50, 0));
  k->GetComponent<RigidBody>()->SetKinematic(true);
  // One second of fall at 4 m/s² gives -4 m/s. The body without gravity and the kinematic one must
  // not move at all, so their heights are compared exactly.
  Steps(50);
  EXPECT_NEAR(a->GetComponent<RigidBody>()->Velocity().y, -4.0f, 0.01f);
  EXPECT_EQ(b->Position().y, 50.0f);
  EXPECT_EQ(k->Position().y, 50.0f);
  k->SetPosition(Vec3(10, 40, 0));  // kinematic bodies follow their object
  Steps(1);
  EXPECT_NEAR(k->GetComponent<RigidBody>()->Position().y, 40.0f, 1e-4f);
}

TEST_F(PhysicsTest, HingeSpringTurnsTowardItsTargetAngle) {
  // Positive target angles about +Y turn +Z toward +X.
  auto* arm = engine.CreateObject("arm");
  arm->SetPosition(Vec3(0, 10, 0));
  auto* rb = arm->AddComponent<RigidBody>();
  rb->SetUseGravity(false);
  // No connected body is set, so the hinge holds the arm to a fixed place in the world, and the
  // arm turns without moving away.
  auto* hinge = arm->AddComponent<HingeJoint>();
  hinge->axis = Vec3(0, 1, 0);
  hinge->useSpring = true;
  hinge->spring = {1000.0f, 10.0f, 30.0f};
  Steps(100);
  EXPECT_NEAR(hinge->Angle(), 30.0f, 0.5f);
  Vec3 f = arm->Forward();
  EXPECT_NEAR(f.x, std::sin(30 * kDeg2Rad), 0.01f);
  EXPECT_NEAR(glm::length(arm->Position() - Vec3(0, 10, 0)), 0.0f, 1e-3f);
  // The joint's plain fields are read while the simulation runs, so a new target takes effect
  // without building the joint again.
  hinge->spring.targetPosition = -20.0f;
  Steps(100);
  EXPECT_NEAR(hinge->Angle(), -20.0f, 0.5f);
  // Limits clamp the spring's pull.
  hinge->useLimits = true;
  // The arm stands at -20 when the limits come on, already outside them. It has to be brought back
  // to -10 and held there against the spring, whose target is still -20.
  hinge->limits = {-10.0f, 10.0f, 0.0f};
  Steps(100);
  EXPECT_NEAR(hinge->Angle(), -10.0f, 1.0f);
}

TEST_F(PhysicsTest, ConfigurableSoftLimitIsASpringAlongItsAxis) {
  auto* base = engine.CreateObject("base");
  base->SetPosition(Vec3(0, 10, 0));
  auto* baseBody = base->AddComponent<RigidBody>();
  baseBody->SetKinematic(true);
  auto* bob = engine.CreateObject("bob");
  bob->SetPosition(Vec3(0, 9, 0));
  auto* bobBody = bob->AddComponent<RigidBody>();
  bobBody->SetMass(1.0f);
  auto* j = bob->AddComponent<ConfigurableJoint>();
  j->connectedBody = baseBody;
  j->autoConfigureConnectedAnchor = false;
  // One metre below the base is y = 9, where the bob starts, so the joint is at rest apart from
  // gravity's pull.
  j->connectedAnchor = Vec3(0, -1, 0);
  j->axis = Vec3(1, 0, 0);
  j->secondaryAxis = Vec3(0, 1, 0);
  j->xMotion = j->zMotion = ConfigurableJointMotion::Locked;
  j->yMotion = ConfigurableJointMotion::Limited;
  j->angularXMotion = j->angularYMotion = j->angularZMotion = ConfigurableJointMotion::Locked;
  j->linearLimitSpring = {1000.0f, 20.0f};
  // The free range is almost zero, so practically all of the bob's weight hangs on the limit
  // spring: 1 × 9.81 / 1000 is a sag of about 9.8 mm.
  j->linearLimit = {0.00001f, 0.0f, 1000.0f};
  bobBody->AddForce(Vec3(30, 0, 0), ForceMode::VelocityChange);  // locked axes resist
  Steps(150);
  // Sag of m g / k below the connected anchor, and nothing sideways.
  EXPECT_NEAR(bob->Position().y, 9.0f - 9.81f / 1000.0f, 1.5e-3f);
  EXPECT_NEAR(bob->Position().x, 0.0f, 2e-3f);
  EXPECT_NEAR(j->AnchorOffset().x, 0.0f, 2e-3f);
  // Moving the connected anchor at run time moves the rest point.
  j->connectedAnchor = Vec3(0, -1.5f, 0);
  Steps(100);
  EXPECT_NEAR(bob->Position().y, 8.5f - 9.81f / 1000.0f, 2e-3f);
}

TEST_F(PhysicsTest, NonFiniteStateIsLoggedAndTheJoinedGroupReset) {
  auto* a = Ball("a", Vec3(0, 10, 0));
  auto* b = Ball("b", Vec3(0, 8, 0));
  auto* aBody = a->GetComponent<RigidBody>();
  aBody->SetUseGravity(false);
  b->GetComponent<RigidBody>()->SetUseGravity(false);
  auto* j = b->AddComponent<ConfigurableJoint>();
  j->connectedBody = aBody;
  j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
  // Not joined to the others, so the reset of the faulty group must leave its motion alone.
  auto* bystander = Ball("c", Vec3(10, 10, 0));
  bystander->GetComponent<RigidBody>()->SetUseGravity(false);
  bystander->GetComponent<RigidBody>()->SetVelocity(Vec3(1, 0, 0));
  Steps(5);
  Vec3 aBefore = a->Position(), bBefore = b->Position();
  log::ClearRecent();
  // The push is finite, just under float's maximum of about 3.4e38, so a check for NaN or infinity
  // on the argument lets it in. The state breaks down only when the step computes with it.
  aBody->AddForce(Vec3(3e38f, 0, 0), ForceMode::VelocityChange);
  Steps(1);
  // The joined pair counts as one fault, and both bodies return to the poses they had before the
  // step.
  EXPECT_EQ(physics.FaultCount(), 1);
  EXPECT_NE(log::RecentText().find("reset it and 1 joined bodies"), std::string::npos);
  EXPECT_NEAR(glm::length(a->Position() - aBefore), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(b->Position() - bBefore), 0.0f, 1e-4f);
  EXPECT_EQ(aBody->Velocity(), Vec3(0));
  EXPECT_NEAR(bystander->GetComponent<RigidBody>()->Velocity().x, 1.0f, 1e-4f);
  Steps(10);  // and the world carries on
  EXPECT_EQ(physics.FaultCount(), 1);
  EXPECT_TRUE(std::isfinite(a->Position().x));

  log::ClearRecent();
  // A value that is already non-finite is turned away by the setter: it is logged at once, without
  // a step, and the velocity stays as it was.
  aBody->SetVelocity(Vec3(NAN, 0, 0));
  EXPECT_NE(log::RecentText().find("non-finite velocity"), std::string::npos);
  EXPECT_EQ(aBody->Velocity(), Vec3(0));
}

TEST_F(PhysicsTest, InterpolatedBodyShowsABlendBetweenSteps) {
  auto* ball = Ball("ball", Vec3(0, 50, 0));
  auto* rb = ball->GetComponent<RigidBody>();
  rb->SetUseGravity(false);
  rb->SetInterpolation(RigidbodyInterpolation::Interpolate);
  rb->SetVelocity(Vec3(10, 0, 0));
  // The step moves the body by 10 × 0.02 = 0.2. The 0.01 s left over is half a step, so the object
  // is shown halfway between 0 and 0.2.
  engine.Frame(0.03f);  // one step owed, half a step left over
  EXPECT_NEAR(rb->Position().x, 0.2f, 1e-4f);
  EXPECT_NEAR(ball->Position().x, 0.1f, 1e-3f);
  // The leftover grows to 0.015 s, three quarters of a step: 0.75 × 0.2 = 0.15.
  engine.Frame(0.005f);  // no step: the blend moves on
  EXPECT_NEAR(ball->Position().x, 0.15f, 1e-3f);
  Steps(1);
  EXPECT_NEAR(rb->Position().x, 0.4f, 1e-4f);  // the displayed pose did not teleport the body
  // A move by code between steps still teleports it.
  auto* other = Ball("other", Vec3(0, 60, 0));
  other->GetComponent<RigidBody>()->SetUseGravity(false);
  // 0.015 s was left from before, so this frame owes two steps and leaves 0.005 s. The next short
  // frame brings that to 0.01 s, still less than a step.
  engine.Frame(0.03f);
  other->SetPosition(Vec3(7, 60, 0));
  engine.Frame(0.005f);  // a frame without a step blends the interpolated ball
  Steps(1);
  EXPECT_NEAR(other->GetComponent<RigidBody>()->Position().x, 7.0f, 1e-4f);
}

TEST_F(PhysicsTest, WithoutASystemComponentsStayInertAndSay) {
  // No PhysicsSystem is added to this engine. Components must accept calls without crashing, and
  // with nothing to simulate them the velocity set below reads back as zero.
  Engine bare;
  log::ClearRecent();
  auto* o = bare.CreateObject("lonely");
  auto* rb = o->AddComponent<RigidBody>();
  o->AddComponent<SphereCollider>();
  EXPECT_NE(log::RecentText().find("no PhysicsSystem"), std::string::npos);
  rb->AddForce(Vec3(1, 0, 0));
  rb->SetVelocity(Vec3(1, 0, 0));
  bare.Frame(0.02f);
  EXPECT_EQ(rb->Velocity(), Vec3(0));
}

}  // namespace
}  // namespace ridgeline

namespace ridgeline {
namespace {

TEST_F(PhysicsTest, ContinuousDetectionStopsAFastBallAtAThinWall) {
  for (CollisionDetectionMode mode : {CollisionDetectionMode::Discrete, CollisionDetectionMode::Continuous}) {
    auto* wall = engine.CreateObject("wall");
    wall->SetPosition(Vec3(0, 50, 10));
    wall->AddComponent<BoxCollider>()->SetSize(Vec3(10, 10, 0.05f));
    auto* ball = Ball("bullet", Vec3(0, 50, 0), 0.05f);
    auto* rb = ball->GetComponent<RigidBody>();
    rb->SetUseGravity(false);
    rb->SetDetectionMode(mode);
    // Wall and ball together are 0.15 m thick, so positions tested 1.3 m apart can lie on both
    // sides without ever touching. In 0.1 s the free ball covers 40 m.
    rb->SetVelocity(Vec3(0, 0, 400));  // 1.3 m per sub-step
    Steps(5);
    if (mode == CollisionDetectionMode::Discrete)
      EXPECT_GT(ball->Position().z, 10.0f);
    else
      EXPECT_LT(ball->Position().z, 10.0f);
    engine.Destroy(wall);
    engine.Destroy(ball);
    Steps(1);
  }
}

// Destroys its own object on the first contact.
class SelfDestruct : public Component {
 public:
  void OnCollisionEnter(const Collision&) override {
    ++hits;
    // Runs while contacts are being delivered, so the system has to cope with a party that goes
    // away in the middle of its own report.
    GetEngine().Destroy(&Object());
  }
  int hits = 0;
};

TEST_F(PhysicsTest, ObjectsDestroyedInAContactHookLeaveCleanly) {
  auto* ground = Ground();
  auto* groundLog = ground->AddComponent<ContactLog>();
  auto* ball = Ball("ball", Vec3(0, 1, 0));
  Ref<SelfDestruct> bomb = ball->AddComponent<SelfDestruct>();
  // A Ref turns false when its object is destroyed, so it can be asked after the steps. The plain
  // `ball` pointer would dangle by then.
  Ref<SceneObject> ballRef = ball;
  Steps(40);
  EXPECT_FALSE(ballRef);
  // The ground hears no exit either: a pair that lost a party is dropped silently.
  EXPECT_EQ(groundLog->Collapsed(), (std::vector<std::string>{"enter ball"}));  // gone before any stay
  Steps(5);
  // The ray passes through the place where the ball touched down. A single hit shows that its
  // collider has left the world as well.
  auto hits = physics.RaycastAll(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].object, ground);
}

TEST_F(PhysicsTest, BodyAddedAfterItsCollidersTakesThemOver) {
  Ground();
  auto* crate = engine.CreateObject("crate");
  crate->SetPosition(Vec3(0, 3, 0));
  auto* box = crate->AddComponent<BoxCollider>();
  Steps(2);
  EXPECT_EQ(box->AttachedRigidbody(), nullptr);  // static so far
  EXPECT_EQ(crate->Position().y, 3.0f);
  // The collider already exists as a static one. Adding the body has to detach it from the world
  // and attach it here, or the crate would stay in the air.
  auto* rb = crate->AddComponent<RigidBody>();
  Steps(100);
  EXPECT_EQ(box->AttachedRigidbody(), rb);
  EXPECT_NEAR(crate->Position().y, 0.5f, 0.05f);
  // The change runs the other way too: the collider becomes static at the crate's present pose and
  // can still be hit by rays.
  rb->SetEnabled(false);  // static again where it lies
  Steps(10);
  EXPECT_EQ(box->AttachedRigidbody(), nullptr);
  EXPECT_EQ(physics.RaycastAll(Vec3(0, 5, 0), Vec3(0, -1, 0), 10.0f).front().object, crate);
}

TEST_F(PhysicsTest, ForceAtPositionAlsoTurnsAndExplosionsCanBeRaised) {
  auto* o = Ball("b", Vec3(0, 50, 0));
  auto* rb = o->GetComponent<RigidBody>();
  rb->SetUseGravity(false);
  // The push acts 1 m to the right of the centre: (1, 0, 0) × (0, 0, 1) = (0, -1, 0), and with an
  // inertia of 0.1 that gives -10 rad/s. It is read before a step, so the cap of 7 has not been
  // applied.
  rb->AddForceAtPosition(Vec3(0, 0, 1), Vec3(1, 50, 0), ForceMode::Impulse);
  EXPECT_NEAR(rb->Velocity().z, 1.0f, 1e-5f);
  EXPECT_NEAR(rb->AngularVelocity().y, -1.0f / 0.1f,
              1e-3f);  // pushed forward on its right side: turns left (I = 0.4 m r²)
  rb->SetVelocity(Vec3(0));
  // Lowering the centre by the modifier makes a level blast lift the body.
  rb->AddExplosionForce(10.0f, Vec3(2, 50, 0), 10.0f, 2.0f, ForceMode::VelocityChange);
  // The blast's centre drops from y = 50 to 48, so the line to the ball is (-2, 2, 0): as much
  // upward as away.
  EXPECT_GT(rb->Velocity().y, 1.0f);
  EXPECT_LT(rb->Velocity().x, -1.0f);
}

}  // namespace
}  // namespace ridgeline

namespace ridgeline {
namespace {

struct ShapeCase {
  const char* what;
  int kind;   // 0 box, 1 capsule
  Vec3 size;  // box: size; capsule: radius, height, direction
  Vec3 centre;
  float scale;
  // Faces, not extents: the box with a centre tops out at 1 + 2 / 2 = 2 and ends sideways at 0.5 +
  // 1 / 2 = 1.
  float topY, sideX;  // where rays from above and from +x hit
};

TEST_F(PhysicsTest, ShapesHaveTheirSizeCentreAndScale) {
  // A capsule's height includes its round ends: a height of 2 puts the top at 1.0, not 1.3. Scale
  // multiplies sizes and centre alike, so the scaled capsule reaches 2.0 up and 0.6 to the side.
  for (const ShapeCase& c : {ShapeCase{"box", 0, Vec3(1, 2, 3), Vec3(0), 1, 1.0f, 0.5f},
                             {"box with centre", 0, Vec3(1, 2, 3), Vec3(0.5f, 1, 0), 1, 2.0f, 1.0f},
                             {"scaled box", 0, Vec3(1, 2, 3), Vec3(0), 2, 2.0f, 1.0f},
                             {"upright capsule", 1, Vec3(0.3f, 2, 1), Vec3(0), 1, 1.0f, 0.3f},
                             {"capsule along x", 1, Vec3(0.3f, 2, 0), Vec3(0), 1, 0.3f, 1.0f},
                             {"scaled capsule", 1, Vec3(0.3f, 2, 1), Vec3(0), 2, 2.0f, 0.6f}}) {
    auto* o = engine.CreateObject(c.what);
    o->SetLocalScale(Vec3(c.scale));
    if (c.kind == 0) {
      auto* b = o->AddComponent<BoxCollider>();
      b->SetSize(c.size);
      b->SetCenter(c.centre);
    } else {
      auto* cap = o->AddComponent<CapsuleCollider>();
      cap->SetRadius(c.size.x);
      cap->SetHeight(c.size.y);
      // The third component carries the axis index: 0 for x, 1 for y.
      cap->SetDirection(static_cast<int>(c.size.z));
      cap->SetCenter(c.centre);
    }
    RaycastHit hit;
    // The ray is aimed at the scaled centre, so it meets a capsule at the crown of its curve and
    // not lower on its flank.
    ASSERT_TRUE(physics.Raycast(Vec3(c.centre.x * c.scale, 10, 0), Vec3(0, -1, 0), 20.0f, &hit)) << c.what;
    EXPECT_NEAR(hit.point.y, c.topY, 2e-3f) << c.what;
    ASSERT_TRUE(physics.Raycast(Vec3(10, c.centre.y * c.scale, 0), Vec3(-1, 0, 0), 20.0f, &hit)) << c.what;
    EXPECT_NEAR(hit.point.x, c.sideX, 2e-3f) << c.what;
    engine.Destroy(o);
    Steps(1);
  }
}

}  // namespace
}  // namespace ridgeline

namespace ridgeline {
namespace {

TEST_F(PhysicsTest, HingeMotorAndConfigurableAngularLimits) {
  auto* wheel = engine.CreateObject("wheel");
  wheel->SetPosition(Vec3(0, 10, 0));
  auto* rb = wheel->AddComponent<RigidBody>();
  rb->SetUseGravity(false);
  auto* hinge = wheel->AddComponent<HingeJoint>();
  hinge->axis = Vec3(1, 0, 0);
  hinge->useMotor = true;
  hinge->motor = {90.0f, 100.0f};  // degrees per second
  Steps(25);                       // half a second
  // 90° per second for half a second is 45°. The tolerance leaves room for the time the motor
  // needs to get up to speed.
  EXPECT_NEAR(hinge->Angle(), 45.0f, 3.0f);
  EXPECT_NEAR(rb->AngularVelocity().x, 90.0f * kDeg2Rad, 0.02f);

  auto* flap = engine.CreateObject("flap");
  flap->SetPosition(Vec3(5, 10, 0));
  auto* fb = flap->AddComponent<RigidBody>();
  fb->SetUseGravity(false);
  auto* j = flap->AddComponent<ConfigurableJoint>();
  j->xMotion = j->yMotion = j->zMotion = ConfigurableJointMotion::Locked;
  j->angularXMotion = ConfigurableJointMotion::Limited;
  // The limits differ in size, so mixing up the two sides or their signs would show in the angles
  // reached below.
  j->lowAngularXLimit.limit = -10.0f;
  j->highAngularXLimit.limit = 20.0f;
  j->angularYMotion = j->angularZMotion = ConfigurableJointMotion::Locked;
  // 2 rad/s for one second would be about 115° without a limit, so the flap runs into the stop at
  // 20°.
  fb->SetAngularVelocity(Vec3(2, 0, 0));
  Steps(50);
  EXPECT_NEAR(j->AngleOffset().x, 20.0f, 1.5f);
  fb->SetAngularVelocity(Vec3(-2, 3, 0));  // the locked y axis does not turn
  Steps(50);
  EXPECT_NEAR(j->AngleOffset().x, -10.0f, 1.5f);
  EXPECT_NEAR(j->AngleOffset().y, 0.0f, 0.5f);
  // All three linear axes are locked, so the stops and the sideways kick may turn the flap but not
  // shift it.
  EXPECT_NEAR(glm::length(flap->Position() - Vec3(5, 10, 0)), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace ridgeline
