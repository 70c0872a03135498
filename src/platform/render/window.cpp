/*
 * Opens an SDL window with an OpenGL ES 3.0 context, paces its frames and turns the back buffer
 * into images or PNG files. Create() is the way in: it starts SDL video, builds the window and
 * then the context, and hands both to a Window whose destructor releases them. Drawing ends with
 * Present(), which swaps, keeps the CPU from running ahead of the GPU and applies the frame cap.
 * Screenshots go from ReadBackBuffer() to WritePng() and have to be taken before Present(), since
 * a swap leaves the back buffer undefined.
 */
#include "platform/render/window.h"

#include <GLES3/gl3.h>
#include <SDL.h>
#include <png.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/base/log.h"

namespace ridgeline {

namespace {
// Starts SDL's video subsystem once; a second window finds it running. The driver variable has to
// be set before the init call, which reads it to pick a driver. The last argument 0 of setenv
// leaves an existing value alone.
bool EnsureVideo(std::string* error) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
#ifndef __EMSCRIPTEN__
  // Without a display, fall back to the offscreen driver rather than failing (and keep libwayland quiet).
  if (!getenv("SDL_VIDEODRIVER") && !getenv("DISPLAY") && !getenv("WAYLAND_DISPLAY"))
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
#else
  // Only the frame loop suspends between frames; a suspending SDL_Delay deep in a frame would not resume.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (error) *error = std::string("SDL video: ") + SDL_GetError();
    return false;
  }
  return true;
}
}  // namespace

std::unique_ptr<Window> Window::Create(const WindowSettings& settings, std::string* error) {
  if (settings.width <= 0 || settings.height <= 0) {
    if (error) *error = "window size must be positive";
    return nullptr;
  }
  if (!EnsureVideo(error)) return nullptr;
  // SDL reads these attributes when it creates the window and context, so they have to be set
  // before both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (settings.hidden) flags |= SDL_WINDOW_HIDDEN;
  if (settings.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int width = settings.width, height = settings.height;
#ifdef __EMSCRIPTEN__
  // The page sizes the canvas (the whole window); SDL follows it at the device's pixel ratio.
  flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  double cssWidth = 0, cssHeight = 0;
  // Sizes below 1 are refused because the casts would cut them to 0. Without a usable canvas size,
  // the size from the settings stays.
  if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) == EMSCRIPTEN_RESULT_SUCCESS &&
      cssWidth >= 1 && cssHeight >= 1) {
    width = static_cast<int>(cssWidth);
    height = static_cast<int>(cssHeight);
  }
#endif
  SDL_Window* sdlWindow = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                           SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!sdlWindow) {
    if (error) *error = std::string("SDL window: ") + SDL_GetError();
    return nullptr;
  }
  SDL_GLContext context = SDL_GL_CreateContext(sdlWindow);
  // No Window owns the handles yet, so the SDL window has to be destroyed by hand here. From the
  // next step on, the destructor does it.
  if (!context) {
    if (error) *error = std::string("OpenGL ES 3.0 context: ") + SDL_GetError();
    SDL_DestroyWindow(sdlWindow);
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  w->window_ = sdlWindow;
  w->context_ = context;
  w->fullscreen_ = settings.fullscreen;
  w->frameCap_ = settings.frameCap > 0 ? settings.frameCap : 0;
  w->driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // Needs a current context; SDL_GL_CreateContext has just made this one current. SetVsync() below
  // depends on that too.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  w->glVersion_ = version ? version : "";
  w->SetVsync(settings.vsync);
  log::Info("window ", w->Width(), "x", w->Height(), " on ", w->driver_, ", ", w->glVersion_);
  return w;
}

// The order matters: the fence belongs to the context and the context draws to the window, so they
// go in reverse order of creation. The null checks cover a window that has never presented.
Window::~Window() {
  if (lastFrameFence_) glDeleteSync(static_cast<GLsync>(lastFrameFence_));
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
}

int Window::Width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return w;
}

int Window::Height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(static_cast<SDL_Window*>(window_), &w, &h);
  return h;
}

float Window::PixelRatio() const {
  int points = 0, h = 0;
  SDL_GetWindowSize(static_cast<SDL_Window*>(window_), &points, &h);
  // A drawable 2560 pixels wide in a window of 1280 points gives 2. The result never falls below
  // 1, even for a window that reports no width.
  return points > 0 ? std::max(1.0f, static_cast<float>(Width()) / static_cast<float>(points)) : 1.0f;
}

void Window::SetSize(int width, int height) {
  if (width > 0 && height > 0) SDL_SetWindowSize(static_cast<SDL_Window*>(window_), width, height);
}

// The flag changes only after SDL has accepted the switch, so after a failure ToggleFullscreen()
// tries the same direction again.
void Window::SetFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(static_cast<SDL_Window*>(window_), on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0)
    fullscreen_ = on;
  else
    log::Warning("full screen switch failed: ", SDL_GetError());
}

void Window::SetVsync(bool on) {
  // Adaptive sync first where the driver has it; the offscreen driver has neither and that is fine.
  if (on && SDL_GL_SetSwapInterval(-1) == 0) return;
  // Reached when vsync is being turned off or when adaptive sync (-1) was refused. The result is
  // ignored, so a driver without either simply runs unsynchronised.
  SDL_GL_SetSwapInterval(on ? 1 : 0);
}

// SDL reports a rate of 0 when it does not know it, so that case falls back to 60, as a failed
// display query does.
int Window::RefreshRate() const {
  SDL_DisplayMode mode;
  int display = SDL_GetWindowDisplayIndex(static_cast<SDL_Window*>(window_));
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
    return mode.refresh_rate;
  return 60;
}

void Window::MakeCurrent() {
  SDL_GL_MakeCurrent(static_cast<SDL_Window*>(window_), static_cast<SDL_GLContext>(context_));
}

void Window::Present() {
  SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
#ifdef __EMSCRIPTEN__
  // The browser shows the frame when the frame callback returns and paces the next one itself;
  // WebGL allows no waiting on the GPU.
  return;
#endif
  // A swap that never blocks (the offscreen driver, some compositors) let the game queue hundreds of
  // frames ahead of the rasterizer: its clock ran on queued frames, then one call stalled for seconds.
  // Staying at most one frame ahead keeps the frame time honest.
  if (lastFrameFence_) {
    // The timeout is in nanoseconds, so a stuck GPU holds the game for at most two seconds here.
    // The flush bit makes sure the fence itself has been sent; otherwise the wait could run to its
    // limit.
    glClientWaitSync(static_cast<GLsync>(lastFrameFence_), GL_SYNC_FLUSH_COMMANDS_BIT, 2'000'000'000);
    glDeleteSync(static_cast<GLsync>(lastFrameFence_));
  }
  // Marks the end of the frame just swapped; the next Present() waits on it.
  lastFrameFence_ = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
  if (frameCap_ > 0) {
    Uint64 freq = SDL_GetPerformanceFrequency();
    // Ticks per frame. With a clock of 1,000,000,000 ticks a second and a cap of 60 this is
    // 16,666,666. If 10,000,000 have passed, the remaining 6,666,666 become a 6 ms sleep, rounded
    // down, and the loop spins through the last 0.67 ms.
    Uint64 frame = freq / static_cast<Uint64>(frameCap_);
    Uint64 now = SDL_GetPerformanceCounter();
    if (lastPresentTicks_ != 0 && now - lastPresentTicks_ < frame) {
      Uint64 waitMs = (frame - (now - lastPresentTicks_)) * 1000 / freq;
      if (waitMs > 0) SDL_Delay(static_cast<Uint32>(waitMs));
      // Busy-wait the last fraction of a millisecond so the cap is exact.
      while (SDL_GetPerformanceCounter() - lastPresentTicks_ < frame) {
      }
    }
    // Taken after the wait, so a late frame starts a fresh interval and later frames do not rush
    // to catch up. Zero means nothing has been presented yet.
    lastPresentTicks_ = SDL_GetPerformanceCounter();
  }
}

// Leaves framebuffer 0 bound and the pack alignment at 1, so drawing into another target has to
// bind it again.
Image Window::ReadBackBuffer() const {
  Image img;
  img.width = Width();
  img.height = Height();
  std::vector<uint8_t> pixels(static_cast<size_t>(img.width) * img.height * 4);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, img.width, img.height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows run bottom-up.
  img.rgba.resize(pixels.size());
  size_t row = static_cast<size_t>(img.width) * 4;
  for (int y = 0; y < img.height; ++y)
    std::copy_n(&pixels[static_cast<size_t>(img.height - 1 - y) * row], row,
                &img.rgba[static_cast<size_t>(y) * row]);
  // Blending can leave alpha below 255 in the back buffer, which would make the saved picture
  // partly transparent.
  for (size_t i = 3; i < img.rgba.size(); i += 4) img.rgba[i] = 255;
  return img;
}

bool Window::SaveScreenshot(const std::string& path) const {
  Image img = ReadBackBuffer();
  if (!WritePng(path, img.width, img.height, img.rgba.data())) return false;
  log::Info("screenshot ", path, " (", img.width, "x", img.height, ")");
  return true;
}

bool WritePng(const std::string& path, int width, int height, const unsigned char* rgba) {
  FILE* file = fopen(path.c_str(), "wb");
  if (!file) {
    log::Error("cannot write PNG ", path);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // libpng reports errors by jumping back to this setjmp, so a failure in one of the write calls
  // below lands in this branch and cleans up. The null tests come first because png_jmpbuf needs a
  // valid png.
  if (!png || !info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    fclose(file);
    log::Error("PNG encoding failed for ", path);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A low zlib level (the scale runs to 9) trades a larger file for a quicker write.
  png_set_compression_level(png, 3);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y)
    png_write_row(png, const_cast<png_bytep>(rgba + static_cast<size_t>(y) * width * 4));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a full disk may show up only here.
  bool ok = fclose(file) == 0;
  if (!ok) log::Error("cannot finish PNG ", path);
  return ok;
}

}  // namespace ridgeline
