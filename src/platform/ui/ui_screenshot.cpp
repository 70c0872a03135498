/*
 * Copies the pixels of the current framebuffer into memory and writes such a buffer to a PNG file;
 * the two steps share just the layout of tightly packed RGBA bytes, top row first.
 */
#include "platform/ui/ui_screenshot.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <png.h>

#include <cstdio>
#include <cstring>

namespace ridgeline::ui {

bool ReadFramebuffer(int width, int height, std::vector<uint8_t>& rgba) {
  if (!SDL_GL_GetCurrentContext() || width <= 0 || height <= 0) return false;
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  // Rows are packed without padding, as the flip below and WritePng assume.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows start at the bottom.
  size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> tmp(row);
  // Swaps rows from both ends towards the middle; with an odd height the middle row stays where it
  // is.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = &rgba[y * row];
    uint8_t* b = &rgba[(height - 1 - y) * row];
    std::memcpy(tmp.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, tmp.data(), row);
  }
  return glGetError() == GL_NO_ERROR;
}

bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba,
              std::string& error) {
  // Checked before the file is opened, so a short buffer leaves an existing file untouched.
  if (rgba.size() < static_cast<size_t>(width) * height * 4) {
    error = "fewer pixels than the image size";
    return false;
  }
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so a failure in any later png call also
  // lands in this cleanup. The null tests come first because png_jmpbuf needs a valid png.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    error = "libpng failed writing " + path;
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(&rgba[static_cast<size_t>(y) * width * 4]));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

}  // namespace ridgeline::ui
