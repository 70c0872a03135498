/*
 * Drives the four worlds in rotation through one DriveRun at a time, prints a JSON line for each
 * driven minute and ends with a JSON verdict. Tick starts a segment when none runs, steps it,
 * counts game time while its world is the active scene, calls Sample at each minute mark and
 * Summary once the time is used up. Tick gathers the peaks that Sample prints and clears, and
 * Sample stores the points and NaN notes that Summary judges. Nothing is judged before Summary, so
 * Passed is false until then.
 */
#include "app/soak_run.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "core/scene_management.h"
#include "platform/audio/audio.h"
#include "platform/base/process_memory.h"
#include "platform/json/json.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/render/render_world.h"
#include "platform/scene/engine.h"
#include "run/fuel_tank.h"
#include "run/in_game_canvases.h"
#include "vehicle/rovan_player.h"

namespace ridgeline::app {

namespace {

// Segment n drives entry n % 4, so segments 0 to 3 visit each world once and segment 4 is in
// Forest again. Tick compares these names with the active scene's, and the round length in Summary
// must stay equal to the number of entries.
const char* const kWorlds[] = {"Forest", "Desert", "Mountains", "Moon"};

struct SoakSample {
  int32_t minute = 0;
  std::string world;
  int64_t rss_kb = 0;
  int64_t heap_kb = 0;  // allocated and not freed: a leak shows here, fragmentation only in rss_kb
  double distance = 0;
  int64_t scene_objects = 0;
  int64_t trails = 0;
  int64_t trail_points = 0;
  int64_t particles = 0;
  // The most any frame of the minute held: the instant of the sample may fall between two skids.
  int64_t trails_peak = 0;
  int64_t trail_points_peak = 0;
  int64_t particles_peak = 0;
  int64_t sounds = 0;
  bool nan = false;
  template <typename V>
  void Visit(V& v) {
    v("minute", minute);
    v("world", world);
    v("rss_kb", rss_kb);
    v("heap_kb", heap_kb);
    v("distance", distance);
    v("scene_objects", scene_objects);
    v("trails", trails);
    v("trail_points", trail_points);
    v("particles", particles);
    v("trails_peak", trails_peak);
    v("trail_points_peak", trail_points_peak);
    v("particles_peak", particles_peak);
    v("sounds", sounds);
    v("nan", nan);
  }
};

struct SoakSummary {
  std::string soak;  // "passed" or "failed"
  double minutes = 0;
  int32_t worlds_driven = 0;
  int64_t rss_first_round_peak_kb = 0;
  int64_t rss_last_kb = 0;
  int64_t rss_peak_kb = 0;
  int64_t heap_growth_kb = 0;  // the most a later visit held over the first round's
  std::vector<std::string> nan_in;
  std::string reason;
  template <typename V>
  void Visit(V& v) {
    v("soak", soak);
    v("minutes", minutes);
    v("worlds_driven", worlds_driven);
    v("rss_first_round_peak_kb", rss_first_round_peak_kb);
    v("rss_last_kb", rss_last_kb);
    v("rss_peak_kb", rss_peak_kb);
    v("heap_growth_kb", heap_growth_kb);
    v("nan_in", nan_in);
    v("reason", reason);
  }
};

// Infinity fails as well as NaN, so an overflowed number is reported too.
bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

SoakRun::Lists SoakRun::Count(RenderSystem& render) {
  Lists l;
  const RenderWorld& world = render.World();
  l.trails = static_cast<long>(world.Trails().size());
  for (auto& t : world.Trails()) l.trailPoints += static_cast<long>(t->Points().size());
  for (auto& p : world.ParticleSystems()) l.particles += static_cast<long>(p->Count());
  return l;
}

namespace {}  // namespace

bool SoakRun::Tick(Engine& engine, InputSystem& input, RenderSystem* render, AudioSystem* audio,
                   std::ostream& out) {
  if (done_) return true;
  if (!segment_) {
    auto flow = SceneManagement::instance;
    if (!flow || engine.LoadInProgress()) return false;
    // The tolerance absorbs the rounding of many added 1/60 steps; without it a sum just under the
    // total would start one more, nearly empty segment.
    if (elapsed_ >= options_.minutes * 60.0 - 1e-6) {
      Summary(out);
      return true;
    }
    world_ = kWorlds[segments_ % 4];
    DriveOptions d;
    d.world = world_;
    d.vehicle = options_.vehicle;
    d.autodrive = true;
    d.unlocked = true;  // every world, as a tuning run: give the soak a data folder of its own
    // The last segment gets only the time left: 12 minutes at 5 per world give 300, 300 and 120
    // seconds.
    d.maxSeconds = std::min(options_.minutesPerWorld * 60.0, options_.minutes * 60.0 - elapsed_);
    segment_ = std::make_unique<DriveRun>(d);
    segmentStart_ = elapsed_;
    ++segments_;
  }
  // The frame that ends a segment is not counted. The next Tick finds no segment and waits until
  // no load is in progress before it starts another.
  if (segment_->Tick(engine, &input, out)) {
    segment_.reset();
    // Back to the menu between worlds, as a player leaves a run.
    if (auto flow = SceneManagement::instance) flow->LoadMenu();
    return false;
  }
  if (engine.ActiveSceneName() != world_ || engine.LoadInProgress()) return false;
  // Fuel never runs out: the soak is about time, not the tank.
  if (auto* tank = engine.FindComponent<FuelTank>(); tank && tank->fuel < 0.5f * tank->maxFuel)
    tank->Refuel();
  // A fixed step for each call, whatever the real frame took, so a minute is 3600 counted frames.
  elapsed_ += 1.0 / 60.0;
  if (render && options_.drawn) {
    const Lists now = Count(*render);
    peak_.trails = std::max(peak_.trails, now.trails);
    peak_.trailPoints = std::max(peak_.trailPoints, now.trailPoints);
    peak_.particles = std::max(peak_.particles, now.particles);
  }
  // The mark moves on by exactly 60, not from elapsed_, so the small tolerance does not add up to
  // drift.
  if (elapsed_ + 1e-9 >= nextSample_) {
    nextSample_ += 60.0;
    Sample(engine, render, audio, out);
  }
  return false;
}

void SoakRun::Sample(Engine& engine, RenderSystem* render, AudioSystem* audio, std::ostream& out) {
  SoakSample s;
  s.minute = static_cast<int32_t>(std::lround(elapsed_ / 60.0));
  s.world = world_;
  s.rss_kb = ResidentKb();
  s.heap_kb = HeapInUseKb();
  if (auto* hud = engine.FindComponent<InGameCanvases>(true)) s.distance = hud->GetDistance();
  engine.ForEachRoot([&](SceneObject& root) {
    root.VisitDepthFirst(true, [&](const SceneObject&) {
      ++s.scene_objects;
      return true;
    });
    return true;
  });
  if (render) {
    const Lists now = Count(*render);
    s.trails = now.trails;
    s.trail_points = now.trailPoints;
    s.particles = now.particles;
  }
  // When nothing is drawn Tick gathers no peaks and they are 0, so the counts of this moment stand
  // in for them.
  s.trails_peak = std::max<int64_t>(peak_.trails, s.trails);
  s.trail_points_peak = std::max<int64_t>(peak_.trailPoints, s.trail_points);
  s.particles_peak = std::max<int64_t>(peak_.particles, s.particles);
  peak_ = {};
  if (audio) s.sounds = static_cast<int64_t>(audio->SourceCount());
  // Where a NaN would show first: the vehicle, every body of its chains, the distance.
  std::vector<std::string> bad;
  if (!std::isfinite(s.distance)) bad.push_back("distance");
  if (auto* car = engine.FindComponent<RovanPlayer>()) {
    if (!Finite(car->getPosition())) bad.push_back("vehicle position");
    if (!std::isfinite(car->getVelocity())) bad.push_back("vehicle speed");
  }
  // The search ends at the first bad body, so a sample names one at most even when several are
  // bad.
  for (auto* body : engine.FindComponents<RigidBody>())
    if (!Finite(body->Position()) || !Finite(body->Velocity()) || !Finite(body->AngularVelocity())) {
      bad.push_back("body " + body->Object().Name());
      break;
    }
  s.nan = !bad.empty();
  for (auto& b : bad) nanFound_.push_back("minute " + std::to_string(s.minute) + " " + world_ + ": " + b);
  // A segment that began at 300 seconds and is sampled at 420 is in its minute 2.
  const int inWorld = static_cast<int>(std::lround((elapsed_ - segmentStart_) / 60.0));
  // segments_ was raised when this segment began, so its index from 0 is one less.
  samples_.push_back(
      {s.minute, s.world, segments_ - 1, inWorld, static_cast<long>(s.rss_kb), static_cast<long>(s.heap_kb)});
  out << json::Write(s) << std::endl;
}

void SoakRun::Summary(std::ostream& out) {
  done_ = true;
  SoakSummary r;
  r.minutes = elapsed_ / 60.0;
  r.worlds_driven = segments_;
  r.nan_in = nanFound_;
  // The first round of worlds sets the level; later visits to the same world at the same minute of the
  // visit must not hold more. Resident size is reported, not judged: the allocator keeps freed pages.
  const int round = 4;
  std::string growth;
  long worst = 0;
  for (size_t i = 0; i < samples_.size(); ++i) {
    const Point& p = samples_[i];
    r.rss_peak_kb = std::max<int64_t>(r.rss_peak_kb, p.rssKb);
    if (p.segment < round) {
      r.rss_first_round_peak_kb = std::max<int64_t>(r.rss_first_round_peak_kb, p.rssKb);
      continue;
    }
    for (const Point& q : samples_) {
      // Samples are stored in time order, so the first one past the round ends the search.
      if (q.segment >= round) break;
      // A heap reading of 0 is not compared, nor is a minute the first round has no match for.
      if (q.world != p.world || q.minuteInWorld != p.minuteInWorld || p.heapKb == 0) continue;
      // At 5 minutes per world, minute 22 is compared with minute 2, both the second minute in
      // Forest. 53000 kB against 51200 is a growth of 1800, over the default limit of 1024.
      if (p.heapKb - q.heapKb > worst) {
        worst = p.heapKb - q.heapKb;
        growth = "the heap holds " + std::to_string(worst) + " kB more at minute " +
                 std::to_string(p.minute) + " than at minute " + std::to_string(q.minute) + " (" + p.world +
                 ", the same point of the visit)";
      }
    }
  }
  if (!samples_.empty()) r.rss_last_kb = samples_.back().rssKb;
  r.heap_growth_kb = worst;
  passed_ = true;
  // Only the first failure is named, NaN before heap growth. A soak that ends within the first
  // round has nothing to compare, so worst stays 0.
  if (!nanFound_.empty()) {
    passed_ = false;
    r.reason = "not a number in " + nanFound_.front();
  } else if (samples_.empty()) {
    passed_ = false;
    r.reason = "no minute was driven";
  } else if (worst > options_.allowedGrowthKb) {
    passed_ = false;
    r.reason = growth;
  }
  r.soak = passed_ ? "passed" : "failed";
  out << json::Write(r) << std::endl;
}

}  // namespace ridgeline::app
