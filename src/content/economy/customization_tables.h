#pragma once
// What each vehicle can be dressed in, read from customization.json beside this file: per vehicle the
// paints, wheel types, wheel sizes and weapons with their prices (item i of a list is item i of the
// saved category), and which parts of the body take the main and the accent colour.

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "content/worlds/world_definition.h"
#include "platform/json/content_reader.h"

namespace ridgeline::content {

enum class WheelStyle { Stock, Offroad, Sport, Chrome };
enum class WeaponModel { None, RocketPod, TwinRockets };

struct CustomizationTables {
  struct Paint {
    int32_t cost = 0;
    RgbColor main, accent;
    template <typename V>
    void Visit(V& v) {
      v("cost", cost, json::Range{0, 10000000, "coins"});
      v("main", main);
      v("accent", accent);
    }
  };
  struct WheelType {
    int32_t cost = 0;
    WheelStyle style = WheelStyle::Stock;
    RgbColor tyre, rim;
    template <typename V>
    void Visit(V& v) {
      static constexpr std::pair<const char*, WheelStyle> kStyles[] = {{"stock", WheelStyle::Stock},
                                                                       {"offroad", WheelStyle::Offroad},
                                                                       {"sport", WheelStyle::Sport},
                                                                       {"chrome", WheelStyle::Chrome}};
      v("cost", cost, json::Range{0, 10000000, "coins"});
      v("style", style, json::Names(kStyles));
      v("tyre", tyre);
      v("rim", rim);
    }
  };
  struct WheelSize {
    int32_t cost = 0;
    float scale = 1.0f;             // of the wheel model
    float colliderSize = 0.4f;      // the wheel's radius for the physics
    std::array<float, 3> offset{};  // added to the suspension's attachment: x outward, y up, z forward
    template <typename V>
    void Visit(V& v) {
      v("cost", cost, json::Range{0, 10000000, "coins"});
      v("scale", scale, json::Range{0.5, 2, ""});
      v("colliderSize", colliderSize, json::Range{0.05, 3, "m"});
      v("offset", offset, json::Range{-1, 1, "m"});
    }
  };
  struct Weapon {
    int32_t cost = 0;
    WeaponModel model = WeaponModel::None;
    template <typename V>
    void Visit(V& v) {
      static constexpr std::pair<const char*, WeaponModel> kModels[] = {
          {"none", WeaponModel::None},
          {"rocketPod", WeaponModel::RocketPod},
          {"twinRockets", WeaponModel::TwinRockets}};
      v("cost", cost, json::Range{0, 10000000, "coins"});
      v("model", model, json::Names(kModels));
    }
  };
  struct Vehicle {
    std::string name;
    std::vector<int32_t> mainParts, accentParts;  // indices into the vehicle file's model.body
    std::array<float, 3> weaponMount{};           // where a weapon sits on the body
    std::vector<Paint> paints;
    std::vector<WheelType> wheelTypes;
    std::vector<WheelSize> wheelSizes;
    std::vector<Weapon> weapons;
    template <typename V>
    void Visit(V& v) {
      v("name", name);
      v("mainParts", mainParts, json::Range{0, 63, ""}, json::Count{1, 64});
      v("accentParts", accentParts, json::Range{0, 63, ""}, json::Count{0, 64});
      v("weaponMount", weaponMount, json::Range{-5, 5, "m"});
      v("paints", paints, json::Count{1, 32});
      v("wheelTypes", wheelTypes, json::Count{1, 32});
      v("wheelSizes", wheelSizes, json::Count{1, 32});
      v("weapons", weapons, json::Count{1, 32});
      v.Rule(weapons.empty() || weapons[0].model == WeaponModel::None, "weapons", "item 0 must be no weapon");
    }
  };
  std::string notes;
  std::vector<Vehicle> vehicles;
  template <typename V>
  void Visit(V& v) {
    v.Optional("notes", notes);
    v("vehicles", vehicles, json::Count{1, 64});
  }
};

// Reads `dir`/customization.json; on failure returns nothing and `error` names the file and the field.
std::optional<CustomizationTables> LoadCustomizationTables(const std::filesystem::path& dir,
                                                           std::string* error);

}  // namespace ridgeline::content
