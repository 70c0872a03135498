/*
 * Builds the settings panel and connects its controls to the Settings component or straight to the
 * stored preferences. Listeners hand graphics, effects, resolution, reminder, vibration, volume
 * and erasing to Settings, while the frame rate and the language are written to the key-value
 * store here. The panel and its erase question are each shown by an animator flag, "show".
 * Settings is added and filled in while waking is held, and the toggles' starting values are set
 * without notifying, so that building the screen does not count as the player changing something.
 */
#include "content/screens/settings_screen.h"

#include <cstdlib>

#include "content/screens/scenery.h"
#include "core/keep_alive.h"
#include "core/prefs.h"
#include "core/stored_keys.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "platform/ui/ui_system.h"
#include "shell/remote_overlay.h"

namespace ridgeline::screens {

using kit::Place;
using kit::Tone;
using ui::Color;
using ui::Icon;
using ui::TextAlign;

// Focus moves to the close button so that a remote starts inside the panel, not on the menu behind
// it.
void SettingsPanel::Open() {
  if (animator) animator->SetBool("show", true);
  if (closeButton) {
    if (auto* ui = GetEngine().FindSystem<ui::UiSystem>()) ui->Events().SetFocused(&closeButton->Object());
  }
}

// Lowers the erase question too; otherwise it would still be up when the panel opened again.
void SettingsPanel::Close() {
  if (animator) animator->SetBool("show", false);
  if (eraseConfirm) eraseConfirm->SetBool("show", false);
}

// Reads the flag, not the animation, so it changes as soon as Open() or Close() has run. Without
// an animator the panel counts as closed.
bool SettingsPanel::IsOpen() const { return animator && animator->GetBool("show"); }

namespace {

// An on/off switch: a grey track, a green background shown while on, and a knob that slides.
struct Switch {
  ui::Toggle* toggle;
  SceneObject* onBackground;
};

// Nothing moves the knob: one sits at the left on the bare track, another at the right inside the
// green background. Showing or hiding that background changes colour and knob position together,
// which is why it is returned with the toggle.
Switch MakeSwitch(kit::UiKit& kit, SceneObject* parent, const std::string& name, const Place& p) {
  const UiStyle& st = kit.Style();
  SceneObject* o = kit.Node(parent, name, p);
  auto* track = o->AddComponent<ui::Image>();
  track->color = st.colors.track;
  track->cornerRadius = p.size.y * 0.5f;
  auto* toggle = o->AddComponent<ui::Toggle>();
  toggle->targetGraphic = track;
  float k = p.size.y - 12;
  SceneObject* knobOff = kit.Node(o, "KnobOff", {{0, 0.5f}, {6, 0}, {k, k}});
  SceneObject* bg = kit.Node(o, "SwitchBg", {});
  bg->GetComponent<ui::RectTransform>()->Stretch();
  auto* on = bg->AddComponent<ui::Image>();
  on->color = st.colors.primary.Shade(0.1f);
  on->gradient = true;
  on->gradientEnd = st.colors.primaryDark;
  on->cornerRadius = p.size.y * 0.5f;
  on->raycastTarget = false;
  SceneObject* knobOn = kit.Node(bg, "KnobOn", {{1, 0.5f}, {-6, 0}, {k, k}});
  for (SceneObject* knob : {knobOff, knobOn}) {
    auto* img = knob->AddComponent<ui::Image>();
    img->color = Color(1, 1, 1);
    img->cornerRadius = k * 0.5f;
    img->shadowBlur = 8;
    img->shadowOffset = {0, 3};
    img->shadowColor = st.colors.shadow;
    img->raycastTarget = false;
  }
  toggle->graphic = on;
  float w = st.shape.focusWidth;
  SceneObject* ring = kit.Node(o, "Focus", {});
  // Negative insets push the ring out by one and a half outline widths, and the radius grows
  // equally to stay parallel. With a focus width of 4, a 70-high switch would have a ring radius
  // of 35 + 6 = 41.
  ring->GetComponent<ui::RectTransform>()->Stretch(-w * 1.5f, -w * 1.5f, -w * 1.5f, -w * 1.5f);
  auto* ringImg = ring->AddComponent<ui::Image>();
  ringImg->color = Color(0, 0, 0, 0);
  ringImg->outlineWidth = w;
  ringImg->outlineColor = st.colors.focus;
  ringImg->cornerRadius = p.size.y * 0.5f + w * 1.5f;
  ringImg->raycastTarget = false;
  toggle->focusGraphic = ringImg;
  return {toggle, bg};
}

// A row's title; beside a switch it stops short of it.
ui::Text* RowLabel(kit::UiKit& kit, SceneObject* parent, const std::string& name, const std::string& text,
                   float y, float width = 640) {
  // The text may shrink from 36 to 22 to stay on one line. Callers pass 470 beside a switch: in a
  // 640 column the 150-wide switch begins at 490, leaving 20 free.
  auto* t = kit.Label(parent, name, text, 36, kit.Style().colors.textDark, {{0, 0}, {0, y}, {width, 60}},
                      TextAlign::Left);
  t->style.wrap = false;
  t->style.bestFit = true;
  t->style.minSize = 22;
  return t;
}

// Three tabs in a group; tab i's text is `labels[i]`.
std::array<ui::Toggle*, 3> TabRow(kit::UiKit& kit, SceneObject* parent, const std::string& name,
                                  const std::array<std::string, 3>& labels, float y) {
  // Three tabs end at 2 * 216 + 204 = 636 in the 640-wide row. The shared group makes the choice
  // exclusive, and the result keeps the order of `labels`, so an index can serve as the setting's
  // value.
  SceneObject* row = kit.Node(parent, name, {{0, 0}, {0, y}, {640, 84}});
  auto* group = row->AddComponent<ui::ToggleGroup>();
  std::array<ui::Toggle*, 3> out{};
  for (int i = 0; i < 3; ++i)
    out[i] = kit.Tab(row, name + std::to_string(i), labels[i], group, {{0, 0}, {i * 216.0f, 0}, {204, 84}});
  return out;
}

// The languages the bundled fonts draw, each by its own name.
struct Language {
  const char* code;
  const char* name;
};
// The language button steps through them in this order. Codes are compared with the stored value
// and the localization service's answer, so the spelling must agree.
constexpr Language kLanguages[] = {{"en", "English"}, {"es", "Español"},  {"pt", "Português"},
                                   {"de", "Deutsch"}, {"fr", "Français"}, {"ru", "Русский"}};

}  // namespace

// An old panel goes first, then the widgets are made and handed to Settings, and only then may it
// wake. Settings hangs under `menuRoot` while the widgets sit on a separate canvas, so either can
// disappear first; listeners therefore hold Ref handles and test them before use.
SettingsScreen BuildSettingsScreen(Engine& engine, kit::UiKit& kit, SceneObject* menuRoot,
                                   SceneObject* overlay, ui::Button* openButton) {
  const UiStyle& st = kit.Style();
  SettingsScreen out;
  out.openButton = openButton ? openButton
                              : kit.IconButton(menuRoot, "SettingsButton", Icon::Gear, Tone::Secondary,
                                               {{1, 0}, {-40, 32}, {100, 100}});

  // The panel: a dimmed cover with a card, shown by its flag "show", on a canvas of its own above the
  // whole menu (its top bar included). A menu built again after erasing the data replaces it.
  (void)overlay;
  // The name is the only link to a panel built earlier, so this lookup and the Canvas call must
  // use the same string. Otherwise panels would pile up, as the canvas is not a child of the menu.
  if (SceneObject* old = engine.FindObject("SettingsCanvas")) engine.Destroy(old);
  SceneObject* canvas = kit.Canvas("SettingsCanvas", 50);
  canvas->AddComponent<KeepAlive>();
  SceneObject* root = kit.Node(canvas, "SettingsPanel", {});
  root->GetComponent<ui::RectTransform>()->Stretch();
  auto* dim = root->AddComponent<ui::Image>();
  dim->color = st.colors.overlay;
  SceneObject* card = &kit.Panel(root, "Card", {{0.5f, 0.5f}, {0, 0}, {1560, 960}})->Object();
  SceneObject* header = kit.Node(card, "Header", {{0.5f, 0}, {0, 0}, {1560, 120}});
  auto* hb = header->AddComponent<ui::Image>();
  hb->color = st.colors.secondary.Shade(0.15f);
  hb->gradient = true;
  hb->gradientEnd = st.colors.secondaryDark;
  hb->cornerRadius = st.shape.radiusLarge;
  hb->raycastTarget = false;
  // The header is rounded on all corners. This square strip in the gradient's end colour covers
  // the lower two, so that only the top ones look round; that works while the large radius is at
  // most 40, the strip's height.
  SceneObject* seam = kit.Node(header, "Seam", {{0.5f, 1}, {0, 0}, {1560, 40}});
  seam->GetComponent<ui::RectTransform>()->pivot = {0.5f, 1};
  auto* sb = seam->AddComponent<ui::Image>();
  sb->color = st.colors.secondaryDark;
  sb->raycastTarget = false;
  auto* title = kit.Label(header, "Title", Tr(engine, "settingsTitle", "SETTINGS"), st.type.heading,
                          st.colors.textLight, {{0.5f, 0.5f}, {0, 0}, {1100, 100}});
  title->style.wrap = false;
  title->shadowColor = st.colors.textShadow;
  auto* close =
      kit.IconButton(header, "SettingsClose", Icon::Close, Tone::Danger, {{1, 0.5f}, {-20, 0}, {96, 96}});

  // The columns leave 1560 - 2 * (70 + 640) = 140 between them. Their lowest row ends at 150 + 608
  // = 758 in the card, clear of the footer buttons, whose top is at 960 - 36 - 100 = 824.
  SceneObject* left = kit.Node(card, "Left", {{0, 0}, {70, 150}, {640, 700}});
  SceneObject* right = kit.Node(card, "Right", {{1, 0}, {-70, 150}, {640, 700}});

  auto* s = engine.CreateObject("Settings", menuRoot);
  // Until ReleaseWake() near the end, Settings exists with its fields unset. The hold keeps it
  // from waking before its toggles and slider are assigned, so a return added in between would
  // have to release it too.
  engine.HoldWake();
  auto* settings = s->AddComponent<Settings>();
  Ref<Settings> self(settings);

  RowLabel(kit, left, "GraphicsLabel", Tr(engine, "settingsGraphics", "Graphics"), 0);
  auto quality = TabRow(kit, left, "Quality",
                        {Tr(engine, "qualityLow", "Low"), Tr(engine, "qualityMedium", "Medium"),
                         Tr(engine, "qualityHigh", "High")},
                        64);
  RowLabel(kit, left, "EffectsLabel", Tr(engine, "settingsEffects", "Effects"), 174);
  auto effects = TabRow(kit, left, "PostProcessing",
                        {Tr(engine, "effectsOff", "Off"), Tr(engine, "qualityMedium", "Medium"),
                         Tr(engine, "qualityHigh", "High")},
                        238);
  RowLabel(kit, left, "ResolutionLabel", Tr(engine, "settingsLowResolution", "Reduced resolution"), 362, 470);
  auto resolution = MakeSwitch(kit, left, "ResolutionToggle", {{1, 0}, {0, 358}, {150, 70}});
  RowLabel(kit, left, "FrameRateLabel", Tr(engine, "settingsFrameRate", "Frame rate"), 460);
  auto rates = TabRow(kit, left, "FrameRate", {"30", "60", Tr(engine, "frameRateDisplay", "Display")}, 524);

  RowLabel(kit, right, "VolumeLabel", Tr(engine, "settingsVolume", "Volume"), 0);
  auto* volume = kit.Slider(right, "VolumeSlider", 0, 1, 1, {{0, 0}, {10, 84}, {620, 64}});
  RowLabel(kit, right, "ReminderLabel", Tr(engine, "settingsReminder", "Reminder notification"), 188, 470);
  auto reminder = MakeSwitch(kit, right, "NotificationsToggle", {{1, 0}, {0, 184}, {150, 70}});
  RowLabel(kit, right, "VibrationLabel", Tr(engine, "settingsVibration", "Vibration"), 286, 470);
  auto vibration = MakeSwitch(kit, right, "VibrationToggle", {{1, 0}, {0, 282}, {150, 70}});
  RowLabel(kit, right, "LanguageLabel", Tr(engine, "settingsLanguage", "Language"), 384);
  std::string current = "en";
  if (Services* sv = engine.GetServices(); sv && sv->localization) current = sv->localization->Language();
  std::string currentName = "English";
  for (const auto& l : kLanguages)
    if (current == l.code) currentName = l.name;
  auto* language =
      kit.Button(right, "LanguageButton", currentName, Tone::Neutral, {{0, 0}, {0, 448}, {640, 100}});
  auto* languageNote =
      kit.Label(right, "LanguageNote", Tr(engine, "languageNote", "Applies the next time the game starts."),
                st.type.caption, st.colors.textMuted, {{0, 0}, {0, 556}, {640, 44}}, TextAlign::Left, false);
  languageNote->style.bestFit = true;
  languageNote->style.minSize = 18;

  // Footer: the frame counter, the set-up's notice, erasing everything, the developer's action.
  auto* fps = kit.Label(card, "FpsText", "FPS: 0", st.type.caption, st.colors.textMuted,
                        {{0, 1}, {70, -50}, {300, 60}}, TextAlign::Left, false);
  fps->style.wrap = false;
  SceneObject* loading = kit.Node(card, "AutoGraphicsNotice", {{0.5f, 1}, {-120, -44}, {620, 70}});
  auto* lbg = loading->AddComponent<ui::Image>();
  lbg->color = st.colors.accent;
  lbg->cornerRadius = 35;
  lbg->raycastTarget = false;
  auto* lt = kit.Label(loading, "Text", Tr(engine, "autoGraphics", "Choosing the best graphics..."), 30,
                       st.colors.textLight, {{0.5f, 0.5f}, {0, 0}, {600, 64}});
  lt->style.wrap = false;
  lt->style.bestFit = true;
  lt->style.minSize = 18;
  loading->SetActive(false);
  auto* erase = kit.Button(card, "EraseDataButton", Tr(engine, "eraseData", "Erase all data"), Tone::Danger,
                           {{1, 1}, {-70, -36}, {420, 100}});
  auto* dev = kit.Button(card, "DevMoneyButton", "999,999,999", Tone::Accent,
                         {{0, 1}, {380, -36}, {300, 100}}, Icon::Coin);
  // getenv returns null for an unset variable, hence the test before making a string. The button
  // is built either way, but stays hidden unless the value is exactly 1.
  const char* developer = std::getenv("RIDGELINE_DEVELOPER");
  dev->Object().SetActive(developer && std::string(developer) == "1");

  // Erasing asks first.
  auto confirm =
      kit.MakePopup(root, "EraseConfirm", Tr(engine, "eraseTitle", "Erase all data?"),
                    Tr(engine, "eraseMessage",
                       "Your coins, gems, vehicles, worlds, records and settings will be gone for good."),
                    Tr(engine, "eraseYes", "Erase"), Tr(engine, "eraseNo", "Keep"));
  if (auto* c = confirm.root->GetComponent<ui::Canvas>()) c->SetEnabled(false);

  for (int i = 0; i < 3; ++i) {
    settings->qualityToggles[i] = quality[i];
    settings->ppToggles[i] = effects[i];
    // Changing tabs turns one toggle off and another on; acting only on the second applies the new
    // level once.
    quality[i]->onValueChanged.AddPersistentListener([self, i](bool on) {
      if (self && on) self->ChangeGraphics(i);
    });
    effects[i]->onValueChanged.AddPersistentListener([self, i](bool on) {
      if (self && on) self->ChangePostProcessing(i);
    });
  }
  // The layout's state before the stored one is applied: the lowest of each.
  quality[0]->SetIsOnWithoutNotify(true);
  effects[0]->SetIsOnWithoutNotify(true);
  settings->resolutionToggle = resolution.toggle;
  resolution.toggle->onValueChanged.AddPersistentListener([self](bool on) {
    if (self) self->ChangeResolution(on);
  });
  resolution.onBackground->SetActive(false);
  settings->notificationsToggle = reminder.toggle;
  settings->notificationSwitchBg = reminder.onBackground;
  reminder.toggle->onValueChanged.AddPersistentListener([self](bool on) {
    if (self) self->ChangeNotifications(on);
  });
  reminder.toggle->SetIsOnWithoutNotify(true);
  settings->vibrationToggle = vibration.toggle;
  settings->vibrationSwitchBg = vibration.onBackground;
  vibration.toggle->onValueChanged.AddPersistentListener([self](bool on) {
    if (self) self->ChangeVibration(on);
  });
  vibration.toggle->SetIsOnWithoutNotify(true);
  settings->audioSlider = volume;
  volume->onValueChanged.AddPersistentListener([self](float v) {
    if (self) self->ChangeVolume(v);
  });
  settings->fpsText = fps;
  settings->loadingButton = loading;
  settings->devObject = &dev->Object();
  dev->onClick.AddPersistentListener([self] {
    if (self) self->YesMoney();
  });

  // The frame-rate cap: 30, 60 or the display's own rate (stored as 0).
  KeyValueStore& store = Prefs(engine);
  int cap = store.GetInt(keys::FRAME_RATE_CAP, 60);
  // 30 picks the first tab, 0 the third and any other value the middle one, so a stored 45 would
  // show as 60.
  rates[cap == 30 ? 0 : cap == 0 ? 2 : 1]->SetIsOnWithoutNotify(true);
  const int capValues[3] = {30, 60, 0};
  for (int i = 0; i < 3; ++i) {
    int value = capValues[i];
    Engine* e = &engine;
    rates[i]->onValueChanged.AddPersistentListener([e, value](bool on) {
      if (!on) return;
      KeyValueStore& st = Prefs(*e);
      // Stored first, because FrameRateCap is handed the store and not the value. Without a render
      // system the choice is only stored.
      st.SetInt(keys::FRAME_RATE_CAP, value);
      if (auto* r = e->FindSystem<RenderSystem>())
        r->SetFrameCap(Settings::FrameRateCap(st, r->RefreshRate()));
    });
  }

  // The language: each press moves to the next one; stored, and used from the next start.
  Ref<ui::Button> languageRef(language);
  Engine* e = &engine;
  language->onClick.AddPersistentListener([e, languageRef] {
    KeyValueStore& st = Prefs(*e);
    // A press leaves the running language alone, so stepping starts from the stored choice.
    // Starting from the service would give the same next language on every press; it is asked only
    // while nothing is stored.
    std::string code = st.GetString(keys::LANGUAGE, "");
    if (code.empty())
      if (Services* sv = e->GetServices(); sv && sv->localization) code = sv->localization->Language();
    size_t n = std::size(kLanguages), at = 0;
    for (size_t i = 0; i < n; ++i)
      if (code == kLanguages[i].code) at = i;
    // From French, index 4, the next is Russian, 5, then (5 + 1) % 6 = 0 wraps to English. An
    // unknown or empty code counts as 0, so it moves on to Spanish.
    const Language& next = kLanguages[(at + 1) % n];
    st.SetString(keys::LANGUAGE, next.code);
    // The path must match what kit.Button makes. If it is not found, the choice is stored but the
    // button keeps the old name.
    if (languageRef)
      if (SceneObject* l = languageRef->Object().FindChild("Face/Label"))
        l->GetComponent<ui::Text>()->SetText(next.name);
  });

  auto* panel = root->AddComponent<SettingsPanel>();
  auto* animator = root->AddComponent<ui::Animator>();
  ui::AddShowHideStates(*animator, *root, {0.9f, 50.0f, 0.22f, false}, card);
  // Start hidden by hand, so the panel neither shows nor takes input before the first Open().
  if (auto* c = root->GetComponent<ui::Canvas>()) c->SetEnabled(false);
  if (auto* g = root->GetComponent<ui::CanvasGroup>()) {
    g->alpha = 0;
    g->interactable = false;
  }
  panel->animator = animator;
  panel->closeButton = close;
  panel->eraseConfirm = confirm.animator;
  Ref<SettingsPanel> panelRef(panel);
  out.openButton->onClick.AddPersistentListener([panelRef] {
    if (panelRef) panelRef->Open();
  });
  close->onClick.AddPersistentListener([panelRef] {
    if (panelRef) panelRef->Close();
  });
  // The back key leaves the erase question first, then the panel.
  auto* back = root->AddComponent<RemoteOverlay>();
  back->animator = animator;
  back->closeButton = close;
  back->firstFocus = &close->Object();
  back->layer = 1;
  // The question sits on layer 2, above the panel's 1. Its close button is the decline button and
  // focus starts there, so backing out or a hasty press keeps the data.
  auto* backConfirm = confirm.root->AddComponent<RemoteOverlay>();
  backConfirm->animator = confirm.animator;
  backConfirm->closeButton = confirm.decline;
  backConfirm->firstFocus = &confirm.decline->Object();
  backConfirm->layer = 2;
  Ref<ui::Animator> confirmRef(confirm.animator);
  erase->onClick.AddPersistentListener([confirmRef] {
    if (confirmRef) confirmRef->SetBool("show", true);
  });
  confirm.decline->onClick.AddPersistentListener([confirmRef] {
    if (confirmRef) confirmRef->SetBool("show", false);
  });
  // Close() also lowers the question, so no separate call is needed. DelData() comes last because
  // a menu rebuilt after erasing replaces the canvas that holds this panel.
  confirm.accept->onClick.AddPersistentListener([self, panelRef] {
    if (panelRef) panelRef->Close();
    if (self) self->DelData();
  });
  engine.ReleaseWake();
  out.settings = settings;
  out.panel = panel;
  return out;
}

}  // namespace ridgeline::screens
