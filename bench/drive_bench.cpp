// A headless autodriven run, as `ridgeline drive --autodrive --headless` makes it: how many simulated
// seconds one wall second buys.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>

#include "app/command_line.h"
#include "app/game_app.h"

namespace ridgeline {
namespace {

double Field(const std::string& line, const std::string& name) {
  auto at = line.find("\"" + name + "\":");
  return at == std::string::npos ? 0.0 : std::stod(line.substr(at + name.size() + 3));
}

// Autodrives `world` for a minute of game time, twice, after one run that makes the sound cache (so
// the timed runs start as a player's would).
void AutodriveWorld(benchmark::State& state, const std::string& world) {
  auto dir = std::filesystem::temp_directory_path() / ("ridgeline-drive-bench-" + std::to_string(getpid()));
  app::Options o;
  o.headless = true;
  o.scene = "Menu";
  o.dataDir = dir.string();
  o.drive = app::DriveOptions{world, 0, true, 60.0};
  o.drive->unlocked = true;
  std::ostringstream warm, err;
  app::RunGame(o, warm, err);
  double sim = 0, wall = 0, steps = 0;
  for (auto _ : state) {
    std::ostringstream out;
    app::RunGame(o, out, err);
    sim += Field(out.str(), "sim_seconds");
    wall += Field(out.str(), "wall_seconds");
    steps += Field(out.str(), "physics_steps");
  }
  std::filesystem::remove_all(dir);
  state.counters["sim_s_per_wall_s"] = wall > 0 ? sim / wall : 0.0;
  state.counters["us_per_physics_step_all_in"] = steps > 0 ? wall * 1e6 / steps : 0.0;
  state.SetLabel(world);
}

void BM_HeadlessAutodrive(benchmark::State& state) { AutodriveWorld(state, "Forest"); }
BENCHMARK(BM_HeadlessAutodrive)->Unit(benchmark::kSecond)->Iterations(2);

// The other worlds: each brings its own loose obstacles, falling rocks and floors.
void BM_HeadlessAutodriveWorld(benchmark::State& state) {
  const char* worlds[] = {"Forest", "Desert", "Mountains", "Moon"};
  AutodriveWorld(state, worlds[state.range(0)]);
}
BENCHMARK(BM_HeadlessAutodriveWorld)->DenseRange(1, 3)->Unit(benchmark::kSecond)->Iterations(2);

}  // namespace
}  // namespace ridgeline
