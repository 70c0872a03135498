// How often each vehicle leaves the ground on a world's road, driven by the autopilot as
// `ridgeline drive --autodrive` drives it: the share of frames in the air (no tyre and not the body
// touching anything) and the share with every tyre down. The in-air stunts read the same flag, so
// on an ordinary road the first figure should stay small: only crests and kickers throw a car.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/game_app.h"
#include "content/vehicles/vehicle_index.h"
#include "content/vehicles/vehicle_templates.h"

namespace ridgeline {
namespace {

// The vehicle's file as the index names it, for the label.
std::string VehicleFile(int vehicle) {
  auto index = LoadVehicleIndex(DefaultVehiclesDir(), nullptr);
  if (!index || vehicle < 0 || vehicle >= static_cast<int>(index->vehicles.size()))
    return "vehicle " + std::to_string(vehicle);
  return index->vehicles[static_cast<size_t>(vehicle)].file;
}

const std::array<const char*, 4> kRoads = {"Forest", "Desert", "Mountains", "Moon"};

void BM_RoadAirShare(benchmark::State& state) {
  const int vehicle = static_cast<int>(state.range(0));
  const std::string world = kRoads[static_cast<size_t>(state.range(1))];
  auto dir = std::filesystem::temp_directory_path() / ("ridgeline-air-bench-" + std::to_string(getpid()));
  app::DriveStats stats;
  app::Options o;
  o.headless = true;
  o.scene = "Menu";
  o.dataDir = dir.string();
  o.drive = app::DriveOptions{world, vehicle, true, 90.0};
  o.drive->stats = &stats;
  o.drive->unlocked = true;
  for (auto _ : state) {
    // A fresh data folder each time: no ghost, no record, the same run.
    std::filesystem::remove_all(dir / "prefs.db");
    stats = {};
    std::ostringstream out, err;
    app::RunGame(o, out, err);
    if (stats.frames == 0) state.SkipWithError(("the drive did not start: " + err.str()).c_str());
  }
  std::filesystem::remove_all(dir);
  const double frames = stats.frames > 0 ? static_cast<double>(stats.frames) : 1.0;
  state.counters["in_air_pct"] = 100.0 * static_cast<double>(stats.inAirFrames) / frames;
  state.counters["all_tyres_down_pct"] = 100.0 * static_cast<double>(stats.fullyGroundedFrames) / frames;
  state.counters["frames"] = static_cast<double>(stats.frames);
  state.SetLabel(VehicleFile(vehicle) + " in " + world);
}
BENCHMARK(BM_RoadAirShare)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 1, 2, 3}})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

}  // namespace
}  // namespace ridgeline
