// The test vehicle's physics step: with our components (engine frame, PhysicsSystem, Rovan*) and as a
// bare Bullet world holding the same bodies, joints and ground; plus a 10-minute soak over hills.

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/scene/engine.h"
#include "platform/scene/scene_object.h"
#include "support/proving_grounds.h"
#include "vehicle/rovan_body.h"
#include "vehicle/rovan_player.h"
#include "vehicle/rovan_wheel.h"
#include "vehicle/vehicle_assembly.h"

namespace ridgeline {
namespace {

constexpr float kStep = 0.02f;
constexpr float kHillsLength = 600.0f;

VehicleTuning Tuning() {
  std::string error;
  auto t = LoadVehicleTuning(RIDGELINE_TEST_VEHICLE_JSON, &error);
  if (!t) {
    std::fprintf(stderr, "%s\n", error.c_str());
    std::abort();
  }
  return *t;
}

float JointError(const RovanPlayer& car) {
  float worst = 0;
  for (auto& w : car.wheels) {
    Vec3 s = w->springJoint->AnchorOffset();
    worst = std::max({worst, std::fabs(s.x), std::fabs(s.z), glm::length(w->steeringHinge->AnchorOffset()),
                      glm::length(w->axleJoint->AnchorOffset())});
  }
  return worst;
}

// Keeps the car on the hills: weave by `random`, pull back to the centre line.
float Steer(const RovanPlayer& car, float random) {
  float s = random - 0.05f * car.getPosition().x - 0.8f * Forward(car.getRotation()).x;
  return std::clamp(s, -1.0f, 1.0f);
}

struct Scene {
  Engine engine;
  PhysicsSystem physics;
  RovanPlayer* car = nullptr;
  explicit Scene(PhysicsSettings settings = {}) : physics(engine, settings) {
    engine.AddSystem(&physics);
    BuildHills(engine, kHillsLength);
    car = AssembleVehicle(engine, Tuning(), Vec3(0, 1.0f, 0));
    engine.Frame(0.0f);
    for (int i = 0; i < 50; ++i) engine.Frame(kStep);
  }
  void KeepOnTrack() {
    Vec3 p = car->getPosition();
    if (p.z > kHillsLength - 60 || std::fabs(p.x) > 16 || p.y < -5) {
      car->immobilize();
      car->setRotation(IdentityQuat());
      car->setPosition(Vec3(0, 1.0f, 0));
    }
  }
};

void BM_VehicleStep(benchmark::State& state) {
  Scene scene;
  RovanPlayer& car = *scene.car;
  car.motorDelta = 0.8f;
  long i = 0;
  for (auto _ : state) {
    car.steeringDelta = Steer(car, 0.3f * std::sin(i * 0.06f));
    scene.engine.Frame(kStep);  // one game step: hooks, physics, contacts, frame update
    if ((++i & 255) == 0) scene.KeepOnTrack();
  }
  state.counters["steps/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VehicleStep)->Unit(benchmark::kMicrosecond);

// The same world in plain Bullet: heightfield, the body (a box offset by the centre of mass), per wheel
// a spring and a steering body without shape and an axle sphere, joined by the same 6-DOF constraints,
// stepped with the same sub-steps and solver settings; the wheel spin and steering set directly.
struct BareWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<float> heights;
  std::unique_ptr<btHeightfieldTerrainShape> terrain;
  btCollisionObject ground;
  btBoxShape box;
  btCompoundShape compound;
  btSphereShape sphere;
  btEmptyShape empty;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btGeneric6DofSpring2Constraint>> joints;
  std::vector<btRigidBody*> axles, steerings;
  std::vector<btGeneric6DofSpring2Constraint*> hinges;
  btRigidBody* chassis = nullptr;
  int subSteps;

  BareWorld(const VehicleTuning& t, const PhysicsSettings& s)
      : box(btVector3(t.bodySize.x, t.bodySize.y, t.bodySize.z) * 0.5f),
        sphere(t.wheels[0].radius),
        subSteps(s.subSteps) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getSolverInfo().m_numIterations = s.solverIterations;
    world.getSolverInfo().m_solverMode |=
        SOLVER_USE_2_FRICTION_DIRECTIONS | SOLVER_ENABLE_FRICTION_DIRECTION_CACHING;
    const int columns = 41, rows = static_cast<int>(kHillsLength) + 41;
    heights.resize(static_cast<size_t>(columns) * rows);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < columns; ++c)
        heights[static_cast<size_t>(r) * columns + c] = HillsHeight(-20.0f + c, -40.0f + r);
    auto [lo, hi] = std::minmax_element(heights.begin(), heights.end());
    terrain = std::make_unique<btHeightfieldTerrainShape>(columns, rows, heights.data(), *lo, *hi, 1, false);
    ground.setCollisionShape(terrain.get());
    ground.setWorldTransform(btTransform(
        btQuaternion::getIdentity(),
        btVector3(-20.0f + (columns - 1) * 0.5f, (*lo + *hi) * 0.5f, -40.0f + (rows - 1) * 0.5f)));
    world.addCollisionObject(&ground, btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);

    btVector3 com(t.centerOfMass.x, t.centerOfMass.y, t.centerOfMass.z);
    btVector3 origin(0, 1.0f, 0);
    compound.addChildShape(btTransform(btQuaternion::getIdentity(), -com), &box);
    btVector3 inertia;
    compound.calculateLocalInertia(t.bodyMass, inertia);
    chassis = Add(t.bodyMass, &compound, inertia, origin + com, true);
    for (const WheelTuning& w : t.wheels) {
      btVector3 at = origin + btVector3(w.position.x, w.position.y, w.position.z);
      btRigidBody* spring = Add(w.mass, &empty, btVector3(0.4f, 0.4f, 0.4f) * w.mass, at, false);
      btRigidBody* steering = Add(w.mass, &empty, btVector3(0.4f, 0.4f, 0.4f) * w.mass, at, false);
      btVector3 wi;
      sphere.calculateLocalInertia(w.mass, wi);
      btRigidBody* axle = Add(w.mass, &sphere, wi, at, true);
      // Suspension: y sprung, the rest locked.
      btTransform a(btQuaternion::getIdentity(), btVector3(0, 0, 0));
      btTransform b(btQuaternion::getIdentity(), btVector3(w.position.x, w.position.y, w.position.z) - com);
      auto* sj = Join(*spring, *chassis, a, b, s.jointErp);
      sj->setLimit(1, 1, -1);
      sj->enableSpring(1, true);
      sj->setStiffness(1, w.suspensionSpring, false);
      sj->setDamping(1, w.suspensionDamper, false);
      sj->setEquilibriumPoint(1, 0);
      // Steering: angular x of a frame whose x is the body's up.
      btMatrix3x3 upBasis(0, 0, 1, 1, 0, 0, 0, 1, 0);
      btTransform hf(upBasis, btVector3(0, 0, 0));
      auto* hj = Join(*steering, *spring, hf, hf, s.jointErp);
      hj->setLimit(3, 1, -1);
      hj->enableSpring(3, true);
      hj->setStiffness(3, w.steeringSpring, false);
      hj->setDamping(3, w.steeringDamper, false);
      hinges.push_back(hj);
      // Axle: spin about x free.
      auto* aj = Join(*axle, *steering, btTransform::getIdentity(), btTransform::getIdentity(), s.jointErp);
      aj->setLimit(3, 1, -1);
      axles.push_back(axle);
      steerings.push_back(steering);
    }
    // The tyres never touch their own body.
    for (btRigidBody* axle : axles) {
      axle->setIgnoreCollisionCheck(chassis, true);
      chassis->setIgnoreCollisionCheck(axle, true);
    }
  }
  btRigidBody* Add(float mass, btCollisionShape* shape, const btVector3& inertia, const btVector3& at,
                   bool solid) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    auto body = std::make_unique<btRigidBody>(info);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    body->setActivationState(DISABLE_DEACTIVATION);
    body->setFlags(body->getFlags() & ~BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY);
    world.addRigidBody(body.get(), btBroadphaseProxy::DefaultFilter,
                       solid ? btBroadphaseProxy::AllFilter : 0);
    bodies.push_back(std::move(body));
    return bodies.back().get();
  }
  btGeneric6DofSpring2Constraint* Join(btRigidBody& own, btRigidBody& other, const btTransform& a,
                                       const btTransform& b, float erp) {
    auto c = std::make_unique<btGeneric6DofSpring2Constraint>(own, other, a, b, RO_XYZ);
    for (int i = 0; i < 6; ++i) {
      c->setLimit(i, 0, 0);
      c->setParam(BT_CONSTRAINT_STOP_ERP, erp, i);
    }
    world.addConstraint(c.get(), true);
    joints.push_back(std::move(c));
    return joints.back().get();
  }
  // The motor and steering as plain Bullet calls: spin toward a target, hinge target angle.
  void Drive(float motor, float steer, float maxSpeed, float rate, float radius) {
    for (size_t i = 0; i < axles.size(); ++i) {
      btMatrix3x3 basis = steerings[i]->getWorldTransform().getBasis();
      btVector3 local = basis.transpose() * axles[i]->getAngularVelocity();
      float spin = local.x() * radius, target = maxSpeed * motor, step = rate * kStep;
      spin = std::fabs(target - spin) <= step ? target : spin + (target > spin ? step : -step);
      local.setX(spin / radius);
      axles[i]->setAngularVelocity(basis * local);
      if (i < 2) hinges[i]->setEquilibriumPoint(3, steer * 30.0f * 0.0174533f);
    }
  }
  void Step() {
    for (int s = 0; s < subSteps; ++s) world.stepSimulation(kStep / subSteps, 0);
  }
  void KeepOnTrack() {
    btVector3 p = chassis->getWorldTransform().getOrigin();
    if (p.z() > kHillsLength - 60 || std::fabs(p.x()) > 16 || p.y() < -5) {
      btVector3 back(-p.x(), 1.0f - p.y(), -p.z());
      for (auto& b : bodies) {
        btTransform t = b->getWorldTransform();
        t.setOrigin(t.getOrigin() + back);
        t.setRotation(btQuaternion::getIdentity());
        b->setWorldTransform(t);
        b->setLinearVelocity(btVector3(0, 0, 0));
        b->setAngularVelocity(btVector3(0, 0, 0));
      }
    }
  }
};

void BM_BareBulletStep(benchmark::State& state) {
  VehicleTuning t = Tuning();
  BareWorld bare(t, PhysicsSettings{});
  for (int i = 0; i < 50; ++i) bare.Step();
  const WheelTuning& w = t.wheels[0];
  long i = 0;
  for (auto _ : state) {
    btVector3 f = bare.chassis->getWorldTransform().getBasis() * btVector3(0, 0, 1);
    float x = bare.chassis->getWorldTransform().getOrigin().x();
    float steer = std::clamp(0.3f * std::sin(i * 0.06f) - 0.05f * x - 0.8f * f.x(), -1.0f, 1.0f);
    bare.Drive(0.8f, steer, w.motorMaxSpeed, w.motorAcceleration, w.radius);
    bare.Step();
    if ((++i & 255) == 0) bare.KeepOnTrack();
  }
  state.counters["steps/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareBulletStep)->Unit(benchmark::kMicrosecond);

// Ten simulated minutes over the hills with random steering and throttle. Counters: faults (NaN or
// runaway states the physics layer had to reset), the largest joint opening on a locked axis (m),
// steps with an opening over 1 cm, how often the car left the track and was put back, metres driven.
// The argument is the number of sub-steps per game step (the default setting is 2).
void BM_VehicleSoak(benchmark::State& state) {
  for (auto _ : state) {
    PhysicsSettings settings;
    settings.subSteps = static_cast<int>(state.range(0));
    Scene scene(settings);
    RovanPlayer& car = *scene.car;
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> steerDist(-1.0f, 1.0f), motorDist(0.3f, 1.0f);
    float randomSteer = 0, worst = 0, driven = 0;
    long over1cm = 0, resets = 0, nonFinite = 0, upsideDown = 0;
    const long steps = 10 * 60 * 50;
    Vec3 last = car.getPosition();
    for (long i = 0; i < steps; ++i) {
      if (i % 50 == 0) {
        randomSteer = 0.5f * steerDist(rng);
        car.motorDelta = motorDist(rng);
      }
      car.steeringDelta = Steer(car, randomSteer);
      scene.engine.Frame(kStep);
      Vec3 p = car.getPosition();
      if (!std::isfinite(p.x + p.y + p.z)) ++nonFinite;
      float e = JointError(car);
      worst = std::max(worst, e);
      if (e > 0.01f) ++over1cm;
      driven += glm::length(p - last);
      // Stuck on its side or roof for 3 s: put it back as the game would.
      upsideDown = (car.isGrounded() || std::fabs(car.getRollAngle()) < 60) ? 0 : upsideDown + 1;
      bool off = p.z > kHillsLength - 60 || std::fabs(p.x) > 16 || p.y < -5 || upsideDown > 150;
      if (off) {
        ++resets;
        upsideDown = 0;
        car.immobilize();
        car.setRotation(IdentityQuat());
        car.setPosition(Vec3(0, 1.0f, 0));
      }
      last = car.getPosition();
    }
    state.counters["faults"] = static_cast<double>(scene.physics.FaultCount());
    state.counters["nonFinite"] = static_cast<double>(nonFinite);
    state.counters["maxJointError_m"] = worst;
    state.counters["stepsOver1cm"] = static_cast<double>(over1cm);
    state.counters["resets"] = static_cast<double>(resets);
    state.counters["metres"] = driven;
  }
}
BENCHMARK(BM_VehicleSoak)
    ->Arg(6)
    ->Arg(4)
    ->Arg(3)
    ->Arg(2)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ridgeline
