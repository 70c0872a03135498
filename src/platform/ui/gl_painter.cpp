/*
 * Uploads changed atlas rows and new image textures, then draws a DrawList with one shader program
 * and one vertex layout. Init builds the program, buffers and attribute bindings and has to
 * succeed, with a context current, before the first Draw. Each Draw sends the list's vertices and
 * indices afresh and issues one indexed call per non-empty command, switching texture and scissor
 * between them. The fragment shader derives rounded corners, soft edges and outlines from values
 * carried by the vertices, so different shapes can share a command.
 */
#include "platform/ui/gl_painter.h"

#include <GLES3/gl3.h>
#include <SDL.h>

#include <algorithm>
#include <cstddef>

#include "platform/render/gl_program.h"

namespace ridgeline::ui {
namespace {

// Maps window pixels with y down to clip space with y up. In an 800x600 viewport, (400, 0) becomes
// (0, -1) and is flipped to (0, 1), the top centre. Half size and parameters are flat, so the
// vertices of a triangle must agree on them.
const char* kVertex = R"(#version 300 es
uniform vec2 uViewport;
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aHalf;
layout(location = 5) in vec4 aParams;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
flat out vec2 vHalf;
flat out vec4 vParams;
void main() {
  vec2 ndc = aPos / uViewport * 2.0 - 1.0;
  gl_Position = vec4(ndc.x, -ndc.y, 0.0, 1.0);
  vUv = aUv;
  vColor = aColor;
  vLocal = aLocal;
  vHalf = aHalf;
  vParams = aParams;
}
)";

// The parameters are radius, feather, stroke and mode. Mode 0 multiplies by the texture, 1 takes
// alpha from its red channel, 2 uses the plain colour, and 10 more means greyed. A negative radius
// skips the distance test. Otherwise roundBox is negative inside and zero on the edge: half size
// (50, 20) and radius 5 at point (50, 0) give 5 - 5 = 0, so half coverage. A stroke keeps only the
// band from the edge inward to that depth.
const char* kFragment = R"(#version 300 es
precision highp float;
uniform sampler2D uTex;
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec4 vParams;
out vec4 fragColor;
float roundBox(vec2 p, vec2 b, float r) {
  vec2 q = abs(p) - b + r;
  return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
}
void main() {
  vec4 c = vColor;
  float mode = vParams.w;
  bool grey = mode > 9.5;
  if (grey) mode -= 10.0;
  if (mode < 0.5) c *= texture(uTex, vUv);
  else if (mode < 1.5) c.a *= texture(uTex, vUv).r;
  if (grey) c.rgb = mix(c.rgb, vec3(dot(c.rgb, vec3(0.3, 0.59, 0.11))), 0.8);
  if (vParams.x >= 0.0) {
    float d = roundBox(vLocal, vHalf, vParams.x);
    float f = max(vParams.y, 0.5 * max(fwidth(d), 1e-4));
    float a = 1.0 - smoothstep(-f, f, d);
    if (vParams.z > 0.0) a *= smoothstep(-f, f, d + vParams.z);
    c.a *= a;
  }
  if (c.a <= 0.0) discard;
  fragColor = c;
}
)";

}  // namespace

GlPainter::~GlPainter() {
  // With the window's context already gone there is nothing left to free.
  if (!SDL_GL_GetCurrentContext()) return;
  // Objects are deleted one by one if their id is set, so a painter whose Init failed halfway can
  // be destroyed too.
  if (program_) glDeleteProgram(program_);
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (ibo_) glDeleteBuffers(1, &ibo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  if (atlasTex_) glDeleteTextures(1, &atlasTex_);
  if (!textures_.empty()) glDeleteTextures(static_cast<GLsizei>(textures_.size()), textures_.data());
}

bool GlPainter::Init() {
  program_ = LinkGlProgram(kVertex, kFragment, &error_);
  if (!program_) return false;
  viewportLoc_ = glGetUniformLocation(program_, "uViewport");
  texLoc_ = glGetUniformLocation(program_, "uTex");
  glGenVertexArrays(1, &vao_);
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // The vertex array records the attribute layout, the vertex buffer behind each attribute and the
  // index buffer, so it has to be bound before the calls that follow.
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  const GLsizei stride = sizeof(UiVertex);
  auto at = [](size_t off) { return reinterpret_cast<const void*>(off); };
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  // Colour is packed into four bytes; the normalise flag turns 0..255 into 0..1 for the shader.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(UiVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, lx)));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 2, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, hx)));
  glEnableVertexAttribArray(5);
  // Reads four floats starting at radius, so radius, feather, stroke and mode must stay adjacent
  // and in that order in UiVertex.
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(UiVertex, radius)));
  glBindVertexArray(0);
  glGenTextures(1, &atlasTex_);
  return glGetError() == GL_NO_ERROR || (error_ = "GL error while setting up", false);
}

void GlPainter::Draw(const DrawList& list, GlyphAtlas& atlas,
                     const std::vector<UiSystem::TextureData>& textures, int width, int height) {
  // Atlas rows are one byte per pixel with no padding; the default alignment of 4 would misread
  // widths not divisible by four.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTex_);
  // Zero means nothing was uploaded yet, as the atlas' own count starts above it. The first Draw
  // allocates the texture's storage, and later ones replace rows in it.
  if (atlasGeneration_ == 0) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.Size(), atlas.Size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.Pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    atlasGeneration_ = atlas.Generation();
    atlas.MarkUploaded();
  } else if (atlas.Dirty()) {
    // Whole rows are sent, so the source pointer only has to skip to the first one. A dirty range
    // of 10 to 22 uploads 12 rows from row 10.
    int top = atlas.DirtyTop(), rows = atlas.DirtyBottom() - top;
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, atlas.Size(), rows, GL_RED, GL_UNSIGNED_BYTE,
                    atlas.Pixels().data() + static_cast<size_t>(top) * atlas.Size());
    atlas.MarkUploaded();
  }
  // Both lists grow in step and an entry is uploaded once, so later changes to the pixels of an
  // existing entry are not picked up.
  while (textures_.size() < textures.size()) {
    const auto& t = textures[textures_.size()];
    unsigned id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    textures_.push_back(id);
  }
  // Comes after the uploads, so glyphs and images reach the GPU even on a frame that draws
  // nothing.
  if (list.indices.empty()) return;

  // These three switches are put back at the end. The blend function and the viewport keep the
  // values set below.
  GLboolean depth = glIsEnabled(GL_DEPTH_TEST), cull = glIsEnabled(GL_CULL_FACE),
            blend = glIsEnabled(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so that coverage adds up: alpha 0.5 over an empty target stores
  // 0.5, where GL_SRC_ALPHA would store 0.25.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glViewport(0, 0, width, height);
  glUseProgram(program_);
  glUniform2f(viewportLoc_, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(texLoc_, 0);
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.vertices.size() * sizeof(UiVertex)),
               list.vertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.indices.size() * sizeof(uint32_t)),
               list.indices.data(), GL_STREAM_DRAW);
  for (const DrawCommand& c : list.commands) {
    if (c.indexCount == 0) continue;
    // Image ids count from one, so id 3 is textures_[2]. An id beyond the list falls back to the
    // atlas instead of reading past the end.
    unsigned tex =
        c.texture == kAtlasTexture || c.texture > textures_.size() ? atlasTex_ : textures_[c.texture - 1];
    glBindTexture(GL_TEXTURE_2D, tex);
    if (c.clipped) {
      glEnable(GL_SCISSOR_TEST);
      // GL's scissor origin is the bottom-left corner.
      int x0 = static_cast<int>(c.clip.x), y0 = static_cast<int>(c.clip.y);
      // The far edges round up so a partly covered pixel stays visible. A clip from y 10.2 to 20.5
      // in a window 100 high covers rows 10 to 21, giving a scissor origin of 79 and a height of
      // 11.
      int x1 = static_cast<int>(c.clip.Right() + 0.999f), y1 = static_cast<int>(c.clip.Bottom() + 0.999f);
      // An empty intersection can give a negative size, which GL rejects as an error, hence the
      // floor of zero.
      glScissor(x0, height - y1, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    // GL wants the start as a byte offset into the index buffer: firstIndex 6 becomes 24.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(static_cast<size_t>(c.firstIndex) * sizeof(uint32_t)));
  }
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  glUseProgram(0);
  if (depth) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  if (!blend) glDisable(GL_BLEND);
}

}  // namespace ridgeline::ui
