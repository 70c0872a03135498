#pragma once
// The run's extras as content: stunt award tables and thresholds, the stage banner's count, the
// weapons' impulses, blasts and colours, the nitro, the tyre skid thresholds, the radar arrow's colour.
// Read from run_tuning.json.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/worlds/world_definition.h"
#include "platform/json/content_reader.h"

namespace ridgeline::content {

struct AwardTable {
  std::vector<int32_t> awards;  // coins for the 1st, 2nd, ... repetition in a combo; the last repeats
  template <typename V>
  void Visit(V& v) {
    v("awards", awards, json::Range{0, 100000, "coins"}, json::Count{1, 32});
  }
};

struct TimedAwards {
  std::vector<int32_t> awards;
  float minimumTimeS = 1.0f;
  float increaseTimeS = 0.5f;
  template <typename V>
  void Visit(V& v) {
    v("awards", awards, json::Range{0, 100000, "coins"}, json::Count{1, 32});
    v("minimumTimeS", minimumTimeS, json::Range{0, 30, "s"});
    v("increaseTimeS", increaseTimeS, json::Range{0.02, 30, "s"});
  }
};

struct DriftTuning {
  int32_t multiplier = 1;
  float minimumForwardSpeedMS = 5.0f, minimumLateralSpeedMS = 3.0f, minimumTimeS = 1.0f, increaseTimeS = 0.5f;
  float maximumLateralSpeedMS = 100.0f;
  template <typename V>
  void Visit(V& v) {
    v("multiplier", multiplier, json::Range{0, 1000, "coins per (m/s · s)"});
    v("minimumForwardSpeedMS", minimumForwardSpeedMS, json::Range{0, 100, "m/s"});
    v("minimumLateralSpeedMS", minimumLateralSpeedMS, json::Range{0, 100, "m/s"});
    v("maximumLateralSpeedMS", maximumLateralSpeedMS, json::Range{0, 100, "m/s"});
    v("minimumTimeS", minimumTimeS, json::Range{0, 30, "s"});
    v("increaseTimeS", increaseTimeS, json::Range{0.02, 30, "s"});
  }
};

struct TricksTuning {
  AwardTable flip, barrelRoll;
  TimedAwards inAir;
  DriftTuning drift;
  template <typename V>
  void Visit(V& v) {
    v("flip", flip);
    v("barrelRoll", barrelRoll);
    v("inAir", inAir);
    v("drift", drift);
  }
};

// The level's air control; on the Moon its own strength and delay replace the level's.
struct AirControlTuning {
  float strengthInAir = 3.0f, moonStrengthInAir = 2.0f, delayInAirS = 1.0f, moonDelayInAirS = 1.0f;
  template <typename V>
  void Visit(V& v) {
    v("strengthInAir", strengthInAir, json::Range{0, 100, "rad/s²"});
    v("moonStrengthInAir", moonStrengthInAir, json::Range{0, 100, "rad/s²"});
    v("delayInAirS", delayInAirS, json::Range{0, 10, "s"});
    v("moonDelayInAirS", moonDelayInAirS, json::Range{0, 10, "s"});
  }
};

struct ProjectileTuning {
  float massKg = 1.0f, speed = 30.0f, speedUp = 4.0f, radiusM = 5.0f, blastForce = 50.0f;
  RgbColor bodyColor, trimColor;  // a rocket's tube and its nose and fins; a bomb's shell and its cap
  template <typename V>
  void Visit(V& v) {
    v("massKg", massKg, json::Range{0.01, 1000, "kg"});
    v("speed", speed, json::Range{0, 10000, "N·s"});
    v("speedUp", speedUp, json::Range{0, 10000, "N·s"});
    v("radiusM", radiusM, json::Range{0.1, 100, "m"});
    v("blastForce", blastForce, json::Range{0, 1e7, "N"});
    v("bodyColor", bodyColor);
    v("trimColor", trimColor);
  }
};

struct WeaponsTuning {
  ProjectileTuning rocket, bomb;
  template <typename V>
  void Visit(V& v) {
    v("rocket", rocket);
    v("bomb", bomb);
  }
};

struct NitroTuning {
  float timeS = 3.0f, force = 600.0f;
  template <typename V>
  void Visit(V& v) {
    v("timeS", timeS, json::Range{0, 60, "s"});
    v("force", force, json::Range{0, 100000, "m/s² per s"});
  }
};

struct SkidTuning {
  float minVelocity = 1.0f, spinVelocityDifference = 1.5f, minLateralDelta = 0.5f;
  template <typename V>
  void Visit(V& v) {
    v("minVelocity", minVelocity, json::Range{0, 100, "m/s"});
    v("spinVelocityDifference", spinVelocityDifference, json::Range{1, 100});
    v("minLateralDelta", minLateralDelta, json::Range{0, 1});
  }
};

struct RunTuning {
  TricksTuning tricks;
  AirControlTuning airControl;
  float stageCountingTimeS = 1.5f;
  WeaponsTuning weapons;
  NitroTuning nitro;
  SkidTuning skid;
  float consumptionNeedleSpeed = 5.0f;
  RgbColor radarArrowColor;
  template <typename V>
  void Visit(V& v) {
    v("tricks", tricks);
    v("airControl", airControl);
    v("stageCountingTimeS", stageCountingTimeS, json::Range{0, 30, "s"});
    v("weapons", weapons);
    v("nitro", nitro);
    v("skid", skid);
    v("consumptionNeedleSpeed", consumptionNeedleSpeed, json::Range{0, 100, "per s"});
    v("radarArrowColor", radarArrowColor);
  }
};

// src/content/run/run_tuning.json; nothing with a file/field message when it is broken.
std::optional<RunTuning> LoadRunTuning(const std::filesystem::path& contentDir, std::string* error);

}  // namespace ridgeline::content
