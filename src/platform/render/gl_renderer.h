#pragma once
// The GL renderer: the frame builder's batches drawn with GL ES 3. Its rooms are this file's class
// (programs, uploads, the scene and shadow passes, in gl_renderer.cpp) and the full-screen passes after
// the scene (post_processing.cpp); its framebuffers are in gl_targets. Only those files include this.

#include <GLES3/gl31.h>

#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/render/frame_builder.h"
#include "platform/render/gl_targets.h"
#include "platform/render/renderer.h"

namespace ridgeline {

struct Mesh::GpuState {
  GLuint vao = 0, vbo = 0, ebo = 0;
  GLsizei indexCount = 0;
  std::shared_ptr<GpuState> pack;  // a packed mesh draws from its pack's buffers
  ~GpuState() {
    if (pack) return;
    if (vao) glDeleteVertexArrays(1, &vao);
    if (vbo) glDeleteBuffers(1, &vbo);
    if (ebo) glDeleteBuffers(1, &ebo);
  }
};

struct Texture::GpuState {
  GLuint id = 0;
  ~GpuState() {
    if (id) glDeleteTextures(1, &id);
  }
};

namespace gl {

struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> uniforms;
  long frameSet = -1;  // frame whose shared uniforms were last sent
  GLint Loc(const std::string& name) const {
    auto it = uniforms.find(name);
    return it == uniforms.end() ? -1 : it->second;
  }
};

// Links a program and records where its uniforms are; false and an error in the log on failure.
bool LinkProgram(Program& p, const std::string& vs, const std::string& fs, const char* name);

enum ProgramId : uint8_t {
  kLit,
  kUnlit,
  kBillboard,
  kSpeedLines,
  kImageCopy,
  kDepth,
  kSky,
  kBright,
  kComposite,         // post-processing on its own (the graded copy)
  kSpeedLinesGraded,  // post-processing and the speed lines in one pass
  // The passes that read the scene, reading it multisampled: the scene needs no separate resolve.
  kSpeedLinesMs,
  kImageCopyMs,
  kBrightMs,
  kCompositeMs,
  kSpeedLinesGradedMs,
  kProgramCount
};
ProgramId Multisampled(ProgramId id);

using frame::Batch;
using frame::BillboardVertex;
using frame::FrameBuilder;

class GlRenderer final : public Renderer {
 public:
  ~GlRenderer() override;
  // False when a program fails to build (the log says which).
  bool Init();

  bool IsNull() const override;
  void ClearScreen(int width, int height, const Color& c) override;
  void Render(const RenderWorld& world, const CameraParams& cam, int width, int height) override;

 private:
  // Uploads (gl_renderer.cpp).
  static void Stream(GLuint buffer, size_t& capacity, const void* data, size_t bytes);
  void UploadDynamic();
  Mesh::GpuState* Upload(const Mesh& cmesh);
  static std::shared_ptr<Mesh::GpuState> UploadData(const MeshData& d);
  GLuint TextureId(const Texture* ct);

  // The scene and shadow passes (gl_renderer.cpp).
  Program& ProgramFor(const std::string& shader);
  void Use(Program& p, bool shadows);
  void ApplyMaterial(Program& p, const Material* m);
  void BindInstances(size_t first);
  void DrawBatch(const Batch& b, bool shadows);
  void SetBlend(BlendMode mode);
  void DrawBillboards();
  void DrawSky(const CameraParams& cam, const Environment& env, float aspect);
  void RenderShadows();

  // The full-screen passes after the scene (post_processing.cpp).
  void FullScreen();
  void BindSource(GLuint tex, int unit = 0, GLenum target = GL_TEXTURE_2D);
  void BindScene(const Program& p, const Target& scene);
  Program& SceneReader(ProgramId id, const Target& scene);
  GLuint RenderBloom(const PostProfile& pr, const Target& source);
  void PostAndPresent(const RenderWorld& world, const CameraParams& cam, const Target& scene, int width,
                      int height);

  FrameBuilder builder_;
  Program programs_[kProgramCount];
  Program* currentProgram_ = nullptr;
  const Material* lastMaterial_ = nullptr;
  const Program* lastMaterialProgram_ = nullptr;
  int cullState_ = -1, blendState_ = -1;
  GLuint boundVao_ = 0;
  const Environment* env_ = nullptr;
  const CameraParams* cam_ = nullptr;
  Target scene_, msaa_, bloomA_;
  ShadowMap shadow_;
  GLuint instanceVbo_ = 0, billboardVbo_ = 0, quadEbo_ = 0, billboardVao_ = 0, emptyVao_ = 0, white_ = 0;
  GLint maxSamples_ = 0;
  bool multisampledSource_ = false;
  size_t quadCapacity_ = 0, instanceCapacity_ = 0, billboardCapacity_ = 0;
  Mat4 lightViewProj_{1.0f};
  long frame_ = 0;
  std::set<std::string> unknownShaders_;
};

}  // namespace gl
}  // namespace ridgeline
