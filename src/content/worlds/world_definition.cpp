/*
 * Turns world files into checked WorldDefinition values. The JSON reader fills the structs through
 * their Visit methods, then CheckRules tests what spans several fields. ParseWorldDefinition stops
 * there, while LoadWorldDefinition goes on to read the companion files from the same folder and
 * checks them against the world. The first failure ends the load with one message and no world.
 * The Convert functions at the end translate colours and ranges from their written form.
 */
#include "content/worlds/world_definition.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <type_traits>

#include "core/scene_management.h"
#include "platform/json/json.h"

namespace ridgeline::content {

namespace {

// CheckRules spells this list out again in its error text, so a new kind has to be added in both
// places.
const std::set<std::string> kDecorationKinds{"pine", "broadleaf", "cactus", "mesa", "rock", "boulder"};

// Stream formatting keeps messages short: 250 prints as "250", where std::to_string would give
// "250.000000".
std::string Number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Accepts exactly '#' and six hex digits in either case, and leaves `out` untouched on failure.
// "#ff8000" gives 1, 128/255 (about 0.502) and 0.
bool ParseColor(const std::string& s, RgbColor& out) {
  if (s.size() != 7 || s[0] != '#') return false;
  unsigned value = 0;
  for (size_t i = 1; i < 7; ++i) {
    int c = std::tolower(static_cast<unsigned char>(s[i]));
    if (!std::isxdigit(c)) return false;
    value = value * 16 + static_cast<unsigned>(std::isdigit(c) ? c - '0' : c - 'a' + 10);
  }
  out = {((value >> 16) & 255) / 255.0f, ((value >> 8) & 255) / 255.0f, (value & 255) / 255.0f};
  return true;
}

// Rules that involve more than one field. Returns "field <path>: <reason>" or "".
std::string CheckRules(const WorldDefinition& w) {
  // The file name is left out here; both callers put it in front.
  auto field = [](const std::string& path, const std::string& why) { return "field " + path + ": " + why; };
  const auto& names = SceneManagement::kWorldNames;
  if (std::find(names.begin(), names.end(), w.name) == names.end())
    return field("name", "\"" + w.name + "\" is not a world (Forest, Desert, Mountains, Moon)");

  if (w.surfaces.empty()) return field("surfaces", "needs at least one surface");
  for (size_t i = 0; i < w.surfaces.size(); ++i) {
    std::string at = "surfaces[" + std::to_string(i) + "]";
    if (w.surfaces[i].name.empty()) return field(at + ".name", "must not be empty");
    if (w.surfaces[i].physicsMaterial.empty()) return field(at + ".physicsMaterial", "must not be empty");
    // Comparing only with earlier entries reports the later of two equal names. Names must be
    // unique because SurfaceIndex returns the first match, so a second surface of that name could
    // not be reached.
    for (size_t j = 0; j < i; ++j)
      if (w.surfaces[j].name == w.surfaces[i].name)
        return field(at + ".name", "\"" + w.surfaces[i].name + "\" is used twice");
  }
  if (w.stretches.surfaces.empty()) return field("stretches.surfaces", "needs at least one surface");
  for (size_t i = 0; i < w.stretches.surfaces.size(); ++i)
    if (w.SurfaceIndex(w.stretches.surfaces[i]) < 0)
      return field("stretches.surfaces[" + std::to_string(i) + "]",
                   "no surface named \"" + w.stretches.surfaces[i] + "\"");
  if (!w.stretches.highSurface.empty() && w.SurfaceIndex(w.stretches.highSurface) < 0)
    return field("stretches.highSurface", "no surface named \"" + w.stretches.highSurface + "\"");

  if (w.hills.slopeEnd < w.hills.slopeStart)
    return field("hills.slopeEnd", "must not be below slopeStart: the hills grow steeper along the road");
  if (w.jumps.heightEndM < w.jumps.heightStartM)
    return field("jumps.heightEndM", "must not be below heightStartM: the jumps grow along the road");
  // Half the strip must hold the full sideways swing, half the road, one shoulder and one bank; 10
  // m are added to the total. The default values need 2 * (10 + 4.5 + 3 + 18) + 10 = 81 m, well
  // within the default 140.
  float needed =
      2.0f * (w.road.windAmplitudeM + w.road.widthM * 0.5f + w.road.shoulderM + w.banks.widthM) + 10.0f;
  if (w.banks.terrainWidthM < needed)
    return field("banks.terrainWidthM",
                 "too narrow for the road's winding and banks: needs at least " + Number(needed) + " m");
  if (w.spawn.atM + 5.0f > w.road.startFlatM)
    return field("spawn.atM", "must lie at least 5 m before the end of road.startFlatM");

  // The top coin of an arc floats at the sum of both heights: by default 1 + 1.8 = 2.8 m, under
  // the 3.5 m reach.
  if (w.coins.heightM + w.coins.arcHeightM > w.coins.maxReachM)
    return field("coins.arcHeightM",
                 "heightM + arcHeightM is above maxReachM: the top of an arc would be out of reach");
  if (w.coins.edgeMarginM >= w.road.widthM * 0.5f)
    return field("coins.edgeMarginM", "must be under half the road's width: no room is left across it");
  // The two chances are shares of the same groups; what they leave over falls to the ladder's
  // first step.
  if (w.coins.chance50 + w.coins.chance100 > 1.0f)
    return field("coins.chance100", "chance50 + chance100 is above 1");

  // With the defaults a tank reaches 100 / 1.6 * 10 = 625 m, and the 0.85 reserve cuts that to
  // 531.25 m. Gaps of 250, 280 and 500 m pass, while 540 m would fail. The message rounds the
  // limit down so that it never quotes more than is allowed.
  float reach = w.fuel.ReachM() * w.fuel.reserve;
  const std::pair<const char*, float> gaps[] = {{"fuel.firstAtM", w.fuel.firstAtM},
                                                {"fuel.spacingStartM", w.fuel.spacingStartM},
                                                {"fuel.spacingEndM", w.fuel.spacingEndM}};
  for (const auto& [path, gap] : gaps)
    if (gap > reach)
      return field(path,
                   Number(gap) + " m is beyond the " + Number(std::floor(reach)) +
                       " m a full tank reaches with the reserve (tankFuel / burnPer10M * 10 * reserve)");

  if (w.stages.rewards.empty()) return field("stages.rewards", "needs at least one reward");
  for (size_t i = 0; i < w.stages.rewards.size(); ++i)
    if (w.stages.rewards[i] > 0 && w.stages.rewards[i] < 8)
      return field("stages.rewards[" + std::to_string(i) + "]",
                   "a reward of 1 to 7 coins cannot be counted up on the banner: use 0 or at least 8");

  if (w.obstacles.kinds.empty()) return field("obstacles.kinds", "needs at least one kind");
  // This only tests the name against the known models; whether obstacles.json has a piece for it
  // is checked in LoadWorldDefinition, once that file is read.
  for (size_t i = 0; i < w.obstacles.kinds.size(); ++i)
    if (std::find(kObstacleModels.begin(), kObstacleModels.end(), w.obstacles.kinds[i]) ==
        kObstacleModels.end())
      return field("obstacles.kinds[" + std::to_string(i) + "]",
                   "unknown kind \"" + w.obstacles.kinds[i] + "\" (log, crate, barrel, rock)");
  for (size_t i = 0; i < w.decorations.size(); ++i)
    if (!kDecorationKinds.count(w.decorations[i].kind))
      return field(
          "decorations[" + std::to_string(i) + "].kind",
          "unknown kind \"" + w.decorations[i].kind + "\" (pine, broadleaf, cactus, mesa, rock, boulder)");

  // Equal distances are rejected too, and the rule holds even for a world with fog switched off.
  for (size_t q = 0; q < 3; ++q)
    if (w.look.fogByQuality[q].endM <= w.look.fogByQuality[q].startM)
      return field("look.fogByQuality[" + std::to_string(q) + "].endM", "must be beyond startM");
  return "";
}

}  // namespace

// A linear search that compares names exactly, including case. Callers must test for -1 before
// using the result as an index.
int WorldDefinition::SurfaceIndex(std::string_view surfaceName) const {
  for (size_t i = 0; i < surfaces.size(); ++i)
    if (surfaces[i].name == surfaceName) return static_cast<int>(i);
  return -1;
}

// Works from text alone, so the coin ladder, obstacle layouts and prop colours keep their default
// values in the result; use LoadWorldDefinition for a complete world.
std::optional<WorldDefinition> ParseWorldDefinition(std::string_view text, const std::string& fileName,
                                                    std::string* error) {
  WorldDefinition world;
  if (!json::ReadContent(text, fileName, world, error)) return std::nullopt;
  if (std::string rule = CheckRules(world); !rule.empty()) {
    if (error) *error = fileName + ": " + rule;
    return std::nullopt;
  }
  return world;
}

std::optional<WorldDefinition> LoadWorldDefinition(const std::filesystem::path& file, std::string* error) {
  WorldDefinition world;
  if (!json::LoadContent(file, world, error)) return std::nullopt;
  // The world's own rules come before the companion files are opened, so a mistake in the world
  // file is reported ahead of one in those.
  if (std::string rule = CheckRules(world); !rule.empty()) {
    if (error) *error = file.string() + ": " + rule;
    return std::nullopt;
  }
  auto ladder = LoadCoinLadder(file.parent_path() / "coin_values.json", error);
  if (!ladder) return std::nullopt;
  world.coinLadder = std::move(*ladder);
  const auto obstaclesFile = file.parent_path() / "obstacles.json";
  if (!json::LoadContent(obstaclesFile, world.obstacleLayouts, error)) return std::nullopt;
  // A kind can be a known model and still have no piece in the layouts. The message names the
  // world file, since that is where the kind was asked for.
  for (size_t i = 0; i < world.obstacles.kinds.size(); ++i)
    if (!world.obstacleLayouts.Piece(world.obstacles.kinds[i])) {
      if (error)
        *error = file.string() + ": field obstacles.kinds[" + std::to_string(i) + "]: no piece \"" +
                 world.obstacles.kinds[i] + "\" in " + obstaclesFile.filename().string();
      return std::nullopt;
    }
  // Needs the layouts loaded and the world's fields already checked, so it has to stay after both.
  // Its message names the obstacles file instead of the world file.
  if (std::string pass = CheckPasses(world.obstacleLayouts, world); !pass.empty()) {
    if (error) *error = obstaclesFile.string() + ": " + pass;
    return std::nullopt;
  }
  if (!json::LoadContent(file.parent_path() / "props.json", world.propLooks, error)) return std::nullopt;
  return world;
}

// Needs no world file, so the ladder can be read on its own. The step count and the rising order
// of values are checked in CoinLadder::Visit, which is why no rule check follows the load.
std::optional<CoinLadder> LoadCoinLadder(const std::filesystem::path& file, std::string* error) {
  CoinLadder ladder;
  if (!json::LoadContent(file, ladder, error)) return std::nullopt;
  return ladder;
}

}  // namespace ridgeline::content

namespace ridgeline::json {

// An empty string means success; other text is the reason for the failure.
std::string Convert<content::RgbColor>::Make(const std::string& text, content::RgbColor& out) {
  return content::ParseColor(text, out) ? "" : "expected a colour \"#rrggbb\"";
}

// Equal ends are allowed, so [5, 5] fixes a value, while [9, 4] is refused and leaves `out` as it
// was.
std::string Convert<content::Span>::Make(const From& pair, content::Span& out) {
  if (pair[0] > pair[1]) return "min " + detail::Number(pair[0]) + " is above max " + detail::Number(pair[1]);
  out = {pair[0], pair[1]};
  return "";
}

}  // namespace ridgeline::json
