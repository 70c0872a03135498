#pragma once
// Pieces the first screens share: the landscape drawn from shapes (sky, sun, clouds, rolling hills),
// the vehicle silhouette, world themes, and text helpers that fall back to English when no
// localization service is running (headless tests).

#include <string>
#include <vector>

#include "content/ui_kit.h"

namespace ridgeline::screens {

// A circle of `diameter` centred at `centre` (canvas units from the parent's top-left).
ui::Image* Disc(kit::UiKit& kit, SceneObject* parent, const std::string& name, Vec2 centre, float diameter,
                ui::Color top, ui::Color bottom);

// A soft cloud of overlapping puffs; its object is placed by its centre.
SceneObject* Cloud(kit::UiKit& kit, SceneObject* parent, const std::string& name, Vec2 centre, float width,
                   float alpha = 0.95f);

// One band of rolling hills: big discs whose tops show above the bottom edge, spanning any screen width.
struct HillColors {
  ui::Color top, bottom;
};
SceneObject* Hills(kit::UiKit& kit, SceneObject* parent, const std::string& name, float crestY, float bump,
                   HillColors colors, float phase);

// The side view of a vehicle from rounded shapes: body, cab with a window, wheels with hubs.
struct VehicleLook {
  ui::Color body, bodyDark;
  float bodyW = 330, bodyH = 70;           // chassis
  float cabW = 150, cabH = 80, cabX = 30;  // cab, offset right of the chassis centre
  float wheel = 104;                       // wheel diameter
  float wheelBase = 230;
  float clearance = 26;  // from the chassis bottom to the wheel centre
  bool tracks = false;   // a track around the wheels (the tank)
  bool frame = false;    // open frame with an antenna (the buggy)
  // From the ground to the top of the cab.
  float Height() const { return wheel * 0.5f + clearance + bodyH * 0.5f + cabH - 10; }
};
VehicleLook LookForVehicle(const std::string& name, int index);

struct VehicleArt {
  SceneObject* root = nullptr;  // placed by the point between the wheels, on the ground
  Ref<ui::Image> shadow, track, body, bodyLip, cab, window, antenna, wheels[2], hubs[2];
  Ref<SceneObject> spokes[2];
  void Apply(const VehicleLook& look);
  // Dark silhouette for vehicles the player does not own.
  void SetLocked(bool locked, const VehicleLook& look);
  void SpinWheels(float degrees);
};
VehicleArt MakeVehicleArt(kit::UiKit& kit, SceneObject* parent, const std::string& name, Vec2 groundPoint,
                          const VehicleLook& look);

// Sky, ground and accent colours of a world card.
struct WorldTheme {
  ui::Color skyTop, skyBottom, far, near, accent;
};
WorldTheme ThemeForWorld(int world);

// The localized text of `key`, or `fallback` when there is no service or no such key.
std::string Tr(Engine& engine, const std::string& key, const std::string& fallback);
// A whole number with the current culture's thousands separators (1,234,567).
std::string FormatCount(Engine& engine, long long value);

}  // namespace ridgeline::screens
