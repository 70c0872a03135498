/*
 * Parses the advert file into HouseAdverts and gives nothing at the first fault, so a caller gets
 * a fully checked list or none. The helpers write their reason into the one `why` string and
 * return false, and `fail` in LoadHouseAdverts puts the file path in front of it. The checks go
 * from the outside in: file, JSON, root fields, times, then each advert in turn.
 */
#include "content/adverts/house_adverts.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "core/scene_management.h"
#include "platform/json/json.h"

namespace ridgeline::content {

namespace {

// Every member must be one the file may hold.
bool OnlyKnown(const json::Node& n, const std::vector<std::string>& known, const std::string& where,
               std::string* why) {
  for (const auto& m : n.MemberNames()) {
    if (m == "//") continue;  // comments
    if (std::find(known.begin(), known.end(), m) == known.end()) {
      *why = where + m + ": unknown field";
      return false;
    }
  }
  return true;
}

// 1 and 60 themselves pass. `out` is written only on success.
bool Seconds(const json::Node& root, const char* name, float& out, std::string* why) {
  json::Node n = root.Member(name);
  if (!n.Exists()) {
    *why = std::string(name) + ": missing";
    return false;
  }
  if (!n.IsNumber() || n.GetDouble() < 1 || n.GetDouble() > 60) {
    *why = std::string(name) + ": must be a number of seconds from 1 to 60";
    return false;
  }
  out = static_cast<float>(n.GetDouble());
  return true;
}

bool Text(const json::Node& o, const char* name, const std::string& where, std::string& out,
          std::string* why) {
  // A wrong type and an empty string share one message.
  json::Node n = o.Member(name);
  if (!n.IsString() || n.GetString().empty()) {
    *why = where + name + ": must be a non-empty text";
    return false;
  }
  out = n.GetString();
  return true;
}

}  // namespace

std::optional<HouseAdverts> LoadHouseAdverts(const std::filesystem::path& file, std::string* error) {
  std::string why;
  // Holds `why` by reference, so the reason must be set before each call.
  auto fail = [&]() -> std::optional<HouseAdverts> {
    if (error) *error = file.string() + ": " + why;
    return std::nullopt;
  };
  std::ifstream in(file);
  if (!in) {
    why = "cannot be read";
    return fail();
  }
  std::stringstream text;
  text << in.rdbuf();
  json::Document doc;
  if (!doc.Parse(text.str(), &why)) return fail();
  json::Node root = doc.Root();
  if (!root.IsObject()) {
    why = "must be an object";
    return fail();
  }
  // The empty prefix makes a root field appear under its bare name in the message.
  if (!OnlyKnown(root, {"interstitialSeconds", "rewardedSeconds", "adverts"}, "", &why)) return fail();
  HouseAdverts out;
  if (!Seconds(root, "interstitialSeconds", out.interstitialSeconds, &why) ||
      !Seconds(root, "rewardedSeconds", out.rewardedSeconds, &why))
    return fail();
  json::Node list = root.Member("adverts");
  if (!list.IsArray() || list.Size() == 0) {
    why = "adverts: must be a list of at least one advert";
    return fail();
  }
  for (size_t i = 0; i < list.Size(); ++i) {
    json::Node a = list.At(i);
    // The closing dot lets the helpers append the field name directly: "adverts[2]." and "title"
    // give "adverts[2].title".
    std::string where = "adverts[" + std::to_string(i) + "].";
    if (!a.IsObject()) {
      why = "adverts[" + std::to_string(i) + "]: must be an object";
      return fail();
    }
    if (!OnlyKnown(a, {"world", "vehicle", "title", "tagline"}, where, &why)) return fail();
    HouseAdvert h;
    if (!Text(a, "world", where, h.world, &why) || !Text(a, "vehicle", where, h.vehicle, &why) ||
        !Text(a, "title", where, h.title, &why) || !Text(a, "tagline", where, h.tagline, &why))
      return fail();
    // A negative index marks an unknown name, so a misspelt world stops the load here.
    if (SceneManagement::WorldIndex(h.world) < 0) {
      why = where + "world: \"" + h.world + "\" is not a world (Forest, Desert, Mountains, Moon)";
      return fail();
    }
    out.adverts.push_back(std::move(h));
  }
  return out;
}

}  // namespace ridgeline::content
