/*
 * Fills a fixed 1920x1080 sheet with sample controls, made through one UiKit that carries the game
 * style. A top bar comes first, then Section makes four cards side by side. The first three are
 * filled downwards with one shared y, which has to be reset for a new card and advanced past what
 * was just placed; the last card uses fixed positions. States that normally need input, such as
 * pressed or focused, are forced on the control after the kit returns it. Positions inside a card
 * are relative to that card, not to the sheet.
 */
#include "content/ui_gallery.h"

#include "content/style/ui_style.h"
#include "content/ui_kit.h"
#include "platform/ui/ui_system.h"

namespace ridgeline {

using kit::Place;
using kit::Tone;
using ui::Color;
using ui::Icon;
using ui::SelectionState;
using ui::TextAlign;

namespace {

// Makes one column card and returns its object as the parent for the column's content. The cards
// share a top of 150 and a height of 910, so they end at 1060 on the 1080 sheet. The title takes
// the first 82 units, which is why content starts at about y 100. Width w - 64 leaves 32 on both
// sides of the title.
SceneObject* Section(kit::UiKit& k, SceneObject* parent, const std::string& name, const std::string& title,
                     float x, float w) {
  auto* card = k.Panel(parent, name, {{0, 0}, {x, 150}, {w, 910}});
  k.Label(&card->Object(), "Title", title, k.Style().type.heading, k.Style().colors.textDark,
          {{0, 0}, {32, 22}, {w - 64, 60}}, TextAlign::Left);
  return &card->Object();
}

// Returns n by n pixels, four bytes each, row after row, split into two-tone blocks of n / 2. n
// must be at least 2, because n / 2 is used as a divisor.
std::vector<uint8_t> Checker(int n) {
  std::vector<uint8_t> px(static_cast<size_t>(n) * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // The parity of the block column plus the block row picks the tone. With n = 32, pixel (0,
      // 0) gives 0 and is dark, (16, 0) gives 1 and is light, and (16, 16) gives 2 and is dark
      // again.
      bool dark = ((x / (n / 2)) + (y / (n / 2))) % 2 == 0;
      uint8_t* p = &px[(static_cast<size_t>(y) * n + x) * 4];
      p[0] = dark ? 255 : 255;
      p[1] = dark ? 196 : 226;
      p[2] = dark ? 60 : 140;
      p[3] = 255;
    }
  return px;
}

}  // namespace

void BuildUiGallery(Engine& engine, Scene&) {
  const UiStyle& st = GameStyle();
  kit::UiKit k(engine, st);
  SceneObject* root = k.Canvas("GalleryCanvas");
  k.Background(root);
  // The sheet keeps its 1920x1080 arrangement, centred on screens of other shapes.
  SceneObject* canvas = k.Node(root, "Sheet", {{0.5f, 0.5f}, {0, 0}, {1920, 1080}});

  // Top bar: title, wallet, pause and settings.
  auto* title = k.Label(canvas, "GalleryTitle", "Ridgeline  <color=#FFD23F>Interface</color>", st.type.title,
                        st.colors.textLight, {{0, 0}, {40, 28}, {900, 100}}, TextAlign::Left);
  title->shadowColor = st.colors.textShadow;
  title->shadowOffset = {0, 6};
  title->outlineWidth = 3;
  title->outlineColor = Color::Hex(0x1F5FA8);
  // Anchor x of 1 ties the wallet and the two buttons to the sheet's right edge, so their x
  // offsets are negative. Pause and settings are 130 apart and 110 wide, which leaves a gap of 20.
  k.CurrencyPill(canvas, "CoinsPill", Icon::Coin, "1,234,567", {{1, 0}, {-560, 44}, {330, 72}});
  k.CurrencyPill(canvas, "GemsPill", Icon::Gem, "250", {{1, 0}, {-320, 44}, {200, 72}});
  k.IconButton(canvas, "PauseButton", Icon::Pause, Tone::Secondary, {{1, 0}, {-170, 30}, {110, 110}});
  k.IconButton(canvas, "SettingsButton", Icon::Gear, Tone::Neutral, {{1, 0}, {-40, 30}, {110, 110}});

  // Buttons in every state.
  SceneObject* a = Section(k, canvas, "ButtonsCard", "Buttons", 30, 450);
  // These four belong to the button column, but y lives on as the running position of the next two
  // cards.
  float bw = 386, bh = 100, x0 = 32, y = 100;
  // One button sample. An empty state forces nothing; the disabled sample goes through
  // interactable instead of a forced state, so it shows what a really disabled button looks like.
  struct Row {
    const char* name;
    const char* label;
    Tone tone;
    std::optional<Icon> icon;
    std::optional<SelectionState> state;
    bool interactable;
  } rows[] = {
      {"PlayButton", "PLAY", Tone::Primary, Icon::Play, std::nullopt, true},
      {"PlayPressed", "PRESSED", Tone::Primary, Icon::Play, SelectionState::Pressed, true},
      {"PlayFocused", "FOCUSED", Tone::Primary, Icon::Play, SelectionState::Selected, true},
      {"PlayDisabled", "DISABLED", Tone::Primary, Icon::Lock, std::nullopt, false},
      {"UpgradeButton", "15,000", Tone::Accent, Icon::Coin, std::nullopt, true},
      {"StoreButton", "STORE", Tone::Secondary, std::nullopt, std::nullopt, true},
  };
  for (auto& r : rows) {
    auto* b = k.Button(a, r.name, r.label, r.tone, {{0, 0}, {x0, y}, {bw, bh}}, r.icon);
    b->forcedState = r.state;
    b->interactable = r.interactable;
    // Six rows at a step of 114 run from 100 to 670 and leave y at 784, so the icon buttons below
    // start at 788.
    y += bh + 14;
  }
  y += 4;
  // Paired by index with tones, so both arrays must keep the same length as the loop below. The
  // last button starts at 332 and ends at 418, flush with the right edge of the wide buttons.
  Icon small[] = {Icon::Home, Icon::Restart, Icon::Close, Icon::ArrowLeft};
  Tone tones[] = {Tone::Secondary, Tone::Accent, Tone::Danger, Tone::Neutral};
  for (int i = 0; i < 4; ++i)
    k.IconButton(a, std::string("Icon") + std::string(ui::IconName(small[i])) + "Button", small[i], tones[i],
                 {{0, 0}, {x0 + i * 100.0f, y}, {86, 90}});

  // Toggles, tabs, sliders, bars.
  SceneObject* b = Section(k, canvas, "TogglesCard", "Controls", 500, 450);
  auto* tabsNode = k.Node(b, "Tabs", {{0, 0}, {32, 100}, {386, 84}});
  auto* tabBg = tabsNode->AddComponent<ui::Image>();
  tabBg->color = st.colors.neutral;
  // The tabs sit 6 inside the strip (84 against 72 high), so a radius larger by 6 keeps the two
  // curves parallel.
  tabBg->cornerRadius = st.shape.radius + 6;
  auto* group = tabsNode->AddComponent<ui::ToggleGroup>();
  const char* tabs[] = {"Cars", "Worlds", "Coins"};
  for (int i = 0; i < 3; ++i) {
    auto* t = k.Tab(tabsNode, std::string("Tab") + tabs[i], tabs[i], group,
                    {{0, 0.5f}, {6 + i * 125.0f, 0}, {122, 72}});
    // Tab returns an unselected tab with its listener already attached. SetIsOn is used rather
    // than the variant without notification, so that listener also recolours the label.
    if (i == 0) t->SetIsOn(true);
  }
  struct Check {
    const char* name;
    const char* label;
    bool on;
    std::optional<SelectionState> state;
    bool interactable;
  } checks[] = {{"SoundToggle", "Sound on", true, std::nullopt, true},
                {"VibrationToggle", "Vibration off", false, std::nullopt, true},
                {"FocusedToggle", "Focused", true, SelectionState::Selected, true},
                {"LockedToggle", "Disabled", true, std::nullopt, false}};
  // Restarts the running position below the tab strip, which ends at 184. The four check boxes
  // then take it to 508.
  y = 204;
  for (auto& c : checks) {
    auto* t = k.CheckBox(b, c.name, c.label, c.on, {{0, 0}, {36, y}, {380, 62}});
    t->forcedState = c.state;
    t->interactable = c.interactable;
    y += 76;
  }
  y += 6;
  auto* vol = k.Slider(b, "VolumeSlider", 0, 1, 0.65f, {{0, 0}, {50, y}, {350, 60}});
  (void)vol;
  y += 70;
  // The starting value 3 is already whole, so turning on wholeNumbers afterwards leaves the handle
  // where it was placed.
  auto* sf = k.Slider(b, "FocusedSlider", 0, 10, 3, {{0, 0}, {50, y}, {350, 60}});
  sf->wholeNumbers = true;
  sf->forcedState = SelectionState::Selected;
  y += 70;
  auto* sd = k.Slider(b, "DisabledSlider", 0, 1, 0.3f, {{0, 0}, {50, y}, {350, 60}});
  sd->interactable = false;
  y += 76;
  k.ProgressBar(b, "FuelBar", 0.72f, {{0, 0}, {36, y}, {300, 44}});
  // The icon is 24 taller than the bar, so raising it by 12 centres both on the same line.
  k.IconView(b, "FuelIcon", Icon::FuelCan, {{0, 0}, {348, y - 12}, {68, 68}});
  y += 66;
  // The ring is three stacked discs: a track of 120, a radial fill of the same size and an inner
  // disc of 84 in the panel colour. The inner disc must stay above the fill, leaving a visible
  // band 18 wide. The 70% text is fixed and has to be changed together with fillAmount.
  auto* gauge = k.Node(b, "Gauge", {{0, 0}, {36, y}, {120, 120}});
  auto* gbg = gauge->AddComponent<ui::Image>();
  gbg->color = st.colors.track;
  gbg->cornerRadius = 60;
  auto* gf = k.Node(gauge, "Fill", {{0.5f, 0.5f}, {0, 0}, {120, 120}})->AddComponent<ui::Image>();
  gf->color = st.colors.accent;
  gf->gradient = true;
  gf->gradientEnd = st.colors.danger;
  gf->cornerRadius = 60;
  gf->fillMethod = ui::FillMethod::Radial360;
  gf->fillAmount = 0.7f;
  auto* gi = k.Node(gauge, "Inner", {{0.5f, 0.5f}, {0, 0}, {84, 84}})->AddComponent<ui::Image>();
  gi->color = st.colors.panel;
  gi->cornerRadius = 42;
  k.Label(gauge, "Value", "70%", st.type.caption, st.colors.textDark, {{0.5f, 0.5f}, {0, 0}, {84, 84}});
  // With its height of 40, an offset of 40 centres the bar on the gauge of 120 beside it.
  auto* bar = k.Scrollbar(b, "GalleryScrollbar", true, {{0, 0}, {180, y + 40}, {236, 40}});
  bar->size = 0.35f;
  bar->SetValueWithoutNotify(0.4f);

  // Icons and text.
  SceneObject* c = Section(k, canvas, "IconsCard", "Icons & text", 970, 460);
  // Walks the whole Icon enum, so a new icon shows up without a change here. Six tiles fill a row:
  // icon 8 lands in column 2, row 1, at x 164 and y 170. Four rows end at 370, so more than 24
  // icons would run into the heading sample at 388.
  for (int i = 0; i < static_cast<int>(Icon::Count); ++i) {
    int col = i % 6, row = i / 6;
    auto* tile = k.Node(c, std::string("Tile_") + std::string(ui::IconName(static_cast<Icon>(i))),
                        {{0, 0}, {32 + col * 66.0f, 100 + row * 70.0f}, {60, 60}});
    auto* tb = tile->AddComponent<ui::Image>();
    tb->color = st.colors.panelAlt.Shade(-0.03f);
    tb->cornerRadius = 14;
    tb->raycastTarget = false;
    Color tint = Color(1, 1, 1);
    Icon ic = static_cast<Icon>(i);
    // This depends on the order of the enum: from Lock onwards icons are tinted dark, except Star,
    // which gets a shade of the focus colour. An icon inserted before Lock stays white.
    bool mono = ic >= Icon::Lock && ic != Icon::Star;
    if (mono) tint = st.colors.textOnNeutral;
    if (ic == Icon::Star) tint = st.colors.focus.Shade(-0.05f);
    k.IconView(tile, "Icon", ic, {{0.5f, 0.5f}, {0, 0}, {46, 46}}, tint);
  }
  y = 388;
  k.Label(c, "HeadingSample", "Heading", st.type.heading, st.colors.textDark, {{0, 0}, {32, y}, {396, 56}},
          TextAlign::Left);
  y += 58;
  k.Label(c, "BodySample",
          "Body text wraps at word boundaries so long messages stay inside their card and readable.",
          st.type.body * 0.76f, st.colors.textMuted, {{0, 0}, {32, y}, {396, 116}}, TextAlign::TopLeft,
          false);
  y += 126;
  // Three lines of rich text: closed colour tags, a short colour tag left open to the end of the
  // text, and deliberately broken markup that shows how the text component copes with bad input.
  auto* dark = k.Node(c, "RichTextPill", {{0, 0}, {32, y}, {396, 150}});
  auto* db = dark->AddComponent<ui::Image>();
  db->color = Color::Hex(0x1F2B45);
  db->cornerRadius = 22;
  k.Label(dark, "RichSample", "Best <color=#FFD23F>1,250 m</color>   Now <color=#7FD6FF>834 m</color>",
          st.type.caption, st.colors.textLight, {{0.5f, 0}, {0, 14}, {370, 40}})
      ->style.wrap = false;
  k.Label(dark, "ToEndSample", "Today: <#3DCB5A>+500 coins", st.type.caption, st.colors.textLight,
          {{0.5f, 0}, {0, 56}, {370, 40}})
      ->style.wrap = false;
  auto* bad = k.Label(dark, "MalformedSample", "Raw: <color=#12>oops</b>", st.type.caption,
                      Color::Hex(0xB9C6D6), {{0.5f, 0}, {0, 98}, {370, 40}});
  bad->style.wrap = false;
  // Best fit keeps the broken sample within its single line even if tags are shown as plain
  // characters.
  bad->style.bestFit = true;
  y += 162;
  const char* al[] = {"Left", "Centre", "Right"};
  TextAlign aligns[] = {TextAlign::Left, TextAlign::Center, TextAlign::Right};
  for (int i = 0; i < 3; ++i) {
    auto* row = k.Node(c, std::string("Align") + al[i], {{0, 0}, {32, y + i * 48.0f}, {396, 42}});
    auto* rb = row->AddComponent<ui::Image>();
    rb->color = st.colors.panelAlt.Shade(-0.04f);
    rb->cornerRadius = 12;
    k.Label(row, "Text", al[i], st.type.caption, st.colors.textOnNeutral, {{0.5f, 0.5f}, {0, 0}, {372, 44}},
            aligns[i]);
  }

  // Lists, stick, tiling and a popup.
  SceneObject* d = Section(k, canvas, "ListsCard", "Lists & popups", 1450, 440);
  // The content is 770 wide: four items at a step of 190 plus the leading margin of 10. Its height
  // of 206 matches the viewport, which ScrollView insets by 12 on each side of the 230 high list,
  // so only sideways scrolling is needed.
  auto* list =
      k.ScrollView(d, "VehicleList", {{0, 0}, {30, 100}, {380, 230}}, {4 * 190.0f + 10, 206}, true, false);
  const char* cars[] = {"Jeep", "Buggy", "Truck", "Rover"};
  Icon carIcons[] = {Icon::Play, Icon::Nitro, Icon::FuelCan, Icon::Lock};
  for (int i = 0; i < 4; ++i) {
    // Items hang under the list's content, not under the list itself, so that they move with it
    // and are clipped by the viewport.
    auto* item = k.Node(&list->content->Object(), std::string("Car") + cars[i],
                        {{0, 0}, {10 + i * 190.0f, 6}, {176, 194}});
    auto* ib = item->AddComponent<ui::Image>();
    ib->color = i == 3 ? st.colors.neutral : st.colors.panel;
    ib->cornerRadius = 22;
    ib->shadowBlur = 10;
    ib->shadowOffset = {0, 4};
    ib->shadowColor = st.colors.shadow;
    k.IconView(item, "Icon", carIcons[i], {{0.5f, 0}, {0, 20}, {88, 88}},
               i == 3   ? st.colors.neutralDark
               : i == 0 ? st.colors.primary
                        : Color(1, 1, 1));
    k.Label(item, "Name", cars[i], st.type.caption * 1.1f, st.colors.textDark,
            {{0.5f, 1}, {0, -20}, {160, 44}});
  }
  auto* lbar = k.Scrollbar(d, "VehicleListBar", true, {{0, 0}, {50, 345}, {340, 24}});
  list->SetHorizontalScrollbar(lbar);
  // Outer list width over content width, 380 / 770 or about 0.49. The content width is repeated
  // from the ScrollView call, so both change together when an item is added.
  lbar->size = 380.0f / (4 * 190.0f + 10);
  k.Joystick(d, "Stick", {{0, 0}, {30, 400}, {190, 190}});
  k.Label(d, "StickLabel", "Stick", st.type.caption, st.colors.textMuted, {{0, 0}, {30, 596}, {190, 36}});
  // The texture and sprite come from the UI system, so without one this sample and its label are
  // left out and the rest of the sheet is still built. The local name ui does not get in the way
  // of ui::Image, because a name before :: is looked up only among namespaces and types.
  if (auto* ui = engine.FindSystem<ui::UiSystem>()) {
    auto* tiled = k.Node(d, "TiledSample", {{0, 0}, {240, 400}, {170, 190}})->AddComponent<ui::Image>();
    tiled->sprite = ui->MakeSprite(ui->CreateTexture(32, 32, Checker(32)), 1.0f);
    tiled->type = ui::ImageType::Tiled;
    tiled->pixelsPerUnitMultiplier = 0.8f;
    tiled->cornerRadius = 22;
    k.Label(d, "TiledLabel", "Tiled", st.type.caption, st.colors.textMuted, {{0, 0}, {240, 596}, {170, 36}});
  }
  // MakePopup stretches over its parent, so the preview gets a full-screen node that is then
  // scaled down: 1920 by 1080 at 0.198 is about 380 by 214. The pivot at the top left corner keeps
  // that corner at (30, 650) while the node shrinks.
  auto* preview = k.Node(d, "PopupPreview", {{0, 0}, {30, 650}, {1920, 1080}});
  preview->GetComponent<ui::RectTransform>()->pivot = {0, 0};
  preview->SetLocalScale({0.198f, 0.198f, 1});
  auto popup = k.MakePopup(preview, "ConfirmPopup", "Unlock vehicle?",
                           "Unlock <color=#E07B00>Buggy</color> for 25,000 coins?", "YES", "NO");
  // The flag is set along with playing the state directly, so the animator's parameter agrees with
  // the state it is in.
  popup.animator->SetBool("show", true);
  popup.animator->Play("Base Layer.show");
}

}  // namespace ridgeline
