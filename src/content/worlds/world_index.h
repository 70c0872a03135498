#pragma once
// The index of the worlds (worlds/index.json): which data file builds each world scene, in the game's
// world-number order. The numbers and scene names are the game's own (SceneManagement): the index must
// list every one of them, in order, so a saved level always meets its world.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ridgeline::content {

struct WorldIndexEntry {
  int number = 0;
  std::string scene;      // the world's scene name ("Forest")
  std::string file;       // its data file in the worlds folder ("forest.json")
  std::string thumbnail;  // its menu card's picture in worlds/thumbnails ("forest.png")
  template <typename V>
  void Visit(V& v);
};

struct WorldIndex {
  std::vector<WorldIndexEntry> worlds;
  template <typename V>
  void Visit(V& v);
};

// Reads <contentDir>/worlds/index.json. On any problem returns nothing and sets `error` to
// "<file>: field <path>: <reason>".
std::optional<WorldIndex> LoadWorldIndex(const std::filesystem::path& contentDir, std::string* error);
std::optional<WorldIndex> ParseWorldIndex(const std::string& text, const std::string& fileName,
                                          std::string* error);

// Where a world's card picture lives: <contentDir>/worlds/thumbnails/<thumbnail>.
std::filesystem::path ThumbnailFile(const std::filesystem::path& contentDir, const WorldIndexEntry& world);

// The data file of a world scene name, as the index lists it; nothing, and why, when the index cannot
// be read or does not list the name.
std::optional<std::filesystem::path> WorldFile(const std::filesystem::path& contentDir,
                                               const std::string& worldName, std::string* error);

}  // namespace ridgeline::content
