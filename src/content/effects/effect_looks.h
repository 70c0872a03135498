#pragma once
// The looks of the game's particles, trails and speed lines (effects/effects.json). The engine draws
// whatever settings it is given; which ones the game uses is content, read strictly like every file.

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/render/render_world.h"

namespace ridgeline::content {

// One particle look as the file writes it; every field of the engine's ParticleSettings.
struct ParticleLook {
  std::string name;
  float duration = 1.0f;
  bool looping = true;
  std::array<float, 2> startLifetime{1.0f, 1.5f}, startSpeed{1.0f, 2.0f}, startSize{0.3f, 0.5f};
  std::array<float, 4> startColor{1, 1, 1, 1}, startColorAlt{1, 1, 1, 1};
  std::array<float, 3> acceleration{0, 0, 0};
  float drag = 0.0f, rateOverTime = 10.0f, rateOverDistance = 0.0f;
  struct Burst {
    float time = 0.0f;
    int count = 10;
    template <typename V>
    void Visit(V& v);
  };
  std::vector<Burst> bursts;
  EmitterShape shape = EmitterShape::Cone;
  float shapeRadius = 0.1f, coneAngleDegrees = 20.0f;
  std::array<float, 3> boxSize{1, 1, 1};
  std::vector<std::array<float, 5>> colorOverLife;  // [t, r, g, b, a]
  std::vector<std::array<float, 2>> sizeOverLife;   // [t, factor]
  float spinDegrees = 0.0f;
  int maxParticles = 500;
  BlendMode blend = BlendMode::Alpha;
  bool followEmitter = false;
  template <typename V>
  void Visit(V& v);
  ParticleSettings Settings() const;
};

struct TrailLook {
  std::string name;
  float time = 1.0f, width = 0.3f;
  std::array<float, 4> startColor{1, 1, 1, 1}, endColor{1, 1, 1, 0};
  float minVertexDistance = 0.1f;
  TrailAlignment alignment = TrailAlignment::View;
  int maxPoints = 4096;
  BlendMode blend = BlendMode::Alpha;
  template <typename V>
  void Visit(V& v);
  TrailSettings Settings() const;
};

// The "speed_lines" image effect's parameters; the chase camera then moves remap and radialScale with
// the speed.
struct SpeedLinesLook {
  std::array<float, 4> color{1, 1, 1, 0.55f};
  float remap = 1.0f, radialScale = 0.7f, tiling = 200.0f, animation = 3.0f, power = 1.0f;
  template <typename V>
  void Visit(V& v);
};

struct EffectLooks {
  ParticleLook particleDefaults;
  std::vector<ParticleLook> particles;
  TrailLook trailDefaults;
  std::vector<TrailLook> trails;
  SpeedLinesLook speedLines;
  template <typename V>
  void Visit(V& v);

  // The look by name; the engine's plain settings (and an error in the log) for a name not in the file.
  ParticleSettings Particles(const std::string& name) const;
  TrailSettings Trail(const std::string& name) const;
  // A "speed_lines" material with every parameter of the look set.
  std::shared_ptr<Material> SpeedLinesMaterial(const std::string& materialName) const;
};

// Reads and checks a looks file. On any problem returns nothing and sets `error` to
// "<file>: field <path>: <reason>".
std::optional<EffectLooks> LoadEffectLooks(const std::filesystem::path& file, std::string* error);
std::optional<EffectLooks> ParseEffectLooks(const std::string& text, const std::string& fileName,
                                            std::string* error);

// The game's looks (<content>/effects/effects.json). A broken file is logged and gives no looks, so each
// lookup falls back to the engine's plain settings and a scene still builds.
EffectLooks LoadGameEffectLooks();

}  // namespace ridgeline::content
