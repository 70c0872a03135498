#pragma once
// The GL framebuffers the renderer draws into before the window's: the scene (plain, or multisampled
// with a colour texture or renderbuffer), the bloom buffer, and the shadow map. Needs a current GL
// context; only the GL renderer's files include this.

#include <GLES3/gl31.h>

namespace ridgeline::gl {

struct Target {
  GLuint fbo = 0, color = 0, depth = 0;
  int width = 0, height = 0, samples = 0;
  bool colorTexture = true;  // a multisampled colour buffer can be a texture too (GLES 3.1)
  void Release();
  // A colour texture (multisampled with `msaa` > 0 and `msaaTexture`, otherwise a multisampled
  // renderbuffer) and optionally a depth renderbuffer. False (and an error in the log) when the
  // driver calls the result incomplete.
  bool Ensure(int w, int h, bool withDepth, int msaa, bool msaaTexture = false);
};

// A square depth texture compared on lookup, drawn into through a framebuffer with no colour.
struct ShadowMap {
  GLuint fbo = 0, depth = 0;
  int size = 0;
  void Release();
  // Rebuilt only when the size changes.
  void Ensure(int size);
};

}  // namespace ridgeline::gl
