#pragma once
// Draws a DrawList with OpenGL ES 3 on whatever context is current. Internal to the interface system.

#include <string>
#include <vector>

#include "platform/ui/font.h"
#include "platform/ui/painter.h"
#include "platform/ui/ui_system.h"

namespace ridgeline::ui {

class GlPainter {
 public:
  GlPainter() = default;
  ~GlPainter();
  GlPainter(const GlPainter&) = delete;
  GlPainter& operator=(const GlPainter&) = delete;
  bool Init();
  const std::string& Error() const { return error_; }
  void Draw(const DrawList& list, GlyphAtlas& atlas, const std::vector<UiSystem::TextureData>& textures,
            int width, int height);

 private:
  std::string error_;
  unsigned program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, atlasTex_ = 0;
  int viewportLoc_ = -1, texLoc_ = -1;
  unsigned atlasGeneration_ = 0;
  std::vector<unsigned> textures_;
};

}  // namespace ridgeline::ui
