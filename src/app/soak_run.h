#pragma once
// `ridgeline soak`: the autopilot drives world after world for a long time with the tank kept full,
// sampling the process's memory, the world's lists (scene objects, trails, particles, sounds) and the
// vehicle's numbers once a minute of game time. It fails on a NaN anywhere it looks, and when the heap
// in a later round of worlds holds more than it did at the same point of the first round.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/drive_run.h"

namespace ridgeline {
class Engine;
class InputSystem;
class RenderSystem;
class AudioSystem;
}  // namespace ridgeline

namespace ridgeline::app {

struct SoakOptions {
  double minutes = 60.0;         // game time in all
  double minutesPerWorld = 5.0;  // before moving on to the next world
  int vehicle = 0;
  // Drawn (in a window, or offscreen without a display): skid trails, particles and the interface
  // live as in play, at the renderer's pace instead of the simulation's.
  bool drawn = false;
  // The heap may hold this much more (kB) than at the same point of the first round: allocator slack,
  // the stored ghost of a better run.
  long allowedGrowthKb = 1024;
};

class SoakRun {
 public:
  explicit SoakRun(SoakOptions options) : options_(options) {}
  // Once per frame before the frame; true when the soak is over and its summary was printed.
  bool Tick(Engine& engine, InputSystem& input, RenderSystem* render, AudioSystem* audio, std::ostream& out);
  bool Passed() const { return passed_; }

 private:
  void Sample(Engine& engine, RenderSystem* render, AudioSystem* audio, std::ostream& out);
  void Summary(std::ostream& out);

  struct Lists {
    long trails = 0, trailPoints = 0, particles = 0;
  };
  static Lists Count(RenderSystem& render);

  SoakOptions options_;
  Lists peak_;  // over the frames since the last sample
  std::unique_ptr<DriveRun> segment_;
  int segments_ = 0;
  double elapsed_ = 0.0;  // game seconds driven in all
  double nextSample_ = 60.0;
  double segmentStart_ = 0.0;
  std::string world_;
  struct Point {
    int minute;
    std::string world;
    int segment;        // which visit, from 0; the first four are the first round
    int minuteInWorld;  // 1 for the first minute of a world's visit
    long rssKb, heapKb;
  };
  std::vector<Point> samples_;
  std::vector<std::string> nanFound_;
  bool passed_ = false, done_ = false;
};

}  // namespace ridgeline::app
