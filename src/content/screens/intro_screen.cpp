/*
 * Builds the opening screen and animates it over a landscape that stays visible throughout. The
 * video player's progress is the clock: IntroClip turns it into seconds and works out every moving
 * part from that time, while LoadingDots animates the waiting text by itself. Jeep, logo, tagline
 * and stars hang on a clip node that starts inactive, and nothing here starts it. The builder
 * opens the terms popup and hands the player, the loading text, the popup and its accept button to
 * the caller.
 */
#include "content/screens/intro_screen.h"

#include <algorithm>
#include <cmath>

#include "content/game_scenes.h"

namespace ridgeline::screens {

using ui::Color;
using ui::Ease;
using ui::Icon;

namespace {

// The near hill is one big disc, so the jeep can follow its arc exactly.
constexpr float kCrestX = 960, kCrestTop = 850, kCrestRadius = 2400;
constexpr float kDriveFrom = -220, kDriveTo = 1330;

// Maps t to 0..1 within a window and holds the ends outside it: Phase(0.875, 0.6, 1.15) is 0.275 /
// 0.55 = 0.5. `to` must be greater than `from`.
float Phase(float t, float from, float to) { return std::clamp((t - from) / (to - from), 0.0f, 1.0f); }

void SetAlpha(SceneObject* o, float a) {
  if (auto* g = o->GetComponent<ui::CanvasGroup>()) g->alpha = a;
}

void SetScale(SceneObject* o, float s) { o->SetLocalScale({s, s, 1}); }

void SetPos(SceneObject* o, Vec2 p) { o->GetComponent<ui::RectTransform>()->anchoredPosition = p; }

}  // namespace

// Places are computed from fixed starting points, not added to, so t may jump forward or back.
// Null parts are skipped.
void IntroClip::Pose(float t) {
  // 115 is half the sun's diameter and turns its centre into a corner position. The centre climbs
  // from 660 to 410 in the first second, as y grows downward.
  if (sun) SetPos(sun.get(), {1620 - 115, 660 - 250 * ui::ApplyEase(Ease::Out, Phase(t, 0, 1.0f)) - 115});
  for (int i = 0; i < 3; ++i)
    if (clouds[i]) {
      // The clouds move at 24, 48 and 72 units a second, without a stop.
      SetPos(clouds[i].get(), cloudStart[i] + Vec2(24 * t * (i + 1), 0));
    }
  if (vehicle) {
    float k = ui::ApplyEase(Ease::Out, Phase(t, 0.0f, 1.9f));
    // The wheels' turn below is the total since the start, not a step: 1550 units over a
    // circumference of about 327 make 4.7 turns.
    float x = kDriveFrom + (kDriveTo - kDriveFrom) * k;
    float dx = x - kCrestX;
    // Pythagoras gives the arc's height above the disc's centre at this x. At the stop, dx = 370
    // makes h about 2371 and y about 921; on the crest y is 892. The floor of 1 keeps the root
    // real if dx ever passes the radius.
    float h = std::sqrt(std::max(1.0f, kCrestRadius * kCrestRadius - dx * dx));
    float y = kCrestTop + kCrestRadius - h + 42;  // wheels on the dirt road
    SetPos(vehicle.get(), {x, y});
    // The lean is the angle between the radius and the vertical: about -29 degrees at the start, 0
    // on the crest and 9 at the stop.
    vehicle->SetLocalRotation(glm::angleAxis(std::atan2(dx, h), Vec3(0, 0, 1)));
    // Wheels roll with the distance covered.
    art.SpinWheels((x - kDriveFrom) / (3.14159f * 104.0f) * 360.0f);
  }
  if (logo) {
    float p = Phase(t, 0.6f, 1.15f);
    SetScale(logo.get(), std::max(0.001f, ui::ApplyEase(Ease::OutBack, p)));
    // Fully opaque at p = 0.4, or t = 0.82, while the logo is still growing.
    SetAlpha(logo.get(), std::min(1.0f, p * 2.5f));
  }
  if (tagline) {
    float p = ui::ApplyEase(Ease::Out, Phase(t, 1.05f, 1.45f));
    SetPos(tagline.get(), {960 - 380, 440 + 50 * (1 - p)});
    SetAlpha(tagline.get(), p);
  }
  if (sparkles) {
    int i = 0;
    for (auto& c : sparkles->Children()) {
      // Stars follow each other by 0.12 seconds in child order. The fourth ends at 2.16, so a
      // shorter clip stops before it is full size.
      float p = Phase(t, 1.4f + 0.12f * i, 1.8f + 0.12f * i);
      SetScale(c.get(), std::max(0.001f, ui::ApplyEase(Ease::OutBack, p)));
      c->SetLocalRotation(glm::angleAxis((1 - p) * -1.5f, Vec3(0, 0, 1)));
      ++i;
    }
  }
}

void IntroClip::LateUpdate() {
  if (!player) return;
  float t = player->Progress() * player->length;
  Pose(t);
  // The text comes up only while the clip plays. Taking the smaller time lets a length set below
  // `loadingFrom` still reach it.
  if (loadingText && player->IsPlaying() && t >= std::min(loadingFrom, player->length))
    loadingText->SetActive(true);
}

void LoadingDots::Update() {
  time_ += GetEngine().GetTime().unscaledDeltaTime;
  // Shows one, two, then three dots for a third of a second each: at 0.5 s, 1.5 is cut to 1,
  // giving two.
  int dots = 1 + static_cast<int>(time_ * 3.0f) % 3;
  if (text) text->SetText(base + std::string(static_cast<size_t>(dots), '.'));
}

IntroScreen BuildIntroScreen(Engine& engine, kit::UiKit& kit, float clipSeconds) {
  const UiStyle& st = kit.Style();
  IntroScreen out;
  out.canvas = kit.Canvas("Intro");
  auto* sky = kit.Background(out.canvas);
  sky->color = Color::Hex(0x3F9BFF);
  sky->gradientEnd = Color::Hex(0xFFE2B8);
  SceneObject* full = kit.Node(out.canvas, "Landscape", {});
  full->GetComponent<ui::RectTransform>()->Stretch();
  // Landscape in a centred 1920x1080 sheet; the hills reach past its sides on wider screens.
  SceneObject* sheet = kit.Node(full, "Sheet", {{0.5f, 0.5f}, {0, 0}, {1920, 1080}});

  auto* sun = Disc(kit, sheet, "Sun", {1620, 660}, 230, Color::Hex(0xFFF3A6), Color::Hex(0xFFC23D));
  sun->shadowBlur = 90;
  sun->shadowOffset = {0, 0};
  sun->shadowColor = Color::Hex(0xFFD45C, 0.75f);
  SceneObject* clouds[3] = {Cloud(kit, sheet, "CloudA", {320, 210}, 300),
                            Cloud(kit, sheet, "CloudB", {1650, 150}, 260, 0.9f),
                            Cloud(kit, sheet, "CloudC", {890, 120}, 200, 0.8f)};
  Hills(kit, full, "HillsFar", 500, 40, {Color::Hex(0xB4E59A), Color::Hex(0x8ACB74)}, 150);
  Hills(kit, full, "HillsMid", 380, 45, {Color::Hex(0x74CC5A), Color::Hex(0x4FA944)}, -260);
  SceneObject* front = kit.Node(full, "Front", {{0.5f, 0.5f}, {0, 0}, {1920, 1080}});
  // The centre lies at 850 + 2400 = 3250, far below the sheet, so only the top of the arc shows.
  // Pose uses the same constants, which keeps the jeep on the hill.
  auto* crest = Disc(kit, front, "Crest", {kCrestX, kCrestTop + kCrestRadius}, kCrestRadius * 2,
                     Color::Hex(0x4DB84E), Color::Hex(0x2A7F36));
  auto* road = Disc(kit, &crest->Object(), "Road", {kCrestRadius, kCrestRadius}, kCrestRadius * 2 - 44,
                    Color(0, 0, 0, 0), Color(0, 0, 0, 0));
  road->outlineWidth = 30;
  road->outlineColor = Color::Hex(0xC98D52);

  // The clip: what moves, and the player that times it.
  SceneObject* clip = kit.Node(out.canvas, "IntroVideo", {});
  clip->GetComponent<ui::RectTransform>()->Stretch();
  SceneObject* stage = kit.Node(clip, "Stage", {{0.5f, 0.5f}, {0, 0}, {1920, 1080}});
  auto jeep = MakeVehicleArt(kit, stage, "Jeep", {kDriveFrom, kCrestTop}, LookForVehicle("Jeep", 0));
  SceneObject* logo = kit.Node(stage, "Logo", {{0, 0}, {960, 300}, {1400, 260}});
  logo->GetComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};  // pops from its centre
  logo->AddComponent<ui::CanvasGroup>();
  auto* title =
      kit.Label(logo, "Title", "RIDGELINE", 210, st.colors.textLight, {{0.5f, 0.5f}, {0, 0}, {1400, 260}});
  title->style.wrap = false;
  title->outlineWidth = 10;
  title->outlineColor = Color::Hex(0x1C4F9C);
  title->shadowColor = Color::Hex(0x0B1E40, 0.45f);
  title->shadowOffset = {0, 14};
  SceneObject* tag = kit.Node(stage, "Tagline", {{0, 0}, {960 - 380, 440}, {760, 92}});
  tag->AddComponent<ui::CanvasGroup>();
  auto* ribbon = tag->AddComponent<ui::Image>();
  ribbon->color = st.colors.accent.Shade(0.12f);
  ribbon->gradient = true;
  ribbon->gradientEnd = st.colors.accentDark;
  ribbon->cornerRadius = 46;
  ribbon->shadowBlur = 16;
  ribbon->shadowOffset = {0, 8};
  ribbon->shadowColor = st.colors.shadow;
  ribbon->raycastTarget = false;
  auto* tagText = kit.Label(tag, "Text", Tr(engine, "introTagline", "HILL DRIVING ADVENTURE"), 46,
                            st.colors.textLight, {{0.5f, 0.5f}, {0, -2}, {720, 80}});
  tagText->style.wrap = false;
  tagText->outlineWidth = 2;
  tagText->outlineColor = st.colors.accentDark.Shade(-0.2f);
  SceneObject* sparkles = kit.Node(stage, "Sparkles", {{0, 0}, {0, 0}, {1920, 1080}});
  const Vec2 at[] = {{300, 190}, {1620, 230}, {1530, 110}, {400, 380}};
  const float size[] = {90, 110, 64, 60};
  for (int i = 0; i < 4; ++i)
    kit.IconView(sparkles, "Star" + std::to_string(i), Icon::Star, {{0, 0}, at[i], {size[i], size[i]}},
                 st.colors.focus)
        ->GetRect()
        ->pivot = {0.5f, 0.5f};

  auto* player = clip->AddComponent<VideoPlayer>();
  player->length = clipSeconds;
  auto* anim = clip->AddComponent<IntroClip>();
  anim->player = player;
  anim->sun = &sun->Object();
  for (int i = 0; i < 3; ++i) {
    anim->clouds[i] = clouds[i];
    // Must be read before the first Pose, which places the clouds relative to it.
    anim->cloudStart[i] = clouds[i]->GetComponent<ui::RectTransform>()->anchoredPosition;
  }
  anim->vehicle = jeep.root;
  anim->art = jeep;
  anim->logo = logo;
  anim->tagline = tag;
  anim->sparkles = sparkles;
  // Needs the fields above. It also puts the jeep, built at a provisional height, onto the arc.
  anim->Pose(0);
  clip->SetActive(false);
  out.videoPlayer = player;

  // Shown by the intro controller when the clip ends.
  SceneObject* loading = kit.Node(out.canvas, "LoadingText", {{0.5f, 1}, {0, -60}, {420, 96}});
  auto* pill = loading->AddComponent<ui::Image>();
  pill->color = Color::Hex(0x1F2B45, 0.55f);
  pill->cornerRadius = 48;
  pill->raycastTarget = false;
  auto* loadingLabel = kit.Label(loading, "Text", Tr(engine, "loading", "Loading..."), st.type.heading,
                                 st.colors.textLight, {{0.5f, 0.5f}, {0, 0}, {380, 80}});
  loadingLabel->style.wrap = false;
  loadingLabel->shadowColor = st.colors.textShadow;
  auto* dots = loading->AddComponent<LoadingDots>();
  dots->text = loadingLabel;
  // The text's own dots are cut so LoadingDots can add its count: "Loading..." becomes "Loading".
  std::string base = loadingLabel->GetText();
  while (!base.empty() && base.back() == '.') base.pop_back();
  dots->base = base;
  loading->SetActive(false);
  out.loadingText = loading;
  anim->loadingText = loading;
  // A clip of 3 seconds brings the text up at 2.7.
  anim->loadingFrom = clipSeconds - 0.3f;

  // The terms, once, before anything plays.
  auto popup =
      kit.MakePopup(out.canvas, "TermsPopup", Tr(engine, "termsTitle", "Welcome to Ridgeline"),
                    Tr(engine, "termsBody",
                       "Before you drive: by playing you accept our Terms of Service and Privacy Policy."),
                    Tr(engine, "termsAccept", "Accept"), "");
  popup.message->style.lineSpacing = 1.15f;
  popup.message->GetRect()->Place({0.5f, 0}, {0, 236}, {880, 110});
  // The landscape shows through: this is a welcome, not a warning.
  popup.root->GetComponent<ui::Image>()->color = st.colors.overlay.WithAlpha(0.5f);
  // The popup must have a child named "Card"; the two extra labels hang on it.
  SceneObject* card = popup.root->FindChild("Card");
  auto* hello = kit.Label(card, "Hello", Tr(engine, "termsHello", "Ready to hit the hills?"), st.type.heading,
                          st.colors.textDark, {{0.5f, 0}, {0, 162}, {880, 64}});
  hello->style.wrap = false;
  auto* links = kit.Label(card, "Links",
                          "<color=#2A64D6>" + Tr(engine, "termsOfService", "Terms of Service") +
                              "</color>   \xC2\xB7   <color=#2A64D6>" +
                              Tr(engine, "privacyPolicy", "Privacy Policy") + "</color>",
                          st.type.caption, st.colors.textMuted, {{0.5f, 0}, {0, 360}, {880, 50}});
  links->style.wrap = false;
  links->style.bestFit = true;
  Engine* e = &engine;
  // The listener keeps a plain pointer, so the engine must outlive this button.
  popup.accept->onClick.AddPersistentListener([e] { content::AcceptTerms(*e); });
  popup.animator->SetBool("show", true);
  popup.animator->Play("Base Layer.show");
  // With the focus here, the terms can be accepted by keys or a remote without first moving to the
  // button.
  engine.SetFocusedObject(&popup.accept->Object());
  out.popup = popup.root;
  out.accept = popup.accept;
  return out;
}

}  // namespace ridgeline::screens
