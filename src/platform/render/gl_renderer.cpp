/*
 * Draws a frame with GL ES 3: the frame builder sorts the world into batches, their matrices and
 * billboards are streamed to the GPU, and then a shadow pass, a scene pass and the passes that
 * present the picture run. Render fixes that order, because the buffers and the shadow map must be
 * filled before the scene reads them. The draws share cached GL state, such as the current
 * program, material and vertex array, which Render resets before the first batch. Meshes and
 * textures are uploaded when a draw first needs them and carry their GPU state themselves.
 */
#include "platform/render/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <ctime>

#include "platform/base/log.h"
#include "platform/base/transform.h"
#include "platform/render/gl_program.h"
#include "platform/render/shaders.h"

namespace ridgeline {

namespace gl {

namespace {

// CPU time of the calling thread, so waiting is not counted; 2 s and 500000 ns give 2000.5 ms.
// Compare two readings from the same thread.
double ThreadCpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

}  // namespace

// Links the program and stores the location of each active uniform by name. Uniforms that the
// linked program does not use are not reported, so a lookup can miss.
bool LinkProgram(Program& p, const std::string& vs, const std::string& fs, const char* name) {
  std::string error;
  p.id = LinkGlProgram(vs.c_str(), fs.c_str(), &error);
  if (!p.id) {
    log::Error("shader ", name, ": ", error);
    return false;
  }
  GLint count = 0;
  glGetProgramiv(p.id, GL_ACTIVE_UNIFORMS, &count);
  for (GLint i = 0; i < count; ++i) {
    char uname[128];
    GLint size;
    GLenum type;
    glGetActiveUniform(p.id, static_cast<GLuint>(i), sizeof uname, nullptr, &size, &type, uname);
    p.uniforms[uname] = glGetUniformLocation(p.id, uname);
  }
  return true;
}

// Maps a pass to its variant that reads a multisampled source; a program without one comes back
// unchanged. Init links the variants only on GL ES 3.1 or later, so map an id only when
// multisampledSource_ is set.
ProgramId Multisampled(ProgramId id) {
  switch (id) {
    case kSpeedLines:
      return kSpeedLinesMs;
    case kImageCopy:
      return kImageCopyMs;
    case kBright:
      return kBrightMs;
    case kComposite:
      return kCompositeMs;
    case kSpeedLinesGraded:
      return kSpeedLinesGradedMs;
    default:
      return id;
  }
}

// The context that made these objects must be current. CreateGl also ends up here when Init fails
// part way, so some programs may have no id.
GlRenderer::~GlRenderer() {
  for (auto& p : programs_)
    if (p.id) glDeleteProgram(p.id);
  scene_.Release();
  msaa_.Release();
  bloomA_.Release();
  shadow_.Release();
  GLuint buffers[] = {instanceVbo_, billboardVbo_, quadEbo_};
  glDeleteBuffers(3, buffers);
  GLuint vaos[] = {billboardVao_, emptyVao_};
  glDeleteVertexArrays(2, vaos);
}

bool GlRenderer::Init() {
  // GLSL wants #version on the first line, so the shared pieces are joined behind this head and
  // GRADED is defined after it.
  std::string head = "#version 300 es\nprecision highp float;\n";
  std::string fog = shaders::kFogFunction;
  std::string screen = head + shaders::kSceneFunction + shaders::kSourceFunction;
  std::string graded = head + "#define GRADED\n" + shaders::kSceneFunction + shaders::kSourceFunction;
  // These programs are required: the first failure stops the chain and makes Init fail.
  bool ok =
      LinkProgram(programs_[kLit], shaders::kMeshVertex, head + fog + shaders::kLitFragment, "lit") &&
      LinkProgram(programs_[kUnlit], shaders::kMeshVertex, head + fog + shaders::kUnlitFragment, "unlit") &&
      LinkProgram(programs_[kBillboard], shaders::kBillboardVertex, head + fog + shaders::kBillboardFragment,
                  "particle") &&
      LinkProgram(programs_[kSpeedLines], shaders::kScreenVertex, screen + shaders::kSpeedLinesFragment,
                  "speed_lines") &&
      LinkProgram(programs_[kSpeedLinesGraded], shaders::kScreenVertex, graded + shaders::kSpeedLinesFragment,
                  "speed_lines graded") &&
      LinkProgram(programs_[kImageCopy], shaders::kScreenVertex, screen + shaders::kCopyFragment,
                  "image_copy") &&
      LinkProgram(programs_[kDepth], shaders::kDepthVertex, shaders::kDepthFragment, "depth") &&
      LinkProgram(programs_[kSky], shaders::kScreenVertex, shaders::kSkyFragment, "sky") &&
      LinkProgram(programs_[kBright], shaders::kScreenVertex,
                  head + shaders::kSceneFunction + shaders::kBrightFragment, "bloom") &&
      LinkProgram(programs_[kComposite], shaders::kScreenVertex, graded + shaders::kCopyFragment,
                  "composite");
  if (!ok) return false;
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  // Shaders can read multisampled textures from ES 3.1 on: 3.0 skips this block, 3.2 enters it.
  if (major > 3 || (major == 3 && minor >= 1)) {
    std::string msHead = "#version 310 es\nprecision highp float;\n#define MULTISAMPLED\n";
    // Both stages of a program must declare the same GLSL version, so the 300 line is cut off the
    // screen vertex shader and a 310 line put in its place. kScreenVertex must therefore begin
    // with exactly that line.
    std::string vs =
        std::string("#version 310 es\n") + (shaders::kScreenVertex + std::strlen("#version 300 es\n"));
    std::string msScreen = msHead + shaders::kSceneFunction + shaders::kSourceFunction;
    std::string msGraded = msHead + "#define GRADED\n" + shaders::kSceneFunction + shaders::kSourceFunction;
    // A failure here is not fatal: the flag becomes false and Render resolves the samples with a
    // blit before the later passes.
    multisampledSource_ =
        LinkProgram(programs_[kSpeedLinesMs], vs, msScreen + shaders::kSpeedLinesFragment,
                    "speed_lines ms") &&
        LinkProgram(programs_[kSpeedLinesGradedMs], vs, msGraded + shaders::kSpeedLinesFragment,
                    "speed_lines graded ms") &&
        LinkProgram(programs_[kImageCopyMs], vs, msScreen + shaders::kCopyFragment, "image_copy ms") &&
        LinkProgram(programs_[kBrightMs], vs, msHead + shaders::kSceneFunction + shaders::kBrightFragment,
                    "bloom ms") &&
        LinkProgram(programs_[kCompositeMs], vs, msGraded + shaders::kCopyFragment, "composite ms");
    if (!multisampledSource_) log::Warning("anti-aliasing resolves the scene in a separate pass");
  }
  // The values index programs_ in ProgramFor as well as ranking draws in the sort key.
  builder_.shaderIds = {{"lit", kLit}, {"unlit", kUnlit}, {"particle", kBillboard}, {"trail", kBillboard}};
  glGenBuffers(1, &instanceVbo_);
  glGenBuffers(1, &billboardVbo_);
  glGenBuffers(1, &quadEbo_);
  glGenVertexArrays(1, &billboardVao_);
  glGenVertexArrays(1, &emptyVao_);
  glBindVertexArray(billboardVao_);
  // glVertexAttribPointer records the array buffer bound at the time of the call, so this bind has
  // to precede the pointers.
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex), reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(BillboardVertex),
                        reinterpret_cast<void*>(offsetof(BillboardVertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(BillboardVertex),
                        reinterpret_cast<void*>(offsetof(BillboardVertex, uv)));
  // Shape and additive are passed as plain numbers, not as fractions of 255: kTextured arrives as
  // 2.0, whereas a colour byte of 255 arrives as 1.0.
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(BillboardVertex),
                        reinterpret_cast<void*>(offsetof(BillboardVertex, look)));
  // The index buffer binding belongs to the vertex array, so it must be made before the array is
  // unbound.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo_);
  glBindVertexArray(0);
  uint32_t white = 0xffffffffu;
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
  // The default minifying filter expects mipmaps; with this single level the texture would be
  // incomplete and sample as black.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
  return true;
}

bool GlRenderer::IsNull() const { return false; }

void GlRenderer::ClearScreen(int width, int height, const Color& c) {
  stats_ = {};
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  // glClear obeys the depth mask: with writes off, the depth buffer would keep its old contents.
  glDepthMask(GL_TRUE);
  glClearColor(c.r, c.g, c.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Builds, draws and presents one frame. env_ and cam_ point at the caller's arguments for the
// helpers to read, so they hold good only during this call. An empty window returns early with
// zeroed statistics.
void GlRenderer::Render(const RenderWorld& world, const CameraParams& cam, int width, int height) {
  stats_ = {};
  ++frame_;
  if (width <= 0 || height <= 0) return;
  // The scene may be smaller than the window: 1280 x 720 at a scale of 0.75 gives 960 x 540. One
  // pixel at 0.4 would round to 0, so the floor of 1 keeps the aspect division valid.
  int sw = std::max(1, static_cast<int>(std::lround(width * SceneScale())));
  int sh = std::max(1, static_cast<int>(std::lround(height * SceneScale())));
  bool shadows = preset_.shadows;
  builder_.Build(world, cam, static_cast<float>(sw) / sh, preset_, stats_, shadows);
  stats_.sceneWidth = sw;
  stats_.sceneHeight = sh;

  // The timers start after Build, so the submit figures leave out culling and sorting.
  auto t0 = FrameClock::now();
  double cpu0 = ThreadCpuMs();
  const Environment& env = world.environment;
  env_ = &env;
  cam_ = &cam;
  glBindVertexArray(0);
  // Scene and caster batches index the same instance buffer, so it has to be filled before the
  // shadow pass.
  UploadDynamic();
  if (shadows) RenderShadows();

  // A request for 8 samples on a device that offers 4 draws with 4; a preset of 0 turns
  // multisampling off.
  int samples = std::min(preset_.msaaSamples, static_cast<int>(maxSamples_));
  // At full scale the passes after the scene read its samples themselves; scaled up, the picture
  // needs filtering, so it is resolved first.
  bool readSamples = samples > 0 && multisampledSource_ && sw == width && sh == height;
  if (readSamples) {
    scene_.Release();
    msaa_.Ensure(sw, sh, true, samples, true);
  } else {
    scene_.Ensure(sw, sh, samples == 0, 0);
    if (samples > 0) msaa_.Ensure(sw, sh, true, samples);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, samples > 0 ? msaa_.fbo : scene_.fbo);
  glViewport(0, 0, sw, sh);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glClearColor(cam.background.r, cam.background.g, cam.background.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (cam.clearToSky) DrawSky(cam, env, static_cast<float>(sw) / sh);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  // The shadow and sky passes bind programs and vertex arrays of their own, so the caches are
  // cleared to values that match no batch, and the first batch sends its full state.
  currentProgram_ = nullptr;
  lastMaterial_ = nullptr;
  lastMaterialProgram_ = nullptr;
  cullState_ = blendState_ = -1;
  boundVao_ = 0;
  // The shadow map keeps unit 1 for the whole scene pass; materials use 0 and 2 onwards.
  if (shadows && shadow_.depth) BindSource(shadow_.depth, 1);
  for (const auto& b : builder_.opaque) DrawBatch(b, shadows);
  // Transparent surfaces are tested against the opaque depth but do not write their own, so one
  // cannot hide another that is drawn later.
  glEnable(GL_BLEND);
  glDepthMask(GL_FALSE);
  for (const auto& b : builder_.transparent) DrawBatch(b, shadows);
  DrawBillboards();
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);

  if (samples > 0 && !readSamples) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_.fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scene_.fbo);
    // ES resolves samples only between equal rectangles, so the blit keeps the scene size and
    // scaling is left to the passes after it.
    glBlitFramebuffer(0, 0, sw, sh, 0, 0, sw, sh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  const Target& source = readSamples ? msaa_ : scene_;
  PostAndPresent(world, cam, source, width, height);
  glBindVertexArray(0);
  glUseProgram(0);
  // submitMs is elapsed time and submitThreadMs CPU time; the gap between them is time in which
  // this thread was not running.
  stats_.submitMs = MsSince(t0);
  stats_.submitThreadMs = ThreadCpuMs() - cpu0;
}

// Grows a stream buffer by doubling and refills it in place: re-allocating every frame costs the
// software driver fresh pages each time.
void GlRenderer::Stream(GLuint buffer, size_t& capacity, const void* data, size_t bytes) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  if (bytes > capacity) {
    // With 1000 bytes held, a need for 1200 allocates 2000 and a need for 5000 allocates 5000. The
    // old contents are lost, which does no harm because the range in use is rewritten below.
    capacity = std::max(bytes, capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
  }
  if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

void GlRenderer::UploadDynamic() {
  const auto& inst = builder_.instances;
  Stream(instanceVbo_, instanceCapacity_, inst.data(), inst.size() * sizeof(Mat4));
  const auto& bb = builder_.billboards;
  if (!bb.empty()) {
    Stream(billboardVbo_, billboardCapacity_, bb.data(), bb.size() * sizeof(BillboardVertex));
    // The index pattern does not depend on the frame, so it is rebuilt only when the quads outgrow
    // it: 10 quads against a capacity of 8 make room for 16, or 96 indices.
    size_t quads = bb.size() / 4;
    if (quads > quadCapacity_) {
      quadCapacity_ = std::max(quads, quadCapacity_ * 2);
      std::vector<uint32_t> idx;
      idx.reserve(quadCapacity_ * 6);
      for (uint32_t q = 0; q < quadCapacity_; ++q) {
        // Quad 1 owns vertices 4 to 7 and yields 4, 6, 5 and 4, 7, 6.
        uint32_t b = q * 4;
        // Clockwise from the front, like the meshes.
        idx.insert(idx.end(), {b, b + 2, b + 1, b, b + 3, b + 2});
      }
      // The element buffer is reached through the billboard vertex array, so that array must be
      // bound for the indices to land in quadEbo_.
      glBindVertexArray(billboardVao_);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(idx.size() * 4), idx.data(),
                   GL_STATIC_DRAW);
      glBindVertexArray(0);
    }
  }
}

// Gives the mesh's GPU state, creating it on first use; the mesh keeps ownership. The const_cast
// is needed because this cache lives in the mesh, which batches hold as const.
Mesh::GpuState* GlRenderer::Upload(const Mesh& cmesh) {
  auto& mesh = const_cast<Mesh&>(cmesh);
  if (mesh.gpu) return mesh.gpu.get();
  if (const auto& pack = mesh.PackedIn()) {
    // The first mesh drawn from a pack uploads the whole pack and drops its CPU data. The others
    // take over its vertex array and hold the pack's state, which keeps that state alive while one
    // of them still uses it.
    if (!pack->gpu) {
      pack->gpu = UploadData(pack->data);
      pack->data = MeshData{};
    }
    auto g = std::make_shared<Mesh::GpuState>();
    g->vao = pack->gpu->vao;
    g->indexCount = static_cast<GLsizei>(mesh.TriangleCount() * 3);
    g->pack = pack->gpu;
    mesh.gpu = g;
    return g.get();
  }
  mesh.gpu = UploadData(mesh.Data());
  // Has to follow the upload, which reads the data being released.
  mesh.ReleaseCpuData();
  return mesh.gpu.get();
}

std::shared_ptr<Mesh::GpuState> GlRenderer::UploadData(const MeshData& d) {
  auto g = std::make_shared<Mesh::GpuState>();
  glGenVertexArrays(1, &g->vao);
  glGenBuffers(1, &g->vbo);
  glGenBuffers(1, &g->ebo);
  glBindVertexArray(g->vao);
  glBindBuffer(GL_ARRAY_BUFFER, g->vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(Vertex)),
               d.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  // A matrix attribute takes four vec4 slots, and a divisor of 1 advances them once per instance
  // instead of per vertex. They have no pointers until BindInstances sets them, so it must run
  // before a draw.
  for (GLuint k = 0; k < 4; ++k) {
    glEnableVertexAttribArray(4 + k);
    glVertexAttribDivisor(4 + k, 1);
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g->ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * 4), d.indices.data(),
               GL_STATIC_DRAW);
  g->indexCount = static_cast<GLsizei>(d.indices.size());
  glBindVertexArray(0);
  return g;
}

// Uploads on first use, then returns the stored id without reading the pixels again. An upload
// binds the texture to the active unit, so callers choose the unit first; otherwise it could
// displace another texture, such as the shadow map on unit 1.
GLuint GlRenderer::TextureId(const Texture* ct) {
  if (!ct) return white_;
  auto& t = const_cast<Texture&>(*ct);
  if (t.gpu) return t.gpu->id;
  auto g = std::make_shared<Texture::GpuState>();
  glGenTextures(1, &g->id);
  glBindTexture(GL_TEXTURE_2D, g->id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               t.Pixels().data());
  GLint wrap = t.Repeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (t.Mipmaps()) {
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  t.gpu = g;
  return g->id;
}

// An unknown name falls back to lit. DrawBatch asks for every batch, so the set limits the log to
// one line per name.
Program& GlRenderer::ProgramFor(const std::string& shader) {
  auto it = builder_.shaderIds.find(shader);
  if (it != builder_.shaderIds.end()) return programs_[it->second];
  if (unknownShaders_.insert(shader).second)
    log::Error("unknown shader \"", shader, "\"; drawing it as \"lit\"");
  return programs_[kLit];
}

// Binds a program and sends the frame's shared values once per frame.
void GlRenderer::Use(Program& p, bool shadows) {
  if (currentProgram_ != &p) {
    glUseProgram(p.id);
    currentProgram_ = &p;
  }
  // Uniform values stay in the program object, so binding it again in the same frame needs nothing
  // more. It follows that the first call in a frame decides uShadowOn for that program.
  if (p.frameSet == frame_) return;
  p.frameSet = frame_;
  const Environment& env = *env_;
  glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, &builder_.viewProj[0][0]);
  glUniform3fv(p.Loc("uCameraPos"), 1, &cam_->position[0]);
  glUniform3f(p.Loc("uFogColor"), env.fogColor.r, env.fogColor.g, env.fogColor.b);
  glUniform3f(p.Loc("uFogParams"), env.fogStart, env.fogEnd, env.fog ? 1.0f : 0.0f);
  // The direction must have a length: normalizing a zero vector gives NaN.
  Vec3 sun = glm::normalize(env.sunDirection);
  glUniform3fv(p.Loc("uSunDir"), 1, &sun[0]);
  Color sc = env.sunColor * env.sunIntensity;
  glUniform3f(p.Loc("uSunColor"), sc.r, sc.g, sc.b);
  glUniform3f(p.Loc("uAmbientSky"), env.ambientSky.r, env.ambientSky.g, env.ambientSky.b);
  glUniform3f(p.Loc("uAmbientGround"), env.ambientGround.r, env.ambientGround.g, env.ambientGround.b);
  glUniform1i(p.Loc("_MainTex"), 0);
  glUniform1i(p.Loc("uShadowMap"), 1);
  glUniformMatrix4fv(p.Loc("uLightViewProj"), 1, GL_FALSE, &lightViewProj_[0][0]);
  glUniform1f(p.Loc("uShadowOn"), shadows && shadow_.depth ? 1.0f : 0.0f);
}

// Sends a material's values to the program in use; null sends the defaults alone. The defaults go
// first because uniforms keep what the previous material set.
void GlRenderer::ApplyMaterial(Program& p, const Material* m) {
  glUniform4f(p.Loc("_Color"), 1, 1, 1, 1);
  glUniform1f(p.Loc("_Glossiness"), 0.0f);
  glUniform1f(p.Loc("_Faceted"), 0.0f);
  glUniform4f(p.Loc("_EmissionColor"), 0, 0, 0, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, white_);
  if (!m) return;
  for (const auto& [name, c] : m->Colors())
    if (GLint loc = p.Loc(name); loc >= 0) glUniform4f(loc, c.r, c.g, c.b, c.a);
  for (const auto& [name, v] : m->Floats())
    if (GLint loc = p.Loc(name); loc >= 0) glUniform1f(loc, v);
  // Unit 1 belongs to the shadow map, so a material with _MainTex and two more textures uses units
  // 0, 2 and 3. Use has already pointed _MainTex at unit 0.
  int unit = 2;
  for (const auto& [name, t] : m->Textures()) {
    GLint loc = p.Loc(name);
    if (loc < 0) continue;
    if (name == "_MainTex") {
      glActiveTexture(GL_TEXTURE0);
    } else {
      glActiveTexture(GL_TEXTURE0 + unit);
      glUniform1i(loc, unit++);
    }
    glBindTexture(GL_TEXTURE_2D, TextureId(t.get()));
  }
  // DrawBillboards goes on to bind its textures without choosing a unit, so unit 0 is left active.
  glActiveTexture(GL_TEXTURE0);
}

// ES 3.0 draws take no base instance, so the matrix pointers are moved instead: first = 10 and k =
// 2 give 10 * 64 + 2 * 16 = 672 bytes. This changes the bound vertex array, so the mesh's own must
// be bound beforehand.
void GlRenderer::BindInstances(size_t first) {
  glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
  for (GLuint k = 0; k < 4; ++k)
    glVertexAttribPointer(4 + k, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                          reinterpret_cast<void*>(first * sizeof(Mat4) + k * sizeof(Vec4)));
}

// Batches arrive sorted by program, material and mesh: only what changes from the previous one is sent.
void GlRenderer::DrawBatch(const Batch& b, bool shadows) {
  Program& p = ProgramFor(b.material->Shader());
  Use(p, shadows);
  if (lastMaterial_ != b.material || lastMaterialProgram_ != &p) {
    ApplyMaterial(p, b.material);
    lastMaterial_ = b.material;
    lastMaterialProgram_ = &p;
  }
  int cull = b.material->doubleSided ? 0 : 1;
  if (cull != cullState_) {
    if (cull) {
      glEnable(GL_CULL_FACE);
      glCullFace(GL_BACK);
    } else {
      glDisable(GL_CULL_FACE);
    }
    cullState_ = cull;
  }
  // Opaque batches set the blend function too, although blending is off. It persists in GL, so
  // blendState_ is still right when the transparent list begins.
  int blend = static_cast<int>(b.material->blend);
  if (blend != blendState_) {
    SetBlend(b.material->blend);
    blendState_ = blend;
  }
  Mesh::GpuState* g = Upload(*b.mesh);
  // An upload leaves array 0 bound, but then the mesh's array is new and differs from boundVao_,
  // so it is bound here.
  if (g->vao != boundVao_) {
    glBindVertexArray(g->vao);
    boundVao_ = g->vao;
  }
  BindInstances(b.firstInstance);
  glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                          reinterpret_cast<void*>(b.firstIndex * sizeof(uint32_t)),
                          static_cast<GLsizei>(b.instanceCount));
}

// Additive ignores the source alpha. Any other mode mixes by it: 0.25 gives a quarter of the
// source and three quarters of the background.
void GlRenderer::SetBlend(BlendMode mode) {
  if (mode == BlendMode::Additive)
    glBlendFunc(GL_ONE, GL_ONE);
  else
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Changes culling, blending and the vertex array without updating the caches that DrawBatch
// compares against, so it has to come after the last batch. It relies on Render having turned
// blending on and depth writes off.
void GlRenderer::DrawBillboards() {
  if (builder_.billboardDraws.empty()) return;
  Program& p = programs_[kBillboard];
  Use(p, false);
  glDisable(GL_CULL_FACE);
  glBindVertexArray(billboardVao_);
  glBindBuffer(GL_ARRAY_BUFFER, billboardVbo_);
  ApplyMaterial(p, nullptr);
  // With premultiplied colours, an alpha of 0 adds to the background and an alpha of 1 replaces
  // it.
  glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const auto& d : builder_.billboardDraws) {
    glBindTexture(GL_TEXTURE_2D, TextureId(d.texture));
    // A quad has six 4-byte indices, so firstQuad = 3 starts at byte 72.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(d.firstQuad * 6 * sizeof(uint32_t)));
  }
}

// Runs before the batches and without depth, so whatever is drawn later covers the sky.
void GlRenderer::DrawSky(const CameraParams& cam, const Environment& env, float aspect) {
  Program& p = programs_[kSky];
  glUseProgram(p.id);
  currentProgram_ = &p;
  // The camera's rotation goes in but not its position, so the inverse turns screen points into
  // directions and the sky stays put as the camera moves.
  Mat4 vp = cam.Projection(aspect) * glm::mat4_cast(glm::inverse(cam.rotation));
  Mat4 inv = glm::inverse(vp);
  glUniformMatrix4fv(p.Loc("uInvViewProj"), 1, GL_FALSE, &inv[0][0]);
  glUniform3f(p.Loc("uSkyTop"), env.skyTop.r, env.skyTop.g, env.skyTop.b);
  glUniform3f(p.Loc("uSkyHorizon"), env.skyHorizon.r, env.skyHorizon.g, env.skyHorizon.b);
  glUniform3f(p.Loc("uSkyGround"), env.skyGround.r, env.skyGround.g, env.skyGround.b);
  Vec3 sun = glm::normalize(env.sunDirection);
  glUniform3fv(p.Loc("uSunDir"), 1, &sun[0]);
  Color sc = env.sunColor * env.sunIntensity;
  glUniform3f(p.Loc("uSunColor"), sc.r, sc.g, sc.b);
  glUniform1f(p.Loc("uSunDisc"), env.sunDiscSize);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glBindVertexArray(emptyVao_);
  // emptyVao_ has no attributes enabled, so the vertex shader gets no vertex data for this
  // triangle.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  ++stats_.drawCalls;
}

// Draws the casters' depth as the light sees it and keeps the light's matrix for Use to send to
// the scene programs. It must therefore run before the first Use of the frame.
void GlRenderer::RenderShadows() {
  int size = preset_.shadowMapSize;
  shadow_.Ensure(size);
  lightViewProj_ = builder_.lightViewProj;

  glBindFramebuffer(GL_FRAMEBUFFER, shadow_.fbo);
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // With culling off, both sides of a face cast a shadow, whatever the material says.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth slightly away from the light, so that lit surfaces do not shadow
  // themselves through rounding.
  glPolygonOffset(1.5f, 2.0f);
  Program& p = programs_[kDepth];
  glUseProgram(p.id);
  currentProgram_ = &p;
  glUniformMatrix4fv(p.Loc("uViewProj"), 1, GL_FALSE, &lightViewProj_[0][0]);
  for (const auto& b : builder_.casters) {
    Mesh::GpuState* g = Upload(*b.mesh);
    glBindVertexArray(g->vao);
    BindInstances(b.firstInstance);
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(b.firstIndex * sizeof(uint32_t)),
                            static_cast<GLsizei>(b.instanceCount));
    ++stats_.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindVertexArray(0);
}

}  // namespace gl

// Needs a current GL context. Returns null if Init fails, with the shader's error in the log.
std::unique_ptr<Renderer> Renderer::CreateGl() {
  auto r = std::make_unique<gl::GlRenderer>();
  if (!r->Init()) return nullptr;
  return r;
}

}  // namespace ridgeline
