// Prints what the stunts ask of each vehicle against what it can do, with the game's content: the
// sideways speed and the longest paying slide at full lock and in a flick, and over each world's first
// and last kickers the take-off speed, the air time and the pitch a held throttle or brake turns.
//   ridgeline_stunt_probe [content dir] [vehicle...]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "stunt_rig.h"

using namespace ridgeline;
using namespace ridgeline::test;

int main(int argc, char** argv) {
  const std::filesystem::path dir = argc > 1 ? argv[1] : RIDGELINE_CONTENT_DIR;
  std::string error;
  auto c = LoadStuntContent(dir, &error);
  if (!c) {
    std::fprintf(stderr, "stunt probe: %s\n", error.c_str());
    return 1;
  }
  std::vector<int> vehicles;
  for (int i = 2; i < argc; ++i) vehicles.push_back(std::atoi(argv[i]));
  if (vehicles.empty())
    for (size_t v = 0; v < c->vehicles.files.size(); ++v) vehicles.push_back(static_cast<int>(v));
  const auto& d = c->run.tricks.drift;
  const auto& a = c->run.airControl;
  std::printf(
      "drift pays at %.2f m/s sideways, %.1f m/s ahead, after %.2f s; air control %.1f rad/s^2 "
      "(Moon %.1f) after %.2f s\n",
      d.minimumLateralSpeedMS, d.minimumForwardSpeedMS, d.minimumTimeS, a.strengthInAir, a.moonStrengthInAir,
      a.delayInAirS);
  std::printf("%-18s %-9s %-6s %7s %7s %5s\n", "vehicle", "ground", "steer", "peak", "drift s", "spun");
  for (int v : vehicles)
    for (bool moon : {false, true})
      for (bool flick : {false, true}) {
        StuntRig rig(*c, v, moon);
        rig.BuildGround();
        rig.Spawn();
        SlideFigures f = rig.Corner(5.0f, 3.0f, flick);
        std::printf("%-18s %-9s %-6s %7.2f %7.2f %5s\n", c->vehicles.files[static_cast<size_t>(v)].c_str(),
                    moon ? "moon" : "earth", flick ? "flick" : "lock", f.peakLateral, f.longestDrift,
                    f.spun ? "yes" : "no");
      }
  std::printf("\n%-18s %-9s %5s %-5s %6s %6s %7s %7s %5s %5s %6s\n", "vehicle", "world", "kick", "hold",
              "v lip", "air s", "turned", "upright", "spin", "spinup", "v after");
  for (int v : vehicles)
    for (const char* world : {"forest", "desert", "mountains", "moon"}) {
      auto def = content::LoadWorldDefinition(dir / "worlds" / (std::string(world) + ".json"), &error);
      if (!def) {
        std::fprintf(stderr, "stunt probe: %s\n", error.c_str());
        return 1;
      }
      const bool moon = def->gravity > -6.0f;
      for (float h : {def->jumps.heightStartM, def->jumps.heightEndM})
        for (float hold : {1.0f, -1.0f}) {
          StuntRig rig(*c, v, moon);
          rig.BuildGround(h, def->jumps.rampLengthM);
          rig.Spawn();
          JumpFigures f = rig.Jump(hold);
          std::printf("%-18s %-9s %5.1f %-5s %6.1f %6.2f %7.0f %7s %5.1f %5.1f %6.1f\n",
                      c->vehicles.files[static_cast<size_t>(v)].c_str(), world, h, hold > 0 ? "gas" : "brake",
                      f.takeoffSpeed, f.airTime, f.turned, f.upright ? "yes" : "NO", f.peakSpin, f.spinUp,
                      f.speedAfter);
        }
    }
  return 0;
}
