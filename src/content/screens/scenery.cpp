/*
 * Draws the menu's flat art from rounded, tinted images, and holds the text and number helpers the
 * screens share. Clouds and hills are stacks of discs. For a vehicle, LookForVehicle turns a name
 * into measures and colours, MakeVehicleArt creates the pieces once, and Apply sizes and paints
 * them, so the same pieces can change to another look. SetLocked and SpinWheels then work on those
 * pieces. In all of it y grows downwards, and later siblings are drawn over earlier ones.
 */
#include "content/screens/scenery.h"

#include <cmath>

#include "platform/base/log.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"

namespace ridgeline::screens {

using ui::Color;

namespace {

// A box centred at `centre` from its parent's centre.
ui::Image* Piece(kit::UiKit& kit, SceneObject* parent, const std::string& name, Vec2 centre, Vec2 size,
                 float radius) {
  auto* img = kit.Node(parent, name, {{0.5f, 0.5f}, centre, size})->AddComponent<ui::Image>();
  img->cornerRadius = radius;
  img->raycastTarget = false;
  return img;
}

void Place(ui::Image* img, Vec2 centre, Vec2 size, float radius) {
  auto* rt = img->Object().GetComponent<ui::RectTransform>();
  rt->Place({0.5f, 0.5f}, centre, size);
  img->cornerRadius = radius;
}

// Turns the gradient on for good: code that later wants a flat colour must set both ends or switch
// the gradient off.
void Paint(ui::Image* img, Color top, Color bottom) {
  img->color = top;
  img->gradient = true;
  img->gradientEnd = bottom;
}

}  // namespace

ui::Image* Disc(kit::UiKit& kit, SceneObject* parent, const std::string& name, Vec2 centre, float diameter,
                Color top, Color bottom) {
  // The node is placed by its top left corner, so half the diameter is taken off; unlike Piece,
  // the centre counts from the parent's top left.
  auto* img = kit.Node(parent, name, {{0, 0}, centre - Vec2(diameter * 0.5f), {diameter, diameter}})
                  ->AddComponent<ui::Image>();
  img->cornerRadius = diameter * 0.5f;
  Paint(img, top, bottom);
  img->raycastTarget = false;
  return img;
}

SceneObject* Cloud(kit::UiKit& kit, SceneObject* parent, const std::string& name, Vec2 centre, float width,
                   float alpha) {
  // All parts scale with the width. At 200 the cloud is 84 high, the middle puff is 75.6 across
  // and just touches the top edge, and the base runs from x = 24 to 176.
  float h = width * 0.42f;
  SceneObject* o = kit.Node(parent, name, {{0, 0}, centre - Vec2(width, h) * 0.5f, {width, h}});
  Color top(1, 1, 1, alpha), bottom = Color::Hex(0xE3F2FF, alpha);
  // Puffs over a flat base; the base hides the seams between them.
  Disc(kit, o, "PuffL", {width * 0.28f, h * 0.62f}, h * 0.62f, top, bottom);
  Disc(kit, o, "PuffM", {width * 0.5f, h * 0.45f}, h * 0.9f, top, bottom);
  Disc(kit, o, "PuffR", {width * 0.72f, h * 0.6f}, h * 0.66f, top, bottom);
  auto* base = kit.Node(o, "Base", {{0, 0}, {width * 0.12f, h * 0.55f}, {width * 0.76f, h * 0.4f}})
                   ->AddComponent<ui::Image>();
  base->cornerRadius = h * 0.2f;
  base->color = bottom;
  base->raycastTarget = false;
  return o;
}

SceneObject* Hills(kit::UiKit& kit, SceneObject* parent, const std::string& name, float crestY, float bump,
                   HillColors colors, float phase) {
  // The band is a 10 by 10 node standing on the bottom edge, which is why the discs are shifted by
  // 5 and 10 to count from its bottom centre.
  SceneObject* band = kit.Node(parent, name, {{0.5f, 1}, {0, 0}, {10, 10}});
  // Discs spaced wider than the widest screen's canvas, so the band never shows an end.
  const float d = 1500;
  for (int i = -4; i <= 4; ++i) {
    // Nine discs reach from about -3230 to 3230 before the phase shift. At 620 apart they overlap
    // widely: two of equal height meet about 67 below their crests.
    float x = i * 620.0f + phase;
    // The crest is the height above the screen's bottom edge. A crest of 300 puts the disc's
    // centre 450 below that edge and its top 300 above it. The phase also changes the heights, so
    // two bands with different phases do not run parallel.
    float crest = crestY + bump * std::sin(i * 1.7f + phase * 0.01f);
    // Relative to the band's bottom-centre anchor (the screen's bottom edge).
    auto* disc = Disc(kit, band, "Hill" + std::to_string(i + 4), {x + 5, -crest + d * 0.5f + 10}, d,
                      colors.top, colors.bottom);
    (void)disc;
  }
  return band;
}

VehicleLook LookForVehicle(const std::string& name, int index) {
  VehicleLook l;
  auto colour = [&](uint32_t body, uint32_t dark) {
    l.body = Color::Hex(body);
    l.bodyDark = Color::Hex(dark);
  };
  // Names must match exactly. The Jeep sets only colours and keeps the default measures; the other
  // branches override what differs.
  if (name == "Jeep") {
    colour(0xFF8A1F, 0xD9600B);
  } else if (name == "Dirt Bike") {
    colour(0xE8423F, 0xB42427);
    l.bodyW = 200, l.bodyH = 40, l.cabW = 64, l.cabH = 96, l.cabX = -24;
    l.wheel = 118, l.wheelBase = 250, l.clearance = 40;
  } else if (name == "Monster Truck") {
    colour(0x8E5BE8, 0x6336B8);
    l.bodyW = 360, l.bodyH = 84, l.cabW = 160, l.cabH = 84, l.wheel = 170, l.wheelBase = 260,
    l.clearance = 70;
  } else if (name == "Rally Car") {
    colour(0x2F80ED, 0x1B5DBE);
    l.bodyW = 380, l.bodyH = 60, l.cabW = 190, l.cabH = 62, l.cabX = -10, l.wheel = 96, l.wheelBase = 250,
    l.clearance = 14;
  } else if (name == "Tank") {
    colour(0x7A9A45, 0x56722A);
    l.bodyW = 360, l.bodyH = 64, l.cabW = 170, l.cabH = 70, l.cabX = -20, l.wheel = 74, l.wheelBase = 250,
    l.clearance = 44, l.tracks = true;
  } else if (name == "Moon Buggy") {
    colour(0xDCE4EE, 0xA5B3C4);
    l.bodyW = 340, l.bodyH = 34, l.cabW = 170, l.cabH = 90, l.wheel = 112, l.wheelBase = 260,
    l.clearance = 36, l.frame = true;
  } else {
    static const uint32_t palette[] = {0xFF8A1F, 0x2F80ED, 0xE8423F, 0x8E5BE8, 0x3DCB5A, 0xFFB300};
    // The unsigned cast keeps the remainder within the palette even for a negative index: 7 picks
    // entry 1, and -1 picks entry 3.
    uint32_t c = palette[static_cast<unsigned>(index) % 6];
    colour(c, c);
    l.bodyDark = l.body.Shade(-0.25f);
  }
  return l;
}

VehicleArt MakeVehicleArt(kit::UiKit& kit, SceneObject* parent, const std::string& name, Vec2 groundPoint,
                          const VehicleLook& look) {
  VehicleArt art;
  // A node without size, so its origin is the point on the ground below the middle of the vehicle,
  // and everything above ground has negative y.
  art.root = kit.Node(parent, name, {{0, 0}, groundPoint, {0, 0}});
  SceneObject* r = art.root;
  // The order of creation is the order of drawing: shadow and track lie at the back, the antenna
  // goes behind body and cab, and the wheels come last. The sizes of 1 only hold until Apply runs
  // below.
  art.shadow = Piece(kit, r, "Shadow", {}, {1, 1}, 0);
  art.track = Piece(kit, r, "Track", {}, {1, 1}, 0);
  art.antenna = Piece(kit, r, "Antenna", {}, {1, 1}, 0);
  art.body = Piece(kit, r, "Body", {}, {1, 1}, 0);
  art.bodyLip = Piece(kit, r, "BodyLip", {}, {1, 1}, 0);
  art.cab = Piece(kit, r, "Cab", {}, {1, 1}, 0);
  art.window = Piece(kit, r, "Window", {}, {1, 1}, 0);
  for (int i = 0; i < 2; ++i) {
    std::string side = i == 0 ? "Rear" : "Front";
    art.wheels[i] = Piece(kit, r, side + "Wheel", {}, {1, 1}, 0);
    // The hub is a child of its wheel and the spoke a child of its hub, so placing a wheel carries
    // both along.
    art.hubs[i] = Piece(kit, &art.wheels[i]->Object(), "Hub", {}, {1, 1}, 0);
    auto* spoke = Piece(kit, &art.hubs[i]->Object(), "Spoke", {}, {1, 1}, 0);
    spoke->color = Color::Hex(0x7D8BA3);
    art.spokes[i] = &spoke->Object();
  }
  art.Apply(look);
  return art;
}

void VehicleArt::Apply(const VehicleLook& l) {
  // Builds upwards from the ground at 0. The Rally Car has its axles at -48, body centre at -48 -
  // 14 = -62 and cab centre at -62 - 30 - 31 + 10 = -113. Clearance is thus counted from the axles
  // to the body's centre, and the 10 sinks the cab into the body to hide the joint.
  float wheelCy = -l.wheel * 0.5f;
  float bodyCy = wheelCy - l.clearance;
  float cabCy = bodyCy - l.bodyH * 0.5f - l.cabH * 0.5f + 10;
  Place(shadow.get(), {0, -4}, {l.wheelBase + l.wheel + 60, 26}, 13);
  shadow->color = Color::Hex(0x0B1E40, 0.22f);
  Place(body.get(), {0, bodyCy}, {l.bodyW, l.bodyH}, std::min(l.bodyH * 0.45f, 26.0f));
  Paint(body.get(), l.body.Shade(0.12f), l.body);
  body->shadowBlur = 14;
  body->shadowOffset = {0, 6};
  body->shadowColor = Color::Hex(0x0B1E40, 0.25f);
  Place(bodyLip.get(), {0, bodyCy + l.bodyH * 0.32f}, {l.bodyW - 10, l.bodyH * 0.3f}, l.bodyH * 0.15f);
  bodyLip->color = l.bodyDark;
  Place(cab.get(), {l.cabX, cabCy}, {l.cabW, l.cabH}, 22);
  Paint(cab.get(), l.body.Shade(0.2f), l.body.Shade(0.05f));
  // This and the window are set back first, because the pieces may last have shown a roll cage.
  cab->outlineWidth = 0;
  Place(window.get(), {l.cabX + l.cabW * 0.12f, cabCy - 4}, {l.cabW * 0.58f, l.cabH * 0.5f}, 12);
  Paint(window.get(), Color::Hex(0xCFF1FF), Color::Hex(0x7CC8F0));
  window->Object().SetActive(true);
  antenna->Object().SetActive(l.frame || l.tracks);
  if (l.frame) {
    // Open roll cage: the cab is only its bars, an antenna stands behind it.
    cab->color = cab->gradientEnd = Color(0, 0, 0, 0);
    cab->outlineWidth = 12;
    cab->outlineColor = l.bodyDark;
    window->Object().SetActive(false);
    Place(antenna.get(), {l.cabX - l.cabW * 0.5f + 10, cabCy - l.cabH * 0.5f - 24}, {8, 80}, 4);
    antenna->color = l.bodyDark;
    // The same piece may have been a painted turret barrel before.
    antenna->gradient = false;
  } else if (l.tracks) {
    // Turret barrel.
    Place(antenna.get(), {l.cabX + l.cabW * 0.5f + 70, cabCy - 6}, {190, 22}, 11);
    Paint(antenna.get(), l.body.Shade(0.05f), l.bodyDark);
  }
  track->Object().SetActive(l.tracks);
  if (l.tracks) {
    Place(track.get(), {0, wheelCy}, {l.wheelBase + l.wheel + 36, l.wheel + 30}, (l.wheel + 30) * 0.5f);
    Paint(track.get(), Color::Hex(0x4A5468), Color::Hex(0x2B3242));
  }
  for (int i = 0; i < 2; ++i) {
    // The rear wheel is on the left, so vehicles face right.
    float x = (i == 0 ? -0.5f : 0.5f) * l.wheelBase;
    Place(wheels[i].get(), {x, wheelCy}, {l.wheel, l.wheel}, l.wheel * 0.5f);
    Paint(wheels[i].get(), Color::Hex(0x3A4356), Color::Hex(0x1E2433));
    float hub = l.wheel * 0.46f;
    Place(hubs[i].get(), {0, 0}, {hub, hub}, hub * 0.5f);
    Paint(hubs[i].get(), Color::Hex(0xE9EEF5), Color::Hex(0xB5C0CF));
    spokes[i]->GetComponent<ui::RectTransform>()->Place({0.5f, 0.5f}, {0, 0}, {hub * 0.82f, hub * 0.2f});
    spokes[i]->GetComponent<ui::Image>()->cornerRadius = hub * 0.1f;
  }
}

void VehicleArt::SetLocked(bool locked, const VehicleLook& look) {
  // Lays the shape out first, so the silhouette fits the given look; the colours are then painted
  // over.
  Apply(look);
  if (!locked) return;
  const Color s = Color::Hex(0x3B4B6E);  // opaque, so overlapping parts read as one shape
  for (auto* img : {body.get(), bodyLip.get(), cab.get(), window.get(), antenna.get(), track.get(),
                    wheels[0].get(), wheels[1].get(), hubs[0].get(), hubs[1].get()}) {
    // Both gradient ends get the colour, or the lower part would keep its old one. An open cab
    // stays see-through and shows only its bars, through the outline colour.
    img->color = img->gradientEnd = look.frame && img == cab.get() ? Color(0, 0, 0, 0) : s;
    img->outlineColor = s;
  }
  for (auto& sp : spokes) sp->GetComponent<ui::Image>()->color = s;
}

void VehicleArt::SpinWheels(float degrees) {
  // Sets the angle rather than adding to it, so the caller keeps the running total. Only the
  // spokes turn, since a plain round wheel looks the same at any angle.
  for (auto& sp : spokes) sp->SetLocalRotation(EulerDegrees(0, 0, degrees));
}

WorldTheme ThemeForWorld(int world) {
  switch (world) {
    case 1:  // Desert
      return {Color::Hex(0x5EC2F7), Color::Hex(0xFFE3A3), Color::Hex(0xF4C96E), Color::Hex(0xE09A3A),
              Color::Hex(0xC67B1F)};
    case 2:  // Mountains
      return {Color::Hex(0x6FA8DC), Color::Hex(0xDCEBF7), Color::Hex(0xA9BCD0), Color::Hex(0x6C8299),
              Color::Hex(0x4B6078)};
    case 3:  // Moon
      return {Color::Hex(0x0B1030), Color::Hex(0x3A3F72), Color::Hex(0x9A9FB3), Color::Hex(0x6A6F84),
              Color::Hex(0x8E7CF0)};
    // World 0 and any unknown number.
    default:  // Forest
      return {Color::Hex(0x4FB8FF), Color::Hex(0xC4ECFF), Color::Hex(0x86D46E), Color::Hex(0x3E9B3A),
              Color::Hex(0x2E7D32)};
  }
}

std::string Tr(Engine& engine, const std::string& key, const std::string& fallback) {
  Services* s = engine.GetServices();
  // Without a localization service the fallback is returned silently; with one, a missing key is
  // logged on each call.
  if (s && s->localization && s->localization->HasKey(key)) return s->localization->Text(key);
  // Every language would show the English fallback: a missing text must be seen.
  if (s && s->localization) log::Error("no text \"", key, "\" in the string table");
  return fallback;
}

std::string FormatCount(Engine& engine, long long value) {
  Services* s = engine.GetServices();
  if (s && s->localization) return s->localization->FormatN0(value);
  // A default Localization still formats the number when the service is absent.
  return Localization().FormatN0(value);
}

}  // namespace ridgeline::screens
