/*
 * Opens a hidden SDL window with a GL ES 3.0 context and makes it current for the lifetime of the
 * object. Construction stops at the first step that fails and keeps SDL's message, so callers must
 * check Ok() before drawing.
 */
#pragma once
// An offscreen GL ES 3 context for drawing tests (SDL's offscreen driver, no display needed).

#include <SDL.h>

#include <string>

namespace ridgeline::ui::testing {

class GlTestContext {
 public:
  GlTestContext(int width, int height) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      error_ = SDL_GetError();
      return;
    }
    // These settings are read when the window and context are created, so they have to come first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    window_ = SDL_CreateWindow("ui-test", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window_) {
      error_ = SDL_GetError();
      return;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
      error_ = SDL_GetError();
      return;
    }
    SDL_GL_MakeCurrent(window_, context_);
  }
  ~GlTestContext() {
    // The context goes before the window it was made for.
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
  bool Ok() const { return context_ != nullptr; }
  const std::string& Error() const { return error_; }

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  std::string error_;
};

}  // namespace ridgeline::ui::testing
