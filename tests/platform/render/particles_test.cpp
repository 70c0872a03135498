/*
 * Runs particle systems, colour and size curves, and trail ribbons on simulated time, with no
 * window. Particle tests start from settings that emit nothing by themselves and switch on just
 * what they measure, then step the system in small fixed increments. Trails are driven by explicit
 * timestamps instead, so expiry can be checked to a fraction of a second.
 */
#include <gtest/gtest.h>

#include "platform/render/render_world.h"

namespace ridgeline {
namespace {

// The lifetime of 10 s outlasts the time simulated in these tests, and the cap is far above their
// counts, so unless a test overrides them the count equals what was emitted.
ParticleSettings Quiet() {
  ParticleSettings s;
  s.rateOverTime = 0.0f;
  s.startLifetime = {10.0f, 10.0f};
  s.maxParticles = 10000;
  return s;
}

void Advance(ParticleSystem& p, float seconds, float dt = 0.01f) {
  // The small slack keeps rounding in the summed time from adding a step: 2 s at 0.01 should take
  // 200.
  for (float t = 0; t < seconds - 1e-4f; t += dt) p.Simulate(dt);
}

TEST(Particles, RateEmitsThatManyPerSecond) {
  ParticleSettings s = Quiet();
  s.rateOverTime = 50.0f;
  ParticleSystem p(s);
  p.Play();
  Advance(p, 2.0f);
  EXPECT_NEAR(static_cast<int>(p.Count()), 100, 1);
}

TEST(Particles, BurstsRepeatEachCycleWhenLoopingAndOnceOtherwise) {
  ParticleSettings s = Quiet();
  s.duration = 1.0f;
  s.bursts = {{0.5f, 7}, {0.0f, 3}};  // out of order on purpose
  ParticleSystem looping(s);
  looping.Play();
  // Cycles begin at 0, 1 and 2 s, and the third one's late burst is due at 2.5 s, just before the
  // end.
  Advance(looping, 2.55f);
  EXPECT_EQ(looping.Count(), 3u * 10u) << "both bursts in each of the three cycles begun";
  s.looping = false;
  ParticleSystem once(s);
  once.Play();
  Advance(once, 3.0f);
  EXPECT_EQ(once.Count(), 10u);
  EXPECT_FALSE(once.IsPlaying()) << "a one-shot emitter stops after its duration";
  EXPECT_TRUE(once.IsAlive()) << "its particles live on";
}

TEST(Particles, LifetimeCapStopAndClear) {
  ParticleSettings s = Quiet();
  s.startLifetime = {0.5f, 0.5f};
  s.maxParticles = 20;
  ParticleSystem p(s);
  p.Emit(50);
  EXPECT_EQ(p.Count(), 20u) << "capped";
  Advance(p, 0.6f);
  EXPECT_EQ(p.Count(), 0u) << "all expired";
  EXPECT_FALSE(p.IsAlive());
  s.rateOverTime = 100.0f;
  s.startLifetime = {5.0f, 5.0f};
  ParticleSystem q(s);
  q.Play();
  Advance(q, 0.1f);
  // The particles live 5 s, so none can expire in the next half second and the count must match
  // exactly.
  size_t n = q.Count();
  q.Stop();
  Advance(q, 0.5f);
  EXPECT_EQ(q.Count(), n) << "stopping keeps what is out";
  q.Stop(true);
  EXPECT_EQ(q.Count(), 0u);
}

TEST(Particles, MoveWithAccelerationAndStartAtTheEmitter) {
  ParticleSettings s = Quiet();
  s.shape = EmitterShape::Box;
  // A box without extent and a speed of zero take chance out of the start, which allows an exact
  // comparison.
  s.boxSize = Vec3(0.0f);
  s.startSpeed = {0.0f, 0.0f};
  s.acceleration = Vec3(0, -10, 0);
  ParticleSystem p(s);
  p.SetPose({5, 5, 5}, IdentityQuat());
  p.Emit(1);
  EXPECT_EQ(p.Particles()[0].position, Vec3(5, 5, 5));
  // The fall is 10 * 1 * 1 / 2 = 5, from height 5 to 0. A simple integrator errs by about 0.005 at
  // this step, but by 0.05, the whole tolerance, at the default one.
  Advance(p, 1.0f, 0.001f);
  EXPECT_NEAR(p.Particles()[0].position.y, 0.0f, 0.05f);
  EXPECT_GT(p.WorldBounds().max.y, p.Particles()[0].position.y) << "bounds cover the particle's size";
}

TEST(Particles, StayInTheWorldUnlessTheyFollowTheEmitter) {
  ParticleSettings s = Quiet();
  s.startSpeed = {0.0f, 0.0f};
  s.shape = EmitterShape::Box;
  s.boxSize = Vec3(0.0f);
  for (bool follow : {false, true}) {
    s.followEmitter = follow;
    ParticleSystem p(s);
    p.SetPose({0, 0, 0}, IdentityQuat());
    p.Emit(1);
    p.SetPose({0, 0, 10}, IdentityQuat());
    p.Simulate(0.1f);
    EXPECT_FLOAT_EQ(p.Particles()[0].position.z, follow ? 10.0f : 0.0f) << (follow ? "follows" : "stays");
  }
}

TEST(Particles, ColourAndSizeCurves) {
  std::vector<ColorKey> g = {{0.0f, Color(1, 0, 0, 1)}, {1.0f, Color(0, 0, 1, 0)}};
  EXPECT_EQ(EvaluateGradient(g, -1.0f), Color(1, 0, 0, 1));
  Color mid = EvaluateGradient(g, 0.5f);
  EXPECT_FLOAT_EQ(mid.r, 0.5f);
  EXPECT_FLOAT_EQ(mid.a, 0.5f);
  EXPECT_EQ(EvaluateGradient(g, 2.0f), Color(0, 0, 1, 0));
  EXPECT_EQ(EvaluateGradient({}, 0.3f), Color());
  std::vector<FloatKey> c = {{0.0f, 1.0f}, {0.5f, 3.0f}, {1.0f, 0.0f}};
  // 0.25 lies half-way between the keys at 0 and 0.5, so the value is half-way from 1 to 3.
  EXPECT_FLOAT_EQ(EvaluateCurve(c, 0.25f), 2.0f);
  EXPECT_FLOAT_EQ(EvaluateCurve(c, 0.75f), 1.5f);
  EXPECT_FLOAT_EQ(EvaluateCurve({}, 0.75f), 1.0f);
}

TEST(Trails, PointsFollowExpireAndAreCapped) {
  TrailSettings s;
  s.time = 1.0f;
  s.minVertexDistance = 1.0f;
  s.maxPoints = 5;
  TrailRibbon t(s);
  t.Follow({0, 0, 0}, 0.0);
  t.Follow({0, 0, 0.5f}, 0.1);  // too close: only the head moves
  ASSERT_EQ(t.Points().size(), 2u);
  t.Follow({0, 0, 0.7f}, 0.2);
  ASSERT_EQ(t.Points().size(), 2u);
  EXPECT_FLOAT_EQ(t.Points().back().position.z, 0.7f);
  t.Follow({0, 0, 1.5f}, 0.3);
  t.Follow({0, 0, 3.0f}, 0.4);
  EXPECT_EQ(t.Points().size(), 3u);
  // The cutoff is 1.35 - 1 = 0.35, so the point laid at 0.3 goes and the one from 0.4 stays.
  t.Update(1.35);
  EXPECT_EQ(t.Points().size(), 1u) << "points older than a second go";
  for (int i = 0; i < 10; ++i) t.Follow({0, 0, 5.0f + 2 * i}, 1.4 + i * 0.01);
  EXPECT_EQ(t.Points().size(), 5u);
  t.emitting = false;
  // At 2.0 the cutoff is 1.0 and the kept points date from 1.4 on, so an unchanged count means
  // nothing was added.
  t.Follow({0, 0, 100}, 2.0);
  EXPECT_EQ(t.Points().size(), 5u);
  TrailSettings forever = s;
  forever.time = 0.0f;
  TrailRibbon kept(forever);
  kept.Follow({0, 0, 0}, 0.0);
  kept.Update(1e6);
  EXPECT_EQ(kept.Points().size(), 1u) << "kept for ever";
}

}  // namespace
}  // namespace ridgeline
