#pragma once
// A world's content data: what the generator needs to lay out the road, the terrain, the placements
// and the look. One commented JSON file per world (forest.json, desert.json, mountains.json,
// moon.json, documented in README.md beside them). Every field must be present; a missing, mistyped,
// unknown or out-of-range field fails the load with a message naming the file, the field and why.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/worlds/obstacle_layouts.h"
#include "core/ground.h"
#include "platform/json/content_reader.h"

namespace ridgeline::content {

// Linear RGB 0..1, written "#rrggbb" in the files.
struct RgbColor {
  float r = 1.0f, g = 1.0f, b = 1.0f;
  friend bool operator==(const RgbColor&, const RgbColor&) = default;
};

// A closed range written [min, max] in the files.
struct Span {
  float min = 0.0f, max = 0.0f;
  float Lerp(float t) const { return min + (max - min) * t; }
};

using json::Range;

using ridgeline::GroundType;

struct SurfaceDef {
  std::string name;  // referred to by stretches and the high surface
  GroundType groundType = GroundType::Dirt;
  std::string physicsMaterial;  // "DirtGround", "AsphaltGround", "SandGround", "SnowGround" or a world's own
  float dynamicFriction = 0.8f, staticFriction = 0.9f, bounciness = 0.0f;
  RgbColor roadColor, bankColor;
  bool roadMarkings = false;  // painted centre line (asphalt)

  template <typename V>
  void Visit(V& v) {
    v("name", name);
    v("groundType", groundType, Range{0, 2});
    v("physicsMaterial", physicsMaterial);
    v("dynamicFriction", dynamicFriction, Range{0, 2});
    v("staticFriction", staticFriction, Range{0, 2});
    v("bounciness", bounciness, Range{0, 1});
    v("roadColor", roadColor);
    v("bankColor", bankColor);
    v("roadMarkings", roadMarkings);
  }
};

struct RoadDef {
  float lengthM = 6000;         // driving length along the road
  float widthM = 9;             // flat driven surface
  float shoulderM = 3;          // blend from the road edge into the banks
  float windAmplitudeM = 10;    // how far the road swings sideways
  float windWavelengthM = 500;  // length of one full swing
  float startFlatM = 40;        // level run-up at the spawn

  template <typename V>
  void Visit(V& v) {
    v("lengthM", lengthM, Range{5000, 20000, "m"});
    v("widthM", widthM, Range{6, 20, "m"});
    v("shoulderM", shoulderM, Range{1, 10, "m"});
    v("windAmplitudeM", windAmplitudeM, Range{0, 30, "m"});
    v("windWavelengthM", windWavelengthM, Range{200, 3000, "m"});
    v("startFlatM", startFlatM, Range{10, 200, "m"});
  }
};

struct HillsDef {
  Span wavelengthM{60, 140};  // length of one rise or fall
  float slopeStart = 0.12f;   // steepest gradient (rise over run) of a hill at the start
  float slopeEnd = 0.45f;     // and at the end of the road
  float climbPerKmM = 10;     // overall rise of the road per kilometre

  template <typename V>
  void Visit(V& v) {
    v("wavelengthM", wavelengthM, Range{20, 600, "m"});
    v("slopeStart", slopeStart, Range{0, 1.5});
    v("slopeEnd", slopeEnd, Range{0, 1.5});
    v("climbPerKmM", climbPerKmM, Range{-100, 200, "m"});
  }
};

struct JumpsDef {
  Span everyM{250, 450};      // road distance between two jumps
  float heightStartM = 0.6f;  // kicker height at the start of the road
  float heightEndM = 2.5f;    // and at its end
  float rampLengthM = 12;     // run-up length of a kicker
  float clearAfterM = 12;     // road past the drop where vehicles come down: no cans, coins, gates

  template <typename V>
  void Visit(V& v) {
    v("everyM", everyM, Range{60, 5000, "m"});
    v("heightStartM", heightStartM, Range{0, 6, "m"});
    v("heightEndM", heightEndM, Range{0, 6, "m"});
    v("rampLengthM", rampLengthM, Range{4, 40, "m"});
    v("clearAfterM", clearAfterM, Range{0, 200, "m"});
  }
};

struct BanksDef {
  Span heightM{6, 14};        // rise of the terrain beside the road, varying along it
  float widthM = 18;          // horizontal distance over which the bank rises
  float roughnessM = 2.5f;    // height of the bumps on the banks
  float terrainWidthM = 140;  // width of the terrain strip (the road winds inside it)
  float wallHeightM = 25;     // extra rise at the strip's edges and ends, so nobody drives off the world

  template <typename V>
  void Visit(V& v) {
    v("heightM", heightM, Range{1, 80, "m"});
    v("widthM", widthM, Range{4, 60, "m"});
    v("roughnessM", roughnessM, Range{0, 20, "m"});
    v("terrainWidthM", terrainWidthM, Range{60, 400, "m"});
    v("wallHeightM", wallHeightM, Range{5, 100, "m"});
  }
};

struct CratersDef {
  float perKm = 0;  // craters per kilometre of road, off the road
  Span radiusM{4, 14};
  float depthM = 2;  // depth at the centre of the largest crater (smaller ones scale down)

  template <typename V>
  void Visit(V& v) {
    v("perKm", perKm, Range{0, 200});
    v("radiusM", radiusM, Range{1, 40, "m"});
    v("depthM", depthM, Range{0, 15, "m"});
  }
};

struct StretchesDef {
  std::vector<std::string> surfaces;  // road surfaces taken in turn, by name
  Span lengthM{256, 512};             // length of one stretch (rounded to whole terrain pieces)
  std::string highSurface;            // surface above `highAboveM` ("" for none): snow on the passes
  float highAboveM = 0;

  template <typename V>
  void Visit(V& v) {
    v("surfaces", surfaces);
    v("lengthM", lengthM, Range{64, 5000, "m"});
    v("highSurface", highSurface);
    v("highAboveM", highAboveM, Range{-1000, 5000, "m"});
  }
};

// One step of the coin value ladder (coin_values.json beside the world files): what a coin is worth
// and the colour it glows in.
struct CoinStep {
  int32_t value = 10;
  RgbColor color;
  template <typename V>
  void Visit(V& v) {
    v("value", value, Range{1, 1000000, "coins"});
    v("color", color);
  }
};

// The coin values, lowest first. The worlds' coin groups are worth the first three steps (chance50 and
// chance100 choose the second and the third); the coin changer moves a coin one step up.
struct CoinLadder {
  std::vector<CoinStep> steps;
  template <typename V>
  void Visit(V& v) {
    v("steps", steps, json::Count{3, 8});
    for (size_t i = 1; i < steps.size(); ++i)
      v.Rule(steps[i].value > steps[i - 1].value, ("steps[" + std::to_string(i) + "].value").c_str(),
             "must be above the step before");
  }
};

// The colours of what is placed along the road, shared by every world (props.json beside the world
// files). The models are the game's; these paint their parts.
struct PropLooks {
  struct FuelCan {
    RgbColor body, cap, handle;
    template <typename V>
    void Visit(V& v) {
      v("body", body);
      v("cap", cap);
      v("handle", handle);
    }
  };
  struct StageGate {
    RgbColor posts, banner, stripe;
    template <typename V>
    void Visit(V& v) {
      v("posts", posts);
      v("banner", banner);
      v("stripe", stripe);
    }
  };
  struct Banded {
    RgbColor body, bands;  // a crate's slats, a barrel's hoops
    template <typename V>
    void Visit(V& v) {
      v("body", body);
      v("bands", bands);
    }
  };
  FuelCan fuelCan;
  StageGate stageGate;
  RgbColor fallingRock;
  RgbColor log;
  Banded crate, barrel;
  RgbColor rock;

  template <typename V>
  void Visit(V& v) {
    v("fuelCan", fuelCan);
    v("stageGate", stageGate);
    v("fallingRock", fallingRock);
    v("log", log);
    v("crate", crate);
    v("barrel", barrel);
    v("rock", rock);
  }
};

struct CoinsDef {
  float centredShare = 0.55f;  // share of groups on the road's centre line; the rest anywhere across
  float edgeMarginM = 1.5f;    // ...but this far inside the road's edges
  float pickupClearanceM = 4;  // groups stay this far from fuel cans and stage gates
  float endMarginM = 20;       // and this far from the road's end
  Span groupEveryM{35, 70};    // road distance between coin groups
  Span rowCount{5, 9};         // coins in a row or arc
  float spacingM = 2.2f;       // between neighbouring coins
  float heightM = 1;           // height above the ground of a row
  float arcChance = 0.3f;      // share of groups laid as an arc
  float arcHeightM = 1.8f;     // extra height at the top of an arc
  float maxReachM = 3.5f;      // highest a coin may float and still be caught
  float chance50 = 0.12f;      // share of groups worth the ladder's second step per coin (50)
  float chance100 = 0.04f;     // share worth its third (100)

  template <typename V>
  void Visit(V& v) {
    v("centredShare", centredShare, Range{0, 1});
    v("edgeMarginM", edgeMarginM, Range{0, 10, "m"});
    v("pickupClearanceM", pickupClearanceM, Range{0, 100, "m"});
    v("endMarginM", endMarginM, Range{0, 1000, "m"});
    v("groupEveryM", groupEveryM, Range{10, 500, "m"});
    v("rowCount", rowCount, Range{1, 30});
    v("spacingM", spacingM, Range{0.8, 10, "m"});
    v("heightM", heightM, Range{0.3, 5, "m"});
    v("arcChance", arcChance, Range{0, 1});
    v("arcHeightM", arcHeightM, Range{0, 5, "m"});
    v("maxReachM", maxReachM, Range{0.5, 6, "m"});
    v("chance50", chance50, Range{0, 1});
    v("chance100", chance100, Range{0, 1});
  }
};

struct FuelDef {
  float tankFuel = 100;       // full tank of the starting vehicle, fuel units
  float burnPer10M = 1.6f;    // fuel burnt per 10 m of road at full throttle
  float reserve = 0.85f;      // share of a full tank's reach the spacing may use
  float firstAtM = 250;       // road distance of the first can
  float spacingStartM = 280;  // gap between cans near the start
  float spacingEndM = 500;    // gap at the end of the road

  template <typename V>
  void Visit(V& v) {
    v("tankFuel", tankFuel, Range{1, 10000});
    v("burnPer10M", burnPer10M, Range{0.01, 100});
    v("reserve", reserve, Range{0.1, 1});
    v("firstAtM", firstAtM, Range{20, 5000, "m"});
    v("spacingStartM", spacingStartM, Range{20, 5000, "m"});
    v("spacingEndM", spacingEndM, Range{20, 5000, "m"});
  }
  // Road a full tank reaches at full throttle.
  float ReachM() const { return tankFuel / burnPer10M * 10.0f; }
};

struct CheckpointsDef {
  Span spacingM{10, 25};

  template <typename V>
  void Visit(V& v) {
    v("spacingM", spacingM, Range{10, 25, "m"});
  }
};

struct StagesDef {
  float everyM = 500;            // road distance between stage gates
  std::vector<int32_t> rewards;  // coins of gate 1, 2, ...; the last one repeats

  template <typename V>
  void Visit(V& v) {
    v("everyM", everyM, Range{100, 5000, "m"});
    v("rewards", rewards, Range{0, 100000, "coins"});
  }
};

struct ObstaclesDef {
  Span everyM{400, 800};           // road distance between obstacle groups
  std::vector<std::string> kinds;  // pieces of obstacles.json the layouts are built from

  template <typename V>
  void Visit(V& v) {
    v("everyM", everyM, Range{50, 5000, "m"});
    v("kinds", kinds);
  }
};

struct RocksDef {
  bool enabled = false;  // the world has cliffs with rocks hanging over the road
  Span everyM{300, 600};
  Span radiusM{0.8f, 1.5f};
  float pushForce = 8;  // sideways push toward the road, per kilogram (m/s)

  template <typename V>
  void Visit(V& v) {
    v("enabled", enabled);
    v("everyM", everyM, Range{50, 5000, "m"});
    v("radiusM", radiusM, Range{0.2, 5, "m"});
    v("pushForce", pushForce, Range{0, 100, "m/s"});
  }
};

struct DecorationDef {
  std::string kind;        // "pine", "broadleaf", "cactus", "mesa", "rock", "boulder"
  float perHundredM = 10;  // how many per 100 m of road
  Span distanceM{8, 50};   // distance from the road edge
  Span scale{0.8f, 1.4f};
  RgbColor color;

  template <typename V>
  void Visit(V& v) {
    v("kind", kind);
    v("perHundredM", perHundredM, Range{0, 500});
    v("distanceM", distanceM, Range{0, 200, "m"});
    v("scale", scale, Range{0.05, 50});
    v("color", color);
  }
};

struct FogLevel {
  float startM = 60, endM = 250;

  template <typename V>
  void Visit(V& v) {
    v("startM", startM, Range{0, 5000, "m"});
    v("endM", endM, Range{1, 10000, "m"});
  }
};

struct EarthDef {
  bool visible = false;  // the Earth hangs in the sky (the Moon)
  float elevationDeg = 25, azimuthDeg = 20, sizeDeg = 6;
  RgbColor color;

  template <typename V>
  void Visit(V& v) {
    v("visible", visible);
    v("elevationDeg", elevationDeg, Range{-90, 90, "degrees"});
    v("azimuthDeg", azimuthDeg, Range{-360, 360, "degrees"});
    v("sizeDeg", sizeDeg, Range{0.5, 40, "degrees"});
    v("color", color);
  }
};

struct LookDef {
  RgbColor skyTop, skyHorizon, skyGround;
  float sunElevationDeg = 45, sunAzimuthDeg = 30;  // azimuth 0 looks down the road (+Z), 90 to its right
  RgbColor sunColor;
  float sunIntensity = 1;
  RgbColor ambientSky, ambientGround;
  bool fog = true;
  RgbColor fogColor;
  std::array<FogLevel, 3> fogByQuality;          // quality levels 0, 1, 2
  std::array<float, 3> drawDistanceByQuality{};  // camera far clip per quality level
  EarthDef earth;

  template <typename V>
  void Visit(V& v) {
    v("skyTop", skyTop);
    v("skyHorizon", skyHorizon);
    v("skyGround", skyGround);
    v("sunElevationDeg", sunElevationDeg, Range{-10, 90, "degrees"});
    v("sunAzimuthDeg", sunAzimuthDeg, Range{-360, 360, "degrees"});
    v("sunColor", sunColor);
    v("sunIntensity", sunIntensity, Range{0, 4});
    v("ambientSky", ambientSky);
    v("ambientGround", ambientGround);
    v("fog", fog);
    v("fogColor", fogColor);
    v("fogByQuality", fogByQuality);
    v("drawDistanceByQuality", drawDistanceByQuality, Range{50, 5000, "m"});
    v("earth", earth);
  }
};

struct SpawnDef {
  float atM = 8;         // road distance of the vehicle's spawn point
  float heightM = 1.2f;  // above the road

  template <typename V>
  void Visit(V& v) {
    v("atM", atM, Range{2, 100, "m"});
    v("heightM", heightM, Range{0, 10, "m"});
  }
};

struct WorldDefinition {
  std::string name;        // the world's scene name
  int64_t seed = 1;        // same seed, same world
  float gravity = -9.81f;  // vertical gravity the vehicle spawner sets, m/s²
  RoadDef road;
  HillsDef hills;
  JumpsDef jumps;
  BanksDef banks;
  CratersDef craters;
  std::vector<SurfaceDef> surfaces;
  StretchesDef stretches;
  CoinsDef coins;
  FuelDef fuel;
  CheckpointsDef checkpoints;
  StagesDef stages;
  ObstaclesDef obstacles;
  RocksDef rocks;
  std::vector<DecorationDef> decorations;
  LookDef look;
  SpawnDef spawn;
  // Not in the world file: the game's coin ladder, obstacle layouts and prop colours, read with it by
  // LoadWorldDefinition.
  CoinLadder coinLadder;
  ObstacleLayouts obstacleLayouts;
  PropLooks propLooks;

  template <typename V>
  void Visit(V& v) {
    v("name", name);
    v("seed", seed, Range{0, 4294967295.0});
    v("gravity", gravity, Range{-30, -0.1, "m/s²"});
    v("road", road);
    v("hills", hills);
    v("jumps", jumps);
    v("banks", banks);
    v("craters", craters);
    v("surfaces", surfaces);
    v("stretches", stretches);
    v("coins", coins);
    v("fuel", fuel);
    v("checkpoints", checkpoints);
    v("stages", stages);
    v("obstacles", obstacles);
    v("rocks", rocks);
    v("decorations", decorations);
    v("look", look);
    v("spawn", spawn);
  }

  // Index into `surfaces` by name, or -1.
  int SurfaceIndex(std::string_view surfaceName) const;
};

// Parses and checks a world file's text. `fileName` only goes into the message. On failure returns
// nothing and sets `error` to "<file>: field <path>: <reason>".
std::optional<WorldDefinition> ParseWorldDefinition(std::string_view text, const std::string& fileName,
                                                    std::string* error);
// Reads the world file, the coin ladder, the obstacle layouts and the prop colours (coin_values.json,
// obstacles.json and props.json in the same folder).
std::optional<WorldDefinition> LoadWorldDefinition(const std::filesystem::path& file, std::string* error);
std::optional<CoinLadder> LoadCoinLadder(const std::filesystem::path& file, std::string* error);

}  // namespace ridgeline::content

template <>
struct ridgeline::json::Convert<ridgeline::content::RgbColor> {
  using From = std::string;
  static std::string Make(const std::string& text, content::RgbColor& out);
};
template <>
struct ridgeline::json::Convert<ridgeline::content::Span> {
  using From = std::array<float, 2>;
  static std::string Make(const From& pair, content::Span& out);
};
