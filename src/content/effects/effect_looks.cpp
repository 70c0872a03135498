/*
 * Turns effects.json into the settings and material values that the renderer takes. While the
 * reader walks the looks, the Visit templates bind fields to keys with their units and ranges; the
 * defaults of a list are read before its items, which build on them. Later lookups search by name
 * and convert the stored arrays into engine types on demand. A file that fails to read is dropped
 * whole rather than used in part.
 */
#include "content/effects/effect_looks.h"

#include "platform/base/log.h"
#include "platform/json/content_reader.h"
#include "platform/services/services.h"

namespace ridgeline::content {

namespace {

using json::Count;
using json::Range;

// Ranges shared by several fields; a field with tighter limits, such as a lifetime that may not be
// zero, spells out its own below.
constexpr Range kSeconds{0, 60, "s"};
constexpr Range kMetres{0, 100, "m"};
constexpr Range kSpeed{0, 100, "m/s"};
constexpr Range kUnit{0, 1};
constexpr Range kAcceleration{-100, 100, "m/s²"};
constexpr Range kFactor{0, 10};

constexpr std::pair<const char*, EmitterShape> kShapes[] = {{"point", EmitterShape::Point},
                                                            {"sphere", EmitterShape::Sphere},
                                                            {"cone", EmitterShape::Cone},
                                                            {"box", EmitterShape::Box}};
constexpr std::pair<const char*, BlendMode> kBlends[] = {{"alpha", BlendMode::Alpha},
                                                         {"additive", BlendMode::Additive}};
constexpr std::pair<const char*, TrailAlignment> kAlignments[] = {{"view", TrailAlignment::View},
                                                                  {"flat", TrailAlignment::Flat}};

Color ColorOf(const std::array<float, 4>& c) { return Color(c[0], c[1], c[2], c[3]); }

// Compares a look with those before it, so the error names the later of a pair: for the names a,
// b, a it is entry 2 that fails. Duplicates must be refused because the lookups stop at the first
// match, and the second look could not be reached.
template <typename V, typename Look>
void NamesOnce(V& v, const std::vector<Look>& looks, const char* list) {
  for (size_t i = 0; i < looks.size(); ++i)
    for (size_t j = 0; j < i; ++j)
      v.Rule(looks[j].name != looks[i].name, (std::string(list) + "[" + std::to_string(i) + "].name").c_str(),
             "\"" + looks[i].name + "\" is used twice");
}

}  // namespace

// The Visit bodies are templates kept out of the header, so the reads that instantiate them have
// to stay in this file.
template <typename V>
void ParticleLook::Burst::Visit(V& v) {
  v("time", time, kSeconds);
  v("count", count, Range{1, 1000, "particles"});
}

template <typename V>
void ParticleLook::Visit(V& v) {
  v.Each("name", name);
  v("duration", duration, Range{0.01, 60, "s"});
  v("looping", looping);
  v("startLifetime", startLifetime, Range{0.001, 60, "s"});
  v("startSpeed", startSpeed, kSpeed);
  v("startSize", startSize, kMetres);
  v("startColor", startColor, kUnit);
  v("startColorAlt", startColorAlt, kUnit);
  v("acceleration", acceleration, kAcceleration);
  v("drag", drag, Range{0, 100, "per s"});
  v("rateOverTime", rateOverTime, Range{0, 10000, "per s"});
  v("rateOverDistance", rateOverDistance, Range{0, 10000, "per m"});
  v("bursts", bursts, Count{0, 16});
  v("shape", shape, json::Names(kShapes));
  v("shapeRadius", shapeRadius, kMetres);
  v("coneAngleDegrees", coneAngleDegrees, Range{0, 90, "°"});
  v("boxSize", boxSize, kMetres);
  // The unit range covers all five numbers of a key, its time as well as its colour and alpha.
  v("colorOverLife", colorOverLife, kUnit, Count{0, 8});
  v("sizeOverLife", sizeOverLife, kFactor, Count{0, 8});
  v("spinDegrees", spinDegrees, Range{0, 3600, "°/s"});
  v("maxParticles", maxParticles, Range{1, 10000, "particles"});
  v("blend", blend, json::Names(kBlends));
  v("followEmitter", followEmitter);
  // The ranges above judge one number at a time, so [2, 1] would pass them; these rules compare
  // the two ends. Equal ends are allowed.
  v.Rule(startLifetime[0] <= startLifetime[1], "startLifetime", "min is above max");
  v.Rule(startSpeed[0] <= startSpeed[1], "startSpeed", "min is above max");
  v.Rule(startSize[0] <= startSize[1], "startSize", "min is above max");
}

// A plain field-by-field copy with nothing to catch an omission: a new field needs a line both in
// Visit and here, or the file's value is read but does not reach the renderer.
ParticleSettings ParticleLook::Settings() const {
  ParticleSettings s;
  s.duration = duration;
  s.looping = looping;
  s.startLifetime = {startLifetime[0], startLifetime[1]};
  s.startSpeed = {startSpeed[0], startSpeed[1]};
  s.startSize = {startSize[0], startSize[1]};
  s.startColor = ColorOf(startColor);
  s.startColorAlt = ColorOf(startColorAlt);
  s.acceleration = Vec3(acceleration[0], acceleration[1], acceleration[2]);
  s.drag = drag;
  s.rateOverTime = rateOverTime;
  s.rateOverDistance = rateOverDistance;
  for (const Burst& b : bursts) s.bursts.push_back({b.time, b.count});
  s.shape = shape;
  s.shapeRadius = shapeRadius;
  s.coneAngleDegrees = coneAngleDegrees;
  s.boxSize = Vec3(boxSize[0], boxSize[1], boxSize[2]);
  // The first number of a key is its time and the rest its colour: [0.5, 1, 0, 0, 1] is opaque red
  // at 0.5.
  for (const auto& k : colorOverLife) s.colorOverLife.push_back({k[0], Color(k[1], k[2], k[3], k[4])});
  for (const auto& k : sizeOverLife) s.sizeOverLife.push_back({k[0], k[1]});
  s.spinDegrees = spinDegrees;
  s.maxParticles = maxParticles;
  s.blend = blend;
  s.followEmitter = followEmitter;
  return s;
}

template <typename V>
void TrailLook::Visit(V& v) {
  v.Each("name", name);
  // The upper limit is about 31 years, so a trail can be set to last for a whole session.
  v("time", time, Range{0, 1e9, "s"});
  v("width", width, Range{0.001, 100, "m"});
  v("startColor", startColor, kUnit);
  v("endColor", endColor, kUnit);
  v("minVertexDistance", minVertexDistance, Range{0.001, 100, "m"});
  v("alignment", alignment, json::Names(kAlignments));
  // The lower limit keeps the number positive, which the cast to size_t in Settings relies on.
  v("maxPoints", maxPoints, Range{2, 100000, "points"});
  v("blend", blend, json::Names(kBlends));
}

TrailSettings TrailLook::Settings() const {
  TrailSettings t;
  t.time = time;
  t.width = width;
  t.startColor = ColorOf(startColor);
  t.endColor = ColorOf(endColor);
  t.minVertexDistance = minVertexDistance;
  t.alignment = alignment;
  t.maxPoints = static_cast<size_t>(maxPoints);
  t.blend = blend;
  return t;
}

template <typename V>
void SpeedLinesLook::Visit(V& v) {
  v("color", color, kUnit);
  v("remap", remap, Range{0, 1});
  v("radialScale", radialScale, Range{0, 1});
  v("tiling", tiling, Range{1, 1000, "lines"});
  v("animation", animation, Range{0, 100, "per s"});
  // The lower limit keeps zero out.
  v("power", power, Range{0.01, 10});
}

// The order matters: Items is handed the defaults, so they must have been read by then, and
// NamesOnce needs the filled list. Names are checked within one list, so a particle look and a
// trail look may share one.
template <typename V>
void EffectLooks::Visit(V& v) {
  v.Defaults("particleDefaults", particleDefaults);
  v.Items("particles", particles, particleDefaults, Count{1, 64});
  NamesOnce(v, particles, "particles");
  v.Defaults("trailDefaults", trailDefaults);
  v.Items("trails", trails, trailDefaults, Count{1, 64});
  NamesOnce(v, trails, "trails");
  v("speedLines", speedLines);
}

// The match is exact and case-sensitive. The settings are built afresh per call, so a caller may
// change its copy without touching the looks.
ParticleSettings EffectLooks::Particles(const std::string& name) const {
  for (const ParticleLook& p : particles)
    if (p.name == name) return p.Settings();
  log::Error("no particle look \"", name, "\"; using plain particles");
  return {};
}

TrailSettings EffectLooks::Trail(const std::string& name) const {
  for (const TrailLook& t : trails)
    if (t.name == name) return t.Settings();
  log::Error("no trail look \"", name, "\"; using a plain trail");
  return {};
}

// Makes a new material per call, so moving the values of one leaves the others and the stored look
// alone. The property names are plain strings and must stay equal to those the effect uses.
std::shared_ptr<Material> EffectLooks::SpeedLinesMaterial(const std::string& materialName) const {
  auto m = std::make_shared<Material>("speed_lines", materialName);
  m->SetColor("_SpeedLinesColor", ColorOf(speedLines.color));
  m->SetFloat("_SpeedLinesRemap", speedLines.remap);
  m->SetFloat("_SpeedLinesRadialScale", speedLines.radialScale);
  m->SetFloat("_SpeedLinesTiling", speedLines.tiling);
  m->SetFloat("_SpeedLinesAnimation", speedLines.animation);
  m->SetFloat("_SpeedLinesPower", speedLines.power);
  return m;
}

// Takes the text itself, so looks can be checked without a file on disk; fileName is passed along
// for the reader.
std::optional<EffectLooks> ParseEffectLooks(const std::string& text, const std::string& fileName,
                                            std::string* error) {
  EffectLooks looks;
  if (!json::ReadContent(text, fileName, looks, error)) return std::nullopt;
  return looks;
}

std::optional<EffectLooks> LoadEffectLooks(const std::filesystem::path& file, std::string* error) {
  EffectLooks looks;
  if (!json::LoadContent(file, looks, error)) return std::nullopt;
  return looks;
}

EffectLooks LoadGameEffectLooks() {
  std::string error;
  auto looks = LoadEffectLooks(DefaultContentDir() / "effects" / "effects.json", &error);
  if (!looks) {
    log::Error("effect looks not loaded: ", error);
    // These looks have empty lists, so later name lookups log an error of their own, while the
    // speed lines keep the values set in the header.
    return {};
  }
  // Moves the lists out of the optional; returning *looks alone would copy them.
  return std::move(*looks);
}

}  // namespace ridgeline::content
