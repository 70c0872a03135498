#pragma once
// The game window: an SDL2 window with an OpenGL ES 3.0 context. Works under X (or Xvfb) and with
// SDL_VIDEODRIVER=offscreen, where there is no display at all.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ridgeline {

// RGBA8 pixels, rows from top to bottom.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

struct WindowSettings {
  std::string title = "Ridgeline";
  int width = 1280, height = 720;
  bool resizable = true;
  bool fullscreen = false;
  bool hidden = false;  // tests and benchmarks
  bool vsync = true;
  int frameCap = 0;  // frames per second; 0 = none (vsync alone paces)
};

class Window {
 public:
  // Creates the window and makes its context current. nullptr with `error` set when it cannot.
  static std::unique_ptr<Window> Create(const WindowSettings& settings, std::string* error = nullptr);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size of the drawable area in pixels.
  int Width() const;
  int Height() const;
  // Pixels per point of the window's size (a page's device pixel ratio; 1 on most desktops).
  float PixelRatio() const;
  void SetSize(int width, int height);
  bool Fullscreen() const { return fullscreen_; }
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!fullscreen_); }
  void SetVsync(bool on);
  // 0 removes the cap. Present() sleeps what is left of the frame's share of a second.
  void SetFrameCap(int framesPerSecond) { frameCap_ = framesPerSecond < 0 ? 0 : framesPerSecond; }
  int FrameCap() const { return frameCap_; }
  // Refresh rate of the current display mode (60 when unknown).
  int RefreshRate() const;

  // Makes this window's context current (only needed with several contexts).
  void MakeCurrent();
  // Shows the back buffer.
  void Present();
  // Writes the back buffer as it is now (call after all drawing, before Present) to a PNG file.
  // False, with the reason in the log, when the file cannot be written.
  bool SaveScreenshot(const std::string& path) const;
  // The back buffer as it is now.
  Image ReadBackBuffer() const;

  // Opaque SDL handles for the platform layer.
  void* NativeWindow() const { return window_; }
  const std::string& VideoDriver() const { return driver_; }
  const std::string& GlVersion() const { return glVersion_; }

 private:
  Window() = default;
  void* window_ = nullptr;   // SDL_Window*
  void* context_ = nullptr;  // SDL_GLContext
  bool fullscreen_ = false;
  int frameCap_ = 0;
  unsigned long long lastPresentTicks_ = 0;
  void* lastFrameFence_ = nullptr;  // GLsync of the frame before the one just presented
  std::string driver_, glVersion_;
};

// Writes RGBA8 pixels (rows from top to bottom) to a PNG file. False when it cannot.
bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba);

}  // namespace ridgeline
