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

const std::set<std::string> kObstacleKinds{"log", "crate", "barrel", "rock"};
const std::set<std::string> kDecorationKinds{"pine", "broadleaf", "cactus", "mesa", "rock", "boulder"};

std::string Number(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// Blanks out // comments (outside strings) so the files can explain their fields; line breaks stay,
// so parse errors still point at the right place.
std::string StripComments(std::string_view text) {
  std::string out(text);
  bool inString = false;
  for (size_t i = 0; i < out.size(); ++i) {
    char c = out[i];
    if (inString) {
      if (c == '\\')
        ++i;
      else if (c == '"')
        inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '/' && i + 1 < out.size() && out[i + 1] == '/') {
      while (i < out.size() && out[i] != '\n') out[i++] = ' ';
    }
  }
  return out;
}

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

template <typename T>
struct IsStdArray : std::false_type {};
template <typename T, size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};

// Reads a record strictly: every member the record lists must be there with the right type and within
// its limits, and no other member may be (a misspelt name would otherwise silently read as missing).
class StrictReader {
 public:
  bool Failed() const { return !error_.empty(); }
  const std::string& Error() const { return error_; }

  template <typename T>
  void operator()(const char* name, T& field) {
    Member(name, field, nullptr);
  }
  template <typename T>
  void operator()(const char* name, T& field, Limits limits) {
    Member(name, field, &limits);
  }

  template <typename T>
  void ReadRecord(json::Node n, T& record) {
    if (!n.IsObject()) return Fail("expected an object");
    json::Node saved = node_;
    std::vector<std::string> savedSeen = std::move(seen_);
    node_ = n;
    seen_.clear();
    record.Visit(*this);
    if (!Failed()) {
      for (const auto& member : n.MemberNames()) {
        if (std::find(seen_.begin(), seen_.end(), member) == seen_.end()) {
          path_.push_back(member);
          Fail("unknown field");
          path_.pop_back();
          break;
        }
      }
    }
    node_ = saved;
    seen_ = std::move(savedSeen);
  }

 private:
  template <typename T>
  void Member(const char* name, T& field, const Limits* limits) {
    if (Failed()) return;
    seen_.push_back(name);
    path_.push_back(name);
    json::Node m = node_.Member(name);
    if (!m.Exists() || m.IsNull())
      Fail("missing");
    else
      Read(m, field, limits);
    path_.pop_back();
  }

  void CheckLimits(double v, const Limits* limits) {
    if (!limits) return;
    std::string unit = *limits->unit ? std::string(" ") + limits->unit : std::string();
    if (!std::isfinite(v))
      Fail("must be a finite number");
    else if (v < limits->lo)
      Fail(Number(v) + " is below the minimum " + Number(limits->lo) + unit);
    else if (v > limits->hi)
      Fail(Number(v) + " is above the maximum " + Number(limits->hi) + unit);
  }

  template <typename T>
  void Read(json::Node n, T& field, const Limits* limits) {
    if constexpr (std::is_same_v<T, bool>) {
      if (!n.IsBool()) return Fail("expected true or false");
      field = n.GetBool();
    } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
      if (!n.IsInteger()) return Fail("expected a whole number");
      int64_t v = n.GetInt();
      CheckLimits(static_cast<double>(v), limits);
      if (!std::is_enum_v<T> && !limits && (v < INT32_MIN || v > INT32_MAX)) return Fail("out of range");
      field = static_cast<T>(v);
    } else if constexpr (std::is_floating_point_v<T>) {
      if (!n.IsNumber()) return Fail("expected a number");
      CheckLimits(n.GetDouble(), limits);
      field = static_cast<T>(n.GetDouble());
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (!n.IsString()) return Fail("expected a string");
      field = n.GetString();
    } else if constexpr (std::is_same_v<T, RgbColor>) {
      if (!n.IsString() || !ParseColor(n.GetString(), field)) Fail("expected a colour \"#rrggbb\"");
    } else if constexpr (std::is_same_v<T, Span>) {
      if (!n.IsArray() || n.Size() != 2 || !n.At(0).IsNumber() || !n.At(1).IsNumber())
        return Fail("expected [min, max]");
      field = {static_cast<float>(n.At(0).GetDouble()), static_cast<float>(n.At(1).GetDouble())};
      CheckLimits(field.min, limits);
      CheckLimits(field.max, limits);
      if (!Failed() && field.min > field.max)
        Fail("min " + Number(field.min) + " is above max " + Number(field.max));
    } else if constexpr (IsStdArray<T>::value || IsVector<T>::value) {
      if (!n.IsArray()) return Fail("expected an array");
      if constexpr (IsStdArray<T>::value) {
        if (n.Size() != field.size())
          return Fail("expected " + std::to_string(field.size()) + " entries, found " +
                      std::to_string(n.Size()));
      } else {
        field.assign(n.Size(), typename T::value_type{});
      }
      for (size_t i = 0; i < n.Size() && !Failed(); ++i) {
        path_.push_back("[" + std::to_string(i) + "]");
        json::Node e = n.At(i);
        if (e.IsNull())
          Fail("missing");
        else
          Read(e, field[i], limits);
        path_.pop_back();
      }
    } else {
      ReadRecord(n, field);
    }
  }

  void Fail(const std::string& why) {
    if (Failed()) return;
    std::string where;
    for (const auto& p : path_) {
      if (!where.empty() && p[0] != '[') where += '.';
      where += p;
    }
    error_ = "field " + (where.empty() ? std::string("(root)") : where) + ": " + why;
  }

  json::Node node_;
  std::vector<std::string> path_;
  std::vector<std::string> seen_;
  std::string error_;
};

// Rules that involve more than one field. Returns "field <path>: <reason>" or "".
std::string CheckRules(const WorldDefinition& w) {
  auto field = [](const std::string& path, const std::string& why) { return "field " + path + ": " + why; };
  const auto& names = SceneManagement::kWorldNames;
  if (std::find(names.begin(), names.end(), w.name) == names.end())
    return field("name", "\"" + w.name + "\" is not a world (Forest, Desert, Mountains, Moon)");

  if (w.surfaces.empty()) return field("surfaces", "needs at least one surface");
  for (size_t i = 0; i < w.surfaces.size(); ++i) {
    std::string at = "surfaces[" + std::to_string(i) + "]";
    if (w.surfaces[i].name.empty()) return field(at + ".name", "must not be empty");
    if (w.surfaces[i].physicsMaterial.empty()) return field(at + ".physicsMaterial", "must not be empty");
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
  float needed =
      2.0f * (w.road.windAmplitudeM + w.road.widthM * 0.5f + w.road.shoulderM + w.banks.widthM) + 10.0f;
  if (w.banks.terrainWidthM < needed)
    return field("banks.terrainWidthM",
                 "too narrow for the road's winding and banks: needs at least " + Number(needed) + " m");
  if (w.spawn.atM + 5.0f > w.road.startFlatM)
    return field("spawn.atM", "must lie at least 5 m before the end of road.startFlatM");

  if (w.coins.heightM + w.coins.arcHeightM > w.coins.maxReachM)
    return field("coins.arcHeightM",
                 "heightM + arcHeightM is above maxReachM: the top of an arc would be out of reach");
  if (w.coins.chance50 + w.coins.chance100 > 1.0f)
    return field("coins.chance100", "chance50 + chance100 is above 1");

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
  for (size_t i = 0; i < w.obstacles.kinds.size(); ++i)
    if (!kObstacleKinds.count(w.obstacles.kinds[i]))
      return field("obstacles.kinds[" + std::to_string(i) + "]",
                   "unknown kind \"" + w.obstacles.kinds[i] + "\" (log, crate, barrel, rock)");
  for (size_t i = 0; i < w.decorations.size(); ++i)
    if (!kDecorationKinds.count(w.decorations[i].kind))
      return field(
          "decorations[" + std::to_string(i) + "].kind",
          "unknown kind \"" + w.decorations[i].kind + "\" (pine, broadleaf, cactus, mesa, rock, boulder)");

  for (size_t q = 0; q < 3; ++q)
    if (w.look.fogByQuality[q].endM <= w.look.fogByQuality[q].startM)
      return field("look.fogByQuality[" + std::to_string(q) + "].endM", "must be beyond startM");
  return "";
}

}  // namespace

int WorldDefinition::SurfaceIndex(std::string_view surfaceName) const {
  for (size_t i = 0; i < surfaces.size(); ++i)
    if (surfaces[i].name == surfaceName) return static_cast<int>(i);
  return -1;
}

std::optional<WorldDefinition> ParseWorldDefinition(std::string_view text, const std::string& fileName,
                                                    std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<WorldDefinition> {
    if (error) *error = fileName + ": " + why;
    return std::nullopt;
  };
  json::Document doc;
  std::string parseError;
  if (!doc.Parse(StripComments(text), &parseError)) return fail("not JSON: " + parseError);
  WorldDefinition world;
  StrictReader reader;
  reader.ReadRecord(doc.Root(), world);
  if (reader.Failed()) return fail(reader.Error());
  if (std::string rule = CheckRules(world); !rule.empty()) return fail(rule);
  return world;
}

std::optional<WorldDefinition> LoadWorldDefinition(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    if (error) *error = file.string() + ": cannot be read";
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseWorldDefinition(text.str(), file.string(), error);
}

std::filesystem::path WorldFile(const std::filesystem::path& contentDir, const std::string& worldName) {
  std::string file = worldName;
  std::transform(file.begin(), file.end(), file.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return contentDir / "worlds" / (file + ".json");
}

}  // namespace ridgeline::content
