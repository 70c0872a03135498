// The looks of particles, trails and speed lines as content: the shipped file, and what a broken one says.
#include <gtest/gtest.h>

#include "content/effects/effect_looks.h"
#include "platform/base/log.h"
#include "platform/base/text_file.h"

namespace ridgeline::content {
namespace {

std::filesystem::path ShippedLooks() {
  return std::filesystem::path(RIDGELINE_SOURCE_DIR) / "src" / "content" / "effects" / "effects.json";
}

// Simulates in equal slices instead of one long step. With the default 0.02 s, half a second takes
// about 25 calls; the last slice may run past the requested time, since a slice is never shortened
// to fit.
void Advance(ParticleSystem& p, float seconds, float dt = 0.02f) {
  for (float t = 0; t < seconds; t += dt) p.Simulate(dt);
}

TEST(EffectLooks, EveryShippedParticleLookEmitsWithinItsCap) {
  std::string error;
  auto looks = LoadEffectLooks(ShippedLooks(), &error);
  ASSERT_TRUE(looks) << error;
  // The looks are listed by name, so one added to effects.json is not covered until it is added
  // here as well.
  for (const char* name : {"smoke", "sand", "mud", "flames", "fireworks", "explosion"}) {
    ParticleSettings s = looks->Particles(name);
    ParticleSystem p(s);
    p.Play();
    // Half a second has to leave at least one particle alive for a steady emitter and for a look
    // that relies on a burst, such as the explosion with its single burst of 60.
    Advance(p, 0.5f);
    EXPECT_GT(p.Count(), 0u) << name;
    EXPECT_LE(static_cast<int>(p.Count()), s.maxParticles) << name;
  }
  // What an item leaves out comes from the defaults; what it gives wins.
  ParticleSettings flames = looks->Particles("flames"), smoke = looks->Particles("smoke");
  EXPECT_EQ(flames.blend, BlendMode::Additive);
  EXPECT_TRUE(flames.followEmitter);
  EXPECT_EQ(smoke.blend, BlendMode::Alpha);
  EXPECT_FLOAT_EQ(smoke.shapeRadius, 0.1f);
  ASSERT_EQ(looks->Particles("explosion").bursts.size(), 1u);
  EXPECT_EQ(looks->Particles("explosion").bursts[0].count, 60);
  TrailSettings skid = looks->Trail("skidMark");
  EXPECT_EQ(skid.alignment, TrailAlignment::Flat);
  EXPECT_FLOAT_EQ(skid.time, 0.0f) << "kept for ever";
  EXPECT_EQ(skid.maxPoints, 4096u);
}

TEST(EffectLooks, AnUnknownLookIsLoggedAndPlain) {
  auto looks = LoadEffectLooks(ShippedLooks(), nullptr);
  ASSERT_TRUE(looks);
  // Emptied after the load, so the message found below can only come from the request for
  // "glitter".
  log::ClearRecent();
  ParticleSettings s = looks->Particles("glitter");
  EXPECT_EQ(s.maxParticles, ParticleSettings{}.maxParticles);
  EXPECT_NE(log::RecentText().find("no particle look \"glitter\""), std::string::npos);
}

TEST(EffectLooks, TheSpeedLinesMaterialCarriesEveryParameterOfTheLook) {
  auto looks = LoadEffectLooks(ShippedLooks(), nullptr);
  ASSERT_TRUE(looks);
  auto m = looks->SpeedLinesMaterial("lines");
  EXPECT_EQ(m->Shader(), "speed_lines");
  EXPECT_EQ(m->GetColor("_SpeedLinesColor"), Color(1, 1, 1, 0.55f));
  // These values repeat the "lines" look in effects.json, so retuning the look means changing them
  // here too. The tiling of 200, for example, is also the text that a row of the broken-file test
  // searches for.
  struct Param {
    const char* name;
    float value;
  } params[] = {{"_SpeedLinesRemap", 1.0f},
                {"_SpeedLinesRadialScale", 0.7f},
                {"_SpeedLinesTiling", 200.0f},
                {"_SpeedLinesAnimation", 3.0f},
                {"_SpeedLinesPower", 1.0f}};
  for (const Param& p : params) EXPECT_FLOAT_EQ(m->GetFloat(p.name), p.value) << p.name;
}

TEST(EffectLooks, ABrokenFileNamesTheFieldAndReason) {
  std::string text;
  ASSERT_TRUE(ReadTextFile(ShippedLooks(), text, 1 << 20, nullptr));
  // Each row makes one edit to the shipped text. Where a field is taken out, its trailing comma
  // goes with it, so the rest is still valid JSON and the complaint is about the field and not the
  // syntax. A look may omit a field and inherit it, but particleDefaults may not, which is why the
  // spinDegrees row expects "missing". The indices count from zero in file order: renaming "mud"
  // to "sand" is reported at particles[2], the later of the two.
  struct Case {
    const char* what;
    const char* find;
    const char* replace;
    const char* message;
  } cases[] = {
      {"a misspelt field", R"("drag": 0.8,)", R"("darg": 0.8,)", "field particles[0].darg: unknown field"},
      {"a default left out", R"("spinDegrees": 0.0, "maxParticles": 500,)", R"("maxParticles": 500,)",
       "field particleDefaults.spinDegrees: missing"},
      {"a look without a name", R"("name": "mud",)", "", "field particles[2].name: missing"},
      {"one name twice", R"("name": "mud",)", R"("name": "sand",)",
       "field particles[2].name: \"sand\" is used twice"},
      {"an unknown shape", R"("shape": "sphere", "shapeRadius": 0.2,)",
       R"("shape": "ring", "shapeRadius": 0.2,)",
       "field particles[4].shape: \"ring\" is not one of point, sphere, cone, box"},
      {"a range the wrong way round", R"("startSize": [0.5, 0.9],)", R"("startSize": [0.9, 0.5],)",
       "field particles[0].startSize: min is above max"},
      {"a colour above 1", R"("startColor": [1.0, 0.75, 0.3, 1.0],)",
       R"("startColor": [1.0, 1.75, 0.3, 1.0],)",
       "field particles[3].startColor[1]: 1.75 is above the maximum 1"},
      {"an unknown alignment", R"("alignment": "flat")", R"("alignment": "up")",
       "field trails[0].alignment: \"up\" is not one of view, flat"},
      {"speed lines without tiling", R"("tiling": 200.0,)", "", "field speedLines.tiling: missing"},
  };
  for (const Case& c : cases) {
    std::string broken = text;
    // The first match is the one edited, so reordering the looks in effects.json can move an edit
    // to another look and change the index in the expected message.
    size_t at = broken.find(c.find);
    ASSERT_NE(at, std::string::npos) << "the case no longer matches effects.json: " << c.what;
    broken.replace(at, std::string(c.find).size(), c.replace);
    std::string error;
    EXPECT_FALSE(ParseEffectLooks(broken, "effects.json", &error)) << c.what;
    // The whole message is compared, so a failed parse must report this one problem and nothing
    // more. The name passed to the parser serves only as the prefix here; the broken text is never
    // written to disk.
    EXPECT_EQ(error, std::string("effects.json: ") + c.message) << c.what;
  }
}

}  // namespace
}  // namespace ridgeline::content
