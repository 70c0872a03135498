/*
 * Turns worlds/index.json into a checked WorldIndex and resolves a world's scene name to its data
 * file. Both readers hand an empty WorldIndex to the json layer, whose visitor goes through the
 * Visit templates; these bind the fields and state the rules in one pass. The Visit bodies stand
 * ahead of the readers because the header only declares them. WorldFile reads the index again on
 * each call and keeps nothing between calls.
 */
#include "content/worlds/world_index.h"

#include <algorithm>

#include "core/scene_management.h"
#include "platform/json/content_reader.h"

namespace ridgeline::content {

namespace {

constexpr int kWorldCount = static_cast<int>(SceneManagement::kWorldNames.size());

// A file name that stays in its folder: no separators, no way up, ending in `ext`.
bool PlainFileName(const std::string& f, const std::string& ext) {
  // The length test comes first: it rules out a bare extension and keeps the offset for compare
  // from wrapping below zero. For "forest.json" and ".json" the compare starts at 11 - 5 = 6.
  return f.size() > ext.size() && f.find_first_of("/\\") == std::string::npos &&
         f.compare(f.size() - ext.size(), ext.size(), ext) == 0 && f[0] != '.';
}

}  // namespace

template <typename V>
void WorldIndexEntry::Visit(V& v) {
  v("number", number, json::Range{0, kWorldCount - 1, ""});
  v("scene", scene);
  v("file", file);
  v("thumbnail", thumbnail);
  v.Rule(scene == SceneManagement::kWorldNames[static_cast<size_t>(number)], "scene",
         "world " + std::to_string(number) + " is \"" +
             SceneManagement::kWorldNames[static_cast<size_t>(number)] + "\"");
  v.Rule(PlainFileName(file, ".json"), "file", "expected a .json file name in the worlds folder");
  v.Rule(PlainFileName(thumbnail, ".png"), "thumbnail", "expected a .png file name in the thumbnails folder");
}

template <typename V>
void WorldIndex::Visit(V& v) {
  v("worlds", worlds, json::Count{static_cast<size_t>(kWorldCount), static_cast<size_t>(kWorldCount)});
  for (size_t i = 0; i < worlds.size(); ++i) {
    std::string at = "worlds[" + std::to_string(i) + "]";
    v.Rule(worlds[i].number == static_cast<int>(i), (at + ".number").c_str(),
           "expected " + std::to_string(i) + ": the worlds are listed by number");
    // Looking only at earlier entries reports a pair once, at the later one: if entries 1 and 3
    // share a file, the path is worlds[3].file. Thumbnails may repeat.
    for (size_t j = 0; j < i; ++j)
      v.Rule(worlds[j].file != worlds[i].file, (at + ".file").c_str(),
             "\"" + worlds[i].file + "\" is listed twice");
  }
}

std::optional<WorldIndex> ParseWorldIndex(const std::string& text, const std::string& fileName,
                                          std::string* error) {
  WorldIndex index;
  if (!json::ReadContent(text, fileName, index, error)) return std::nullopt;
  return index;
}

std::optional<WorldIndex> LoadWorldIndex(const std::filesystem::path& contentDir, std::string* error) {
  WorldIndex index;
  if (!json::LoadContent(contentDir / "worlds" / "index.json", index, error)) return std::nullopt;
  return index;
}

std::optional<std::filesystem::path> WorldFile(const std::filesystem::path& contentDir,
                                               const std::string& worldName, std::string* error) {
  auto index = LoadWorldIndex(contentDir, error);
  if (!index) return std::nullopt;
  for (const WorldIndexEntry& w : index->worlds)
    if (w.scene == worldName) return contentDir / "worlds" / w.file;
  // A failed load has already returned above with its own reason, so only an unlisted name is
  // worded here. The match is exact, case included.
  if (error) *error = (contentDir / "worlds" / "index.json").string() + ": no world \"" + worldName + "\"";
  return std::nullopt;
}

std::filesystem::path ThumbnailFile(const std::filesystem::path& contentDir, const WorldIndexEntry& world) {
  return contentDir / "worlds" / "thumbnails" / world.thumbnail;
}

}  // namespace ridgeline::content
