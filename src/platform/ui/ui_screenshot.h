#pragma once
// Reads back what was drawn and saves it as PNG (the script runner's screenshot, gallery reviews).

#include <cstdint>
#include <string>
#include <vector>

namespace ridgeline::ui {

// The current GL framebuffer's pixels, top row first, RGBA8. False without a current context.
bool ReadFramebuffer(int width, int height, std::vector<uint8_t>& rgba);
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error);

}  // namespace ridgeline::ui
