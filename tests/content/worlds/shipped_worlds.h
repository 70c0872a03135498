#pragma once
// The worlds the game ships, found through their index as the game finds them.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "content/worlds/world_index.h"

namespace ridgeline::content {

inline std::filesystem::path ShippedContentDir() {
  return std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src" / "content";
}

inline std::filesystem::path ShippedWorldFile(const std::string& name) {
  std::string error;
  auto file = WorldFile(ShippedContentDir(), name, &error);
  if (!file) ADD_FAILURE() << error;
  return file.value_or(std::filesystem::path());
}

}  // namespace ridgeline::content
