#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/drive_run.h"
#include "app/soak_run.h"

namespace ridgeline::app {

struct Options {
  bool headless = false;
  bool demo = false;  // headless tour of the game used by ./run without a display
  std::string dataDir;
  std::string scene;
  long frames = -1;  // stop after this many frames; -1 runs until quit
  bool tv = false;
  // A windowed game drawn as fast as it can, the frame cap ignored (not on the command line: the menu
  // benchmark's "cap off").
  bool unpaced = false;
  // The local advert service: no network at all, and the share of loads that get an advert.
  bool adsOffline = false;
  float adsFillRate = 1.0f;
  int width = 1280, height = 720;
  std::string script;
  std::string screenshot;
  bool hideUi = false;  // the world alone, without the interface drawn over it
  bool help = false;
  // Seed of the game's random draws; unset: a fixed seed for headless runs and drives, else the clock.
  std::optional<uint32_t> seed;
  // `ridgeline drive ...`: one run, reported as a JSON line.
  std::optional<DriveOptions> drive;
  // `ridgeline soak ...`: world after world with a full tank, memory and lists sampled each minute.
  std::optional<SoakOptions> soak;
  // Subcommands: "prefs ..." and others; empty for the game itself.
  std::vector<std::string> command;
};

// Parses argv. On a bad argument returns nothing and fills `error`.
std::optional<Options> ParseCommandLine(const std::vector<std::string>& args, std::string* error);
std::string UsageText();

}  // namespace ridgeline::app
