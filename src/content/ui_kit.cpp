/*
 * Assembles the game's controls from scene objects, taking geometry from the caller's Place and
 * looks from style_. A method creates the object with its RectTransform, adds graphics and
 * behaviour, links the parts the behaviour drives, and returns the component a caller is likely to
 * change later. In buttons, toggles, sliders, scrollbars and the joystick the child graphics turn
 * raycastTarget off, so touches land on the object that carries the behaviour. Larger pieces reuse
 * smaller ones: IconButton builds on Button, and MakePopup on Panel, Node, Label and Button. Style
 * values are copied while building, so changing the style later does not restyle controls that
 * exist.
 */
#include "content/ui_kit.h"

namespace ridgeline::kit {

using ui::Color;
using ui::Icon;

// Common start of the placed controls. The RectTransform is added before anything else, so callers
// can add graphics and behaviour to an object that already has its place. Children that follow
// their parent's size skip this and call Stretch themselves.
SceneObject* UiKit::Make(SceneObject* parent, const std::string& name, const Place& p) {
  SceneObject* o = engine_.CreateObject(name, parent);
  o->AddComponent<ui::RectTransform>()->Place(p.anchor, p.position, p.size);
  return o;
}

// Creates an object without a parent, stretched over the screen, to act as the root for the other
// methods. sortOrder ranks this canvas against others.
SceneObject* UiKit::Canvas(const std::string& name, int sortOrder) {
  SceneObject* o = engine_.CreateObject(name);
  o->AddComponent<ui::RectTransform>()->Stretch();
  o->AddComponent<ui::Canvas>()->sortOrder = sortOrder;
  return o;
}

SceneObject* UiKit::Node(SceneObject* parent, const std::string& name, const Place& p) {
  return Make(parent, name, p);
}

// The switch has no default, so a compiler with that warning on can point out a tone added later.
// The return after it covers a value outside the enum.
Color UiKit::ToneColor(Tone t) const {
  const auto& c = style_.colors;
  switch (t) {
    case Tone::Primary:
      return c.primary;
    case Tone::Secondary:
      return c.secondary;
    case Tone::Accent:
      return c.accent;
    case Tone::Danger:
      return c.danger;
    case Tone::Neutral:
      return c.neutral;
  }
  return c.primary;
}

// Dark partner of ToneColor, used for a button's lip and text outline. A new tone needs a case in
// both, or its face and lip stop matching.
Color UiKit::ToneDark(Tone t) const {
  const auto& c = style_.colors;
  switch (t) {
    case Tone::Primary:
      return c.primaryDark;
    case Tone::Secondary:
      return c.secondaryDark;
    case Tone::Accent:
      return c.accentDark;
    case Tone::Danger:
      return c.dangerDark;
    case Tone::Neutral:
      return c.neutralDark;
  }
  return c.primaryDark;
}

// Stretches over the parent, so it fits screens of any shape, and ignores touches so that it never
// takes a tap meant for something else.
ui::Image* UiKit::Background(SceneObject* parent) {
  SceneObject* o = engine_.CreateObject("Background", parent);
  o->AddComponent<ui::RectTransform>()->Stretch();
  auto* img = o->AddComponent<ui::Image>();
  img->color = style_.colors.skyTop;
  img->gradient = true;
  img->gradientEnd = style_.colors.skyBottom;
  img->raycastTarget = false;
  return img;
}

// Shadow blur and offset are enlarged over the shared style values, so a card seems to float
// higher than the buttons on it. Content is parented to the returned image's Object().
ui::Image* UiKit::Panel(SceneObject* parent, const std::string& name, const Place& p) {
  auto* img = Make(parent, name, p)->AddComponent<ui::Image>();
  img->color = style_.colors.panel;
  img->gradient = true;
  img->gradientEnd = style_.colors.panelAlt;
  img->cornerRadius = style_.shape.radiusLarge;
  img->shadowBlur = style_.shape.shadowBlur * 1.4f;
  img->shadowOffset = {0, style_.shape.shadowOffset * 1.5f};
  img->shadowColor = style_.colors.shadow;
  return img;
}

ui::Text* UiKit::Label(SceneObject* parent, const std::string& name, const std::string& text, float size,
                       Color color, const Place& p, ui::TextAlign align, bool bold) {
  auto* t = Make(parent, name, p)->AddComponent<ui::Text>();
  t->SetText(text);
  t->color = color;
  t->style.fontSize = size;
  t->style.weight = bold ? ui::FontWeight::Bold : ui::FontWeight::Regular;
  t->style.align = align;
  // Labels often lie on top of a control; as touch targets they would swallow its taps.
  t->raycastTarget = false;
  return t;
}

// Adds an outline around a control and returns it; the caller has to store it in focusGraphic,
// which ties it to the focus state. The ring lies 1.5 widths outside the control and its radius
// grows by the same amount, so the gap stays even round the corners: width 6 and radius 20 give an
// offset of 9 and a radius of 29.
ui::Image* UiKit::FocusRing(SceneObject* control, float radius) {
  float w = style_.shape.focusWidth;
  SceneObject* o = engine_.CreateObject("Focus", control);
  o->AddComponent<ui::RectTransform>()->Stretch(-w * 1.5f, -w * 1.5f, -w * 1.5f, -w * 1.5f);
  auto* ring = o->AddComponent<ui::Image>();
  // A fully transparent fill leaves only the outline visible, so the control shows through.
  ring->color = Color(0, 0, 0, 0);
  ring->outlineWidth = w;
  ring->outlineColor = style_.colors.focus;
  ring->cornerRadius = radius + w * 1.5f;
  ring->raycastTarget = false;
  return ring;
}

// Stacks a dark base, a lighter face and a gloss, then an optional icon and label on the face. The
// base fills the whole Place and receives the taps; the face ends 10 above its bottom, and the
// strip left visible is the lip.
ui::Button* UiKit::Button(SceneObject* parent, const std::string& name, const std::string& label, Tone tone,
                          const Place& p, std::optional<Icon> icon) {
  SceneObject* o = Make(parent, name, p);
  float r = style_.shape.radius, lip = 10;
  auto* base = o->AddComponent<ui::Image>();
  base->color = ToneDark(tone);
  base->cornerRadius = r;
  base->shadowBlur = style_.shape.shadowBlur;
  base->shadowOffset = {0, style_.shape.shadowOffset};
  base->shadowColor = style_.colors.shadow;
  auto* button = o->AddComponent<ui::Button>();

  SceneObject* faceObj = engine_.CreateObject("Face", o);
  faceObj->AddComponent<ui::RectTransform>()->Stretch(0, 0, 0, lip);
  auto* face = faceObj->AddComponent<ui::Image>();
  face->color = ToneColor(tone).Shade(0.18f);
  face->gradient = true;
  face->gradientEnd = ToneColor(tone);
  face->cornerRadius = r;
  face->raycastTarget = false;
  // A soft gloss on the upper half reads as a rounded, pressable surface.
  SceneObject* gloss = engine_.CreateObject("Gloss", faceObj);
  // The lower inset is half the full button height, although the parent face is 10 shorter. On a
  // button 100 high the face is 90, so the gloss runs from 6 to 40.
  gloss->AddComponent<ui::RectTransform>()->Stretch(8, 6, 8, p.size.y * 0.5f);
  auto* g = gloss->AddComponent<ui::Image>();
  g->color = Color(1, 1, 1, 0.28f);
  g->gradient = true;
  g->gradientEnd = Color(1, 1, 1, 0.04f);
  g->cornerRadius = r - 6;
  g->raycastTarget = false;
  // State changes act on the face only, while the base keeps its dark colour.
  button->targetGraphic = face;

  Color textColor = tone == Tone::Neutral ? style_.colors.textOnNeutral : style_.colors.textLight;
  // Leaves 18 above and below the icon within the face: a button 100 high allows at most 54. A
  // button with an icon must therefore be taller than 46.
  float iconSize = std::min(style_.shape.iconSize, p.size.y - lip - 36);
  // The icon starts at 28, so adding 40 to its size leaves a gap of 12 before the label. An icon
  // of 54 ends at 82 and the label starts at 94.
  float textLeft = icon ? iconSize + 40 : 24;
  // An icon passed with an empty label is not drawn here. IconButton covers that case by passing
  // no icon and adding a centred one itself.
  if (icon && !label.empty()) {
    SceneObject* io = engine_.CreateObject("Icon", faceObj);
    io->AddComponent<ui::RectTransform>()->Place({0, 0.5f}, {28, 0}, {iconSize, iconSize});
    auto* ic = io->AddComponent<ui::IconImage>();
    ic->icon = *icon;
    ic->color = tone == Tone::Neutral ? style_.colors.textOnNeutral : Color(1, 1, 1);
    ic->raycastTarget = false;
  } else if (icon) {
    textLeft = 24;
  }
  if (!label.empty()) {
    SceneObject* lo = engine_.CreateObject("Label", faceObj);
    lo->AddComponent<ui::RectTransform>()->Stretch(textLeft, 4, 24, 4);
    auto* t = lo->AddComponent<ui::Text>();
    t->SetText(label);
    t->color = textColor;
    t->style.fontSize = style_.type.button;
    t->style.weight = ui::FontWeight::Bold;
    t->style.align = ui::TextAlign::Center;
    t->style.wrap = false;
    // A long label stays on one line and shrinks towards the caption size instead of spilling over
    // the edge.
    t->style.bestFit = true;
    t->style.minSize = style_.type.caption;
    // Neutral buttons use dark text, which needs no outline; the light text of the other tones
    // gets a shadow and a darker rim of the button's own tone.
    if (tone != Tone::Neutral) {
      t->shadowColor = style_.colors.textShadow;
      t->outlineWidth = 2;
      t->outlineColor = ToneDark(tone).Shade(-0.15f);
    }
    t->raycastTarget = false;
  }
  // The ring is attached to the outer object rather than the face, so it goes round the lip as
  // well.
  button->focusGraphic = FocusRing(o, r);
  return button;
}

ui::Button* UiKit::IconButton(SceneObject* parent, const std::string& name, Icon icon, Tone tone,
                              const Place& p) {
  ui::Button* b = Button(parent, name, "", tone, p, std::nullopt);
  // Finds the face by the name Button gives it, so the two must be renamed together. The icon goes
  // on the face to stay centred above the lip.
  SceneObject* face = b->Object().FindChild("Face");
  SceneObject* io = engine_.CreateObject("Icon", face);
  // The 10 repeats the lip height in Button. For a button of 110 by 110 the face is 100 high and
  // the icon becomes 56.
  float s = std::min(p.size.x, p.size.y - 10) * 0.56f;
  io->AddComponent<ui::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {s, s});
  auto* ic = io->AddComponent<ui::IconImage>();
  ic->icon = icon;
  ic->color = tone == Tone::Neutral ? style_.colors.textOnNeutral : Color(1, 1, 1);
  ic->raycastTarget = false;
  return b;
}

// The value is set silently while building, so creating a check box reports no change. The box
// sits at the left and the label takes the remaining width.
ui::Toggle* UiKit::CheckBox(SceneObject* parent, const std::string& name, const std::string& label, bool on,
                            const Place& p) {
  SceneObject* o = Make(parent, name, p);
  auto* hit = o->AddComponent<ui::Image>();  // the whole row takes taps
  hit->color = Color(0, 0, 0, 0);
  auto* toggle = o->AddComponent<ui::Toggle>();
  // The box is as high as the row but at most 72. In a row of 380 by 62 it is 62 wide, the label
  // starts at 82 and has 298 left.
  float box = std::min(p.size.y, 72.0f);
  SceneObject* bo = engine_.CreateObject("Box", o);
  bo->AddComponent<ui::RectTransform>()->Place({0, 0.5f}, {0, 0}, {box, box});
  auto* bg = bo->AddComponent<ui::Image>();
  bg->color = style_.colors.panel;
  bg->cornerRadius = style_.shape.radiusSmall;
  bg->outlineWidth = style_.shape.outline;
  bg->outlineColor = style_.colors.neutralDark;
  bg->shadowBlur = 8;
  bg->shadowOffset = {0, 3};
  bg->shadowColor = style_.colors.shadow;
  bg->raycastTarget = false;
  SceneObject* co = engine_.CreateObject("Checkmark", bo);
  co->AddComponent<ui::RectTransform>()->Stretch(6, 6, 6, 6);
  auto* fill = co->AddComponent<ui::Image>();
  fill->color = style_.colors.primary.Shade(0.1f);
  fill->gradient = true;
  fill->gradientEnd = style_.colors.primaryDark;
  fill->cornerRadius = style_.shape.radiusSmall - 4;
  fill->raycastTarget = false;
  // The tick is a child of the green fill, so showing or hiding the fill's object takes the tick
  // along.
  SceneObject* ck = engine_.CreateObject("Check", co);
  ck->AddComponent<ui::RectTransform>()->Stretch(8, 8, 8, 8);
  auto* icon = ck->AddComponent<ui::IconImage>();
  icon->icon = Icon::Check;
  icon->color = Color(1, 1, 1);
  icon->raycastTarget = false;
  toggle->graphic = fill;
  toggle->targetGraphic = bg;
  Label(o, "Label", label, style_.type.body, style_.colors.textDark,
        {{0, 0.5f}, {box + 20, 0}, {p.size.x - box - 20, p.size.y}}, ui::TextAlign::Left, false);
  toggle->SetIsOnWithoutNotify(on);
  // Matches the object's visibility to the starting value by hand, since that value was set
  // without notification.
  co->SetActive(on);
  // Only the box is ringed, not the whole tappable row.
  toggle->focusGraphic = FocusRing(bo, style_.shape.radiusSmall);
  return toggle;
}

// Returns a tab that is off: the highlight is hidden and the label dark. The caller turns one tab
// of the group on afterwards. The highlight covers the whole tab and serves as the toggle's
// graphic, while the plain background stays beneath it.
ui::Toggle* UiKit::Tab(SceneObject* parent, const std::string& name, const std::string& label,
                       ui::ToggleGroup* group, const Place& p) {
  SceneObject* o = Make(parent, name, p);
  auto* bg = o->AddComponent<ui::Image>();
  bg->color = style_.colors.neutral;
  bg->cornerRadius = style_.shape.radius;
  auto* toggle = o->AddComponent<ui::Toggle>();
  toggle->targetGraphic = bg;
  SceneObject* on = engine_.CreateObject("Selected", o);
  on->AddComponent<ui::RectTransform>()->Stretch();
  auto* sel = on->AddComponent<ui::Image>();
  sel->color = style_.colors.secondary.Shade(0.15f);
  sel->gradient = true;
  sel->gradientEnd = style_.colors.secondaryDark;
  sel->cornerRadius = style_.shape.radius;
  sel->shadowBlur = 10;
  sel->shadowOffset = {0, 4};
  sel->shadowColor = style_.colors.shadow;
  sel->raycastTarget = false;
  toggle->graphic = sel;
  on->SetActive(false);
  auto* t = Label(o, "Label", label, style_.type.caption * 1.1f, style_.colors.textOnNeutral,
                  {{0.5f, 0.5f}, {0, 0}, p.size - Vec2(16, 8)});
  t->style.wrap = false;
  t->style.bestFit = true;
  t->style.minSize = style_.type.caption * 0.8f;
  toggle->SetGroup(group);
  toggle->focusGraphic = FocusRing(o, style_.shape.radius);
  // The label turns white on the selected tab.
  Ref<ui::Text> text(t);
  // Both colours are copied into the listener, which therefore needs neither the kit nor its style
  // after building.
  Color dark = style_.colors.textOnNeutral, light = style_.colors.textLight;
  toggle->onValueChanged.AddPersistentListener([text, dark, light](bool isOn) {
    if (auto* l = text.get()) l->color = isOn ? light : dark;
  });
  return toggle;
}

// The track is only 28 high, so a transparent image over the whole Place makes the slider easier
// to grab. Fill and handle are children of the track, and the slider positions them through
// fillRect and handleRect.
ui::Slider* UiKit::Slider(SceneObject* parent, const std::string& name, float min, float max, float value,
                          const Place& p) {
  SceneObject* o = Make(parent, name, p);
  auto* hit = o->AddComponent<ui::Image>();
  hit->color = Color(0, 0, 0, 0);
  auto* slider = o->AddComponent<ui::Slider>();
  slider->minValue = min;
  slider->maxValue = max;
  float trackH = 28;
  SceneObject* track = engine_.CreateObject("Track", o);
  track->AddComponent<ui::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {p.size.x, trackH});
  auto* tr = track->AddComponent<ui::Image>();
  tr->color = style_.colors.track.Shade(-0.06f);
  tr->gradient = true;
  tr->gradientEnd = style_.colors.track;
  tr->cornerRadius = trackH * 0.5f;
  tr->raycastTarget = false;
  SceneObject* fillObj = engine_.CreateObject("Fill", track);
  auto* frt = fillObj->AddComponent<ui::RectTransform>();
  // The pivot on the left edge makes the fill grow to the right from the start of the track.
  frt->pivot = {0, 0.5f};
  frt->sizeDelta = {0, 0};
  auto* fill = fillObj->AddComponent<ui::Image>();
  fill->color = style_.colors.fill.Shade(0.15f);
  fill->gradient = true;
  fill->gradientEnd = style_.colors.primaryDark;
  fill->cornerRadius = trackH * 0.5f;
  fill->raycastTarget = false;
  SceneObject* handle = engine_.CreateObject("Handle", track);
  auto* hrt = handle->AddComponent<ui::RectTransform>();
  // The knob is 64 wide, and its radius of 32 is half of that. The focus ring below repeats the
  // 32, so resizing the knob means changing all of these.
  hrt->sizeDelta = {64, 36};
  auto* knob = handle->AddComponent<ui::Image>();
  knob->color = Color(1, 1, 1);
  knob->gradient = true;
  knob->gradientEnd = style_.colors.panelAlt;
  knob->cornerRadius = 32;
  knob->outlineWidth = 5;
  knob->outlineColor = style_.colors.primaryDark;
  knob->shadowBlur = 10;
  knob->shadowOffset = {0, 4};
  knob->shadowColor = style_.colors.shadow;
  knob->raycastTarget = false;
  slider->fillRect = frt;
  slider->handleRect = hrt;
  slider->targetGraphic = knob;
  // Set after the range and both rects, so that the value is applied to the final limits and the
  // parts that show it. The silent variant keeps building from reporting a change.
  slider->SetValueWithoutNotify(value);
  slider->focusGraphic = FocusRing(handle, 32);
  return slider;
}

// Leaves size and value to the caller, because only the caller knows how much content is visible.
// The handle has no size of its own; the bar lays it out through handleRect.
ui::Scrollbar* UiKit::Scrollbar(SceneObject* parent, const std::string& name, bool horizontal,
                                const Place& p) {
  SceneObject* o = Make(parent, name, p);
  auto* bg = o->AddComponent<ui::Image>();
  bg->color = style_.colors.track;
  // Half the shorter side rounds the ends in both directions: 236 by 40 gives 20, and so does 40
  // by 236.
  bg->cornerRadius = std::min(p.size.x, p.size.y) * 0.5f;
  auto* bar = o->AddComponent<ui::Scrollbar>();
  bar->direction = horizontal ? ui::SliderDirection::LeftToRight : ui::SliderDirection::BottomToTop;
  SceneObject* h = engine_.CreateObject("Handle", o);
  auto* hrt = h->AddComponent<ui::RectTransform>();
  hrt->sizeDelta = {0, 0};
  auto* hi = h->AddComponent<ui::Image>();
  hi->color = style_.colors.secondary;
  hi->cornerRadius = bg->cornerRadius;
  hi->raycastTarget = false;
  bar->handleRect = hrt;
  bar->targetGraphic = hi;
  bar->focusGraphic = FocusRing(o, bg->cornerRadius);
  return bar;
}

// Nests the content in a masked viewport inside the frame. contentSize is fixed here and does not
// grow with its children, so the caller works it out from the items it is going to add. No
// scrollbar is made; one can be linked to the returned view.
ui::ScrollView* UiKit::ScrollView(SceneObject* parent, const std::string& name, const Place& p,
                                  Vec2 contentSize, bool horizontal, bool vertical) {
  SceneObject* o = Make(parent, name, p);
  auto* bg = o->AddComponent<ui::Image>();
  bg->color = style_.colors.panelAlt;
  bg->cornerRadius = style_.shape.radius;
  SceneObject* vp = engine_.CreateObject("Viewport", o);
  auto* vrt = vp->AddComponent<ui::RectTransform>();
  // The viewport is 24 smaller than the frame in both directions, so a frame of 380 by 230 shows
  // 356 by 206 of the content.
  vrt->Stretch(12, 12, 12, 12);
  vp->AddComponent<ui::RectMask>();
  SceneObject* content = engine_.CreateObject("Content", vp);
  auto* crt = content->AddComponent<ui::RectTransform>();
  crt->Place({0, 0}, {0, 0}, contentSize);
  auto* view = o->AddComponent<ui::ScrollView>();
  view->viewport = vrt;
  view->content = crt;
  view->horizontal = horizontal;
  view->vertical = vertical;
  return view;
}

// Returns the fill image, not the background, so a caller updates the bar by writing fillAmount.
// The bar is for display only and takes no touches.
ui::Image* UiKit::ProgressBar(SceneObject* parent, const std::string& name, float fill, const Place& p) {
  SceneObject* o = Make(parent, name, p);
  auto* bg = o->AddComponent<ui::Image>();
  bg->color = style_.colors.track;
  bg->cornerRadius = p.size.y * 0.5f;
  bg->raycastTarget = false;
  SceneObject* f = engine_.CreateObject("Fill", o);
  f->AddComponent<ui::RectTransform>()->Stretch(5, 5, 5, 5);
  auto* img = f->AddComponent<ui::Image>();
  img->color = style_.colors.fill.Shade(0.2f);
  img->gradient = true;
  img->gradientEnd = style_.colors.primaryDark;
  // The fill is inset by 5, so its radius is 5 less than the background's. A bar 44 high has
  // radius 22 outside and 17 inside, exactly half of the fill's height of 34.
  img->cornerRadius = p.size.y * 0.5f - 5;
  img->fillMethod = ui::FillMethod::Horizontal;
  img->fillAmount = fill;
  img->raycastTarget = false;
  return img;
}

// Returns the amount text, so the caller can write a new balance into it without rebuilding the
// pill.
ui::Text* UiKit::CurrencyPill(SceneObject* parent, const std::string& name, Icon icon,
                              const std::string& amount, const Place& p) {
  SceneObject* o = Make(parent, name, p);
  auto* bg = o->AddComponent<ui::Image>();
  bg->color = Color::Hex(0x1F2B45, 0.55f);
  bg->cornerRadius = p.size.y * 0.5f;
  bg->raycastTarget = false;
  // The icon is larger than the pill on purpose: at a height of 72 it is 88, standing out 8 above
  // and below and 14 to the left.
  float s = p.size.y + 16;
  IconView(o, "Icon", icon, {{0, 0.5f}, {-14, 0}, {s, s}});
  // In a pill of 330 by 72 the amount starts at 84 and is 228 wide, ending 18 before the right
  // edge. The pill has to be wider than its height plus 30 to leave room for the text. Best fit
  // shrinks longer amounts.
  auto* t = Label(o, "Amount", amount, style_.type.heading * 0.9f, style_.colors.textLight,
                  {{0, 0.5f}, {s - 4, 0}, {p.size.x - s - 14, p.size.y}}, ui::TextAlign::Right);
  t->style.wrap = false;
  t->style.bestFit = true;
  t->shadowColor = style_.colors.textShadow;
  return t;
}

// The colour tints the icon; white is used for icons that should appear in their own colours.
ui::IconImage* UiKit::IconView(SceneObject* parent, const std::string& name, Icon icon, const Place& p,
                               Color color) {
  auto* ic = Make(parent, name, p)->AddComponent<ui::IconImage>();
  ic->icon = icon;
  ic->color = color;
  ic->raycastTarget = false;
  return ic;
}

// Expects a square Place, since both radii come from the width alone. Touches go to the ring, not
// to the handle, so the object with ui::Joystick receives them wherever the handle has moved.
ui::Joystick* UiKit::Joystick(SceneObject* parent, const std::string& name, const Place& p) {
  SceneObject* o = Make(parent, name, p);
  auto* bg = o->AddComponent<ui::Image>();
  bg->color = Color::Hex(0x1F2B45, 0.3f);
  bg->cornerRadius = p.size.x * 0.5f;
  bg->outlineWidth = 6;
  bg->outlineColor = Color(1, 1, 1, 0.85f);
  auto* stick = o->AddComponent<ui::Joystick>();
  SceneObject* h = engine_.CreateObject("Handle", o);
  auto* hrt = h->AddComponent<ui::RectTransform>();
  // The handle takes 0.42 of the size, and the radius of 0.21 below is half of that, which makes
  // it round. At 190 these are about 80 and 40.
  hrt->Place({0.5f, 0.5f}, {0, 0}, p.size * 0.42f);
  auto* hi = h->AddComponent<ui::Image>();
  hi->color = Color(1, 1, 1);
  hi->gradient = true;
  hi->gradientEnd = style_.colors.panelEdge;
  hi->cornerRadius = p.size.x * 0.21f;
  hi->shadowBlur = 12;
  hi->shadowOffset = {0, 6};
  hi->shadowColor = style_.colors.shadow;
  hi->raycastTarget = false;
  stick->handle = hrt;
  return stick;
}

// Builds the dialog over the whole parent and returns its parts, so the caller can attach actions
// to the buttons and change the texts. It does not play the opening animation; the caller does
// that through the returned animator.
UiKit::Popup UiKit::MakePopup(SceneObject* parent, const std::string& name, const std::string& title,
                              const std::string& message, const std::string& acceptLabel,
                              const std::string& declineLabel) {
  // Value initialisation leaves decline empty when the popup has a single button, so callers must
  // check it before use.
  Popup out{};
  SceneObject* root = engine_.CreateObject(name, parent);
  root->AddComponent<ui::RectTransform>()->Stretch();
  auto* dim = root->AddComponent<ui::Image>();  // also blocks taps on what lies behind
  dim->color = style_.colors.overlay;
  SceneObject* card = &Panel(root, "Card", {{0.5f, 0.5f}, {0, 0}, {1000, 600}})->Object();
  SceneObject* header = Node(card, "Header", {{0.5f, 0}, {0, 0}, {1000, 130}});
  auto* hb = header->AddComponent<ui::Image>();
  hb->color = style_.colors.secondary.Shade(0.15f);
  hb->gradient = true;
  hb->gradientEnd = style_.colors.secondaryDark;
  hb->cornerRadius = style_.shape.radiusLarge;
  hb->raycastTarget = false;
  // Square off the header's lower corners where it meets the card.
  SceneObject* seam = Node(header, "Seam", {{0.5f, 1}, {0, 0}, {1000, 40}});
  // With the pivot on its bottom edge the strip covers the last 40 of the header. Its flat colour
  // is the end colour of the header's gradient, so it does not show as a separate band.
  seam->GetComponent<ui::RectTransform>()->pivot = {0.5f, 1};
  auto* sb = seam->AddComponent<ui::Image>();
  sb->color = style_.colors.secondaryDark;
  sb->raycastTarget = false;
  out.title = Label(header, "Title", title, style_.type.heading, style_.colors.textLight,
                    {{0.5f, 0.5f}, {0, 0}, {900, 110}});
  out.title->shadowColor = style_.colors.textShadow;
  // The message ends at 400 on a card 600 high, and the buttons stand 50 above the bottom, so a
  // button height of more than 150 would reach into the text.
  out.message = Label(card, "Message", message, style_.type.body, style_.colors.textDark,
                      {{0.5f, 0}, {0, 170}, {880, 230}}, ui::TextAlign::Center, false);
  float bw = 380, bh = style_.shape.buttonHeight;
  // An empty decline label gives a notice with one centred button. Otherwise the two sit 220
  // either side of the centre; at 380 wide that leaves 60 between them and 90 to the card's edges.
  if (declineLabel.empty()) {
    out.accept =
        Button(card, "Accept", acceptLabel, Tone::Primary, {{0.5f, 1}, {0, -50}, {bw, bh}}, Icon::Check);
  } else {
    out.decline =
        Button(card, "Decline", declineLabel, Tone::Danger, {{0.5f, 1}, {-220, -50}, {bw, bh}}, Icon::Close);
    out.accept =
        Button(card, "Accept", acceptLabel, Tone::Primary, {{0.5f, 1}, {220, -50}, {bw, bh}}, Icon::Check);
  }
  out.animator = root->AddComponent<ui::Animator>();
  // Called after the card is complete. It receives both the root, which includes the dimmed
  // backdrop, and the card, so the two can be animated differently.
  ui::AddShowHideStates(*out.animator, *root, {0.85f, 60.0f, 0.25f, false}, card);
  out.root = root;
  return out;
}

// Works without a UiKit, for an object that already exists: it adds an image but no RectTransform,
// so placing the object remains the caller's job. The image ignores touches.
ui::Image* GradientImage(SceneObject* o, ui::Color top, ui::Color bottom, float radius) {
  auto* img = o->AddComponent<ui::Image>();
  img->color = top;
  img->gradient = true;
  img->gradientEnd = bottom;
  img->cornerRadius = radius;
  img->raycastTarget = false;
  return img;
}

}  // namespace ridgeline::kit
