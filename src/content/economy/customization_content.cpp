/*
 * Turns the economy tables into what the vehicles wear and what the shop lists.
 * WithCustomizedVehicles loads the tables if the content has none, builds the items with
 * MakeVehicleCustomizations and wraps the vehicle and preview templates in Dress, which runs when
 * a vehicle is created and adds the paint materials, wheel models, weapons and the
 * CustomizeVehicle that holds them. MakeShopLists reads the same tables in the same order, so an
 * item has one index in the shop and on the vehicle. Vehicles are matched by index too, between
 * the tables and GameVehicles.
 */
#include "content/economy/customization_content.h"

#include <algorithm>
#include <cmath>

#include "content/game_scenes.h"
#include "content/vehicles/vehicle_templates.h"
#include "platform/base/log.h"
#include "platform/base/transform.h"
#include "vehicle/ground_detector.h"
#include "vehicle/rovan_body.h"

namespace ridgeline::content {

namespace {

Color ToColor(const RgbColor& c) { return Color(c.r, c.g, c.b); }
ui::Color ToUi(const RgbColor& c) { return ui::Color(c.r, c.g, c.b); }

// Toward white for k > 0, toward black for k < 0.
Color Shade(Color c, float k) {
  // Each channel moves the share |k| of the way to t: at -0.35 a 0.8 becomes 0.52, at 0.2 a 0.5
  // becomes 0.6. Alpha is kept.
  float t = k > 0 ? 1.0f : 0.0f, f = std::fabs(k);
  return Color(c.r + (t - c.r) * f, c.g + (t - c.g) * f, c.b + (t - c.b) * f, c.a);
}

// The rotation acts first and the move second, so a part turns about its own origin, not about the
// wheel's.
Mat4 PartMatrix(const Vec3& position, const Quat& rotation) {
  Mat4 m(1.0f);
  m = glm::translate(m, position);
  return m * glm::mat4_cast(rotation);
}

float WheelRadius(const VehicleContent& c) {
  return c.tuning.wheels.empty() ? 0.4f : c.tuning.wheels[0].radius;
}

float WheelWidth(const VehicleContent& c) {
  return c.wheel.empty() ? 0.3f : std::max(0.1f, c.wheel[0].size.y);
}

// All parts go into one mesh, because a wheel item swaps a single mesh. No parts give an empty
// mesh.
MeshData StockWheel(const VehicleContent& c) {
  MeshData m;
  for (const ModelPart& p : c.wheel)
    m.Append(VehiclePartMesh(p),
             PartMatrix(p.position, EulerDegrees(p.rotation.x, p.rotation.y, p.rotation.z)));
  return m;
}

// Built along y (the primitives' axis), then turned onto the axle (x).
MeshData StyledWheel(WheelStyle style, float r, float w, Color tyre, Color rim) {
  MeshData m;
  const Mat4 axle = glm::rotate(Mat4(1.0f), 1.5707963f, Vec3(0, 0, 1));
  // The local placement acts first, then the turn onto the axle, so the cases below can work with
  // y as the axle.
  auto add = [&](MeshData part, const Mat4& local) { m.Append(part, axle * local); };
  const Color hub = Shade(rim, -0.35f);
  switch (style) {
    case WheelStyle::Offroad:
      add(meshes::Cylinder(r * 0.9f, w * 1.15f, 20, tyre), Mat4(1.0f));
      for (int k = 0; k < 12; ++k) {  // chunky tread blocks
        float a = k * 6.2831853f / 12;
        // The angle is negated because a positive turn about y takes x toward -z, while the blocks
        // advance from x toward z; so each block keeps facing outward.
        Mat4 t = PartMatrix(Vec3(r * 0.92f * std::cos(a), 0, r * 0.92f * std::sin(a)),
                            AngleAxisDegrees(-a * 57.29578f, Vec3(0, 1, 0)));
        add(meshes::Box(Vec3(r * 0.22f, w * 1.2f, r * 0.3f), Shade(tyre, 0.08f)), t);
      }
      // Each inner cylinder is wider than the one around it (1.15, 1.22, 1.3 times w), so its face
      // shows instead of being buried in the tyre.
      add(meshes::Cylinder(r * 0.5f, w * 1.22f, 16, rim), Mat4(1.0f));
      add(meshes::Cylinder(r * 0.18f, w * 1.3f, 10, hub), Mat4(1.0f));
      break;
    case WheelStyle::Sport:
      add(meshes::Cylinder(r, w * 0.85f, 24, tyre), Mat4(1.0f));
      add(meshes::Cylinder(r * 0.74f, w * 0.88f, 24, hub), Mat4(1.0f));
      // Each bar runs through the centre and makes two spokes: five bars at 36 degree steps give
      // ten.
      for (int k = 0; k < 5; ++k)
        add(meshes::Box(Vec3(r * 0.16f, w * 0.94f, r * 1.36f), rim),
            PartMatrix(Vec3(0), AngleAxisDegrees(k * 36.0f, Vec3(0, 1, 0))));
      add(meshes::Cylinder(r * 0.2f, w, 12, Shade(rim, 0.2f)), Mat4(1.0f));
      break;
    case WheelStyle::Chrome:
      add(meshes::Cylinder(r, w, 24, tyre), Mat4(1.0f));
      // Fixed steps of 0.02 instead of factors: each disc stands 0.01 proud of the last on both
      // sides at any width.
      add(meshes::Cylinder(r * 0.8f, w + 0.02f, 28, rim), Mat4(1.0f));
      add(meshes::Cylinder(r * 0.42f, w + 0.04f, 20, Shade(rim, -0.2f)), Mat4(1.0f));
      add(meshes::Cylinder(r * 0.16f, w + 0.06f, 12, rim), Mat4(1.0f));
      break;
    // Reached when the vehicle's file lists no wheel parts; otherwise the stock item uses
    // StockWheel.
    case WheelStyle::Stock:
      add(meshes::Cylinder(r, w, 20, tyre), Mat4(1.0f));
      add(meshes::Cylinder(r * 0.55f, w + 0.02f, 16, rim), Mat4(1.0f));
      break;
  }
  return m;
}

SceneObject* Part(Engine& e, SceneObject* parent, const std::string& name, MeshData mesh, const Vec3& at,
                  const Quat& rotation, const std::shared_ptr<Material>& material) {
  SceneObject* o = e.CreateObject(name, parent);
  o->SetLocalPosition(at);
  o->SetLocalRotation(rotation);
  o->AddComponent<MeshRenderer>(std::make_shared<Mesh>(std::move(mesh)), material);
  return o;
}

// The weapon models a vehicle can carry, at its mount on the body: item 0 carries none.
std::vector<Ref<SceneObject>> BuildWeapons(Engine& e, SceneObject* body,
                                           const CustomizationTables::Vehicle& t) {
  std::vector<Ref<SceneObject>> out;
  auto mat = std::make_shared<Material>("lit", "weapon");
  const Vec3 mount(t.weaponMount[0], t.weaponMount[1], t.weaponMount[2]);
  const Quat along = AngleAxisDegrees(90, Vec3(1, 0, 0));  // tubes point forward
  for (size_t i = 0; i < t.weapons.size(); ++i) {
    // An object is made even for the item without a model, so the index in `out` is the item's
    // index.
    SceneObject* w = e.CreateObject("Weapon" + std::to_string(i), body);
    w->SetLocalPosition(mount);
    switch (t.weapons[i].model) {
      case WeaponModel::RocketPod:
        Part(e, w, "Pod", meshes::RoundedBox(Vec3(0.55f, 0.28f, 0.7f), 0.06f, 3, Color::Hex(0x3C4452)),
             Vec3(0, 0.14f, 0), IdentityQuat(), mat);
        for (int k = 0; k < 2; ++k) {
          float x = k ? 0.13f : -0.13f;
          Part(e, w, "Tube" + std::to_string(k), meshes::Cylinder(0.09f, 0.8f, 12, Color::Hex(0x9AA4B2)),
               Vec3(x, 0.3f, 0.1f), along, mat);
          Part(e, w, "Tip" + std::to_string(k), meshes::Cone(0.08f, 0.16f, 12, Color::Hex(0xE53935)),
               Vec3(x, 0.3f, 0.58f), along, mat);
        }
        break;
      case WeaponModel::TwinRockets:
        Part(e, w, "Pylon", meshes::Box(Vec3(0.9f, 0.08f, 0.3f), Color::Hex(0x3C4452)), Vec3(0, 0.06f, 0),
             IdentityQuat(), mat);
        for (int k = 0; k < 2; ++k) {
          float x = k ? 0.38f : -0.38f;
          Part(e, w, "Rocket" + std::to_string(k), meshes::Cylinder(0.11f, 1.1f, 14, Color::Hex(0xF2F4F7)),
               Vec3(x, 0.2f, 0), along, mat);
          // A rocket 1.1 long reaches 0.55 ahead of its centre; the nose is 0.28 long and centred
          // at 0.69, so its base sits at 0.55 too.
          Part(e, w, "Nose" + std::to_string(k), meshes::Cone(0.11f, 0.28f, 14, Color::Hex(0xE53935)),
               Vec3(x, 0.2f, 0.69f), along, mat);
          Part(e, w, "Fin" + std::to_string(k), meshes::Box(Vec3(0.34f, 0.04f, 0.2f), Color::Hex(0xE53935)),
               Vec3(x, 0.2f, -0.48f), IdentityQuat(), mat);
        }
        break;
      case WeaponModel::None:
        break;
    }
    w->SetActive(i == 0);
    out.push_back(w);
  }
  return out;
}

// Gives a vehicle template its customizable look: the paint parts on their own materials, one wheel
// model per wheel, the weapon models, and the CustomizeVehicle that drives them.
ObjectTemplate Dress(ObjectTemplate base, int index, std::shared_ptr<const VehicleCustomization> items,
                     std::shared_ptr<const CustomizationTables::Vehicle> table,
                     std::shared_ptr<const VehicleContent> vc, std::shared_ptr<Mesh> stockWheel,
                     bool physics) {
  // Runs for each vehicle created, after Dress has returned, so everything is captured by value;
  // the shared pointers keep the tables and meshes alive.
  return [=](SceneObject& root) {
    // The base must run first: the body, parts and wheels looked up below are its work.
    base(root);
    Engine& e = root.GetEngine();
    SceneObject* body = nullptr;
    if (physics) {
      if (auto* b = root.GetComponentInChildren<RovanBody>(true)) body = &b->Object();
    } else {
      body = root.FindChild("Body");
    }
    if (!body) return;
    // Made anew for each vehicle, so repainting one does not change another.
    auto main = std::make_shared<Material>("lit", "vehicle paint");
    auto accent = std::make_shared<Material>("lit", "vehicle accent");
    // Must match the names the base template gives the body parts, such as the prefix followed by
    // 3 for part 3; a part that is not found keeps its look.
    const std::string prefix = vc->tuning.name + " body part ";
    auto repaint = [&](const std::vector<int32_t>& parts, const std::shared_ptr<Material>& material) {
      for (int32_t i : parts) {
        if (i < 0 || i >= static_cast<int>(vc->body.size())) continue;
        SceneObject* o = body->FindChild(prefix + std::to_string(i));
        auto* mr = o ? o->GetComponent<MeshRenderer>() : nullptr;
        if (!mr) continue;
        // A copy, as the content is shared. The mesh is rebuilt white so that the material alone
        // sets the colour, and one colour change repaints all parts in the list.
        ModelPart white = vc->body[i];
        for (int k = 0; k < 3; ++k) white.color[k] = 1.0f;
        mr->SetMesh(std::make_shared<Mesh>(VehiclePartMesh(white)));
        mr->SetSharedMaterial(material);
      }
    };
    repaint(table->mainParts, main);
    repaint(table->accentParts, accent);

    std::vector<SceneObject*> wheelObjects;
    // Kept as Ref because setWheel below holds them beyond this call and a wheel may be gone by
    // then.
    std::vector<Ref<GroundDetectingWheel>> physicsWheels;
    if (physics) {
      for (GroundDetectingWheel* w : root.GetComponentsInChildren<GroundDetectingWheel>(true)) {
        wheelObjects.push_back(&w->Object());
        physicsWheels.push_back(w);
      }
    } else {
      for (const WheelTuning& w : vc->tuning.wheels)
        if (SceneObject* o = root.FindChild(w.name)) wheelObjects.push_back(o);
    }
    auto* look = root.AddComponent<CustomizeVehicle>();
    auto wheelMaterial = std::make_shared<Material>("lit", "vehicle wheel");
    for (SceneObject* w : wheelObjects) {
      // The file's wheel parts give way to one model that the wheel items can swap.
      for (size_t i = 0; i < w->ChildCount(); ++i)
        if (w->Child(i)->GetComponent<MeshRenderer>()) w->Child(i)->SetActive(false);
      // Made after the loop above, which hides the children that have a renderer and would hide
      // this one too.
      SceneObject* model = e.CreateObject("WheelModel", w);
      look->wheelsMesh.push_back(model->AddComponent<MeshRenderer>(stockWheel, wheelMaterial));
      look->wheelsTransform.push_back(model);
    }
    look->mainMaterial = main;
    look->accentMaterial = table->accentParts.empty() ? nullptr : accent;
    look->weapons = BuildWeapons(e, body, *table);
    look->vehicle = index;
    look->items = items;
    if (physics) {
      // Only a driven vehicle gets these; a preview has no wheel physics to adjust.
      look->wheelCount = physicsWheels.size();
      look->setWheel = [physicsWheels](size_t i, const Vec3& offset, float radius) {
        if (i >= physicsWheels.size() || !physicsWheels[i]) return;
        physicsWheels[i]->suspensionOffset = offset;
        physicsWheels[i]->wheelRadius = radius;
      };
    }
  };
}

}  // namespace

// Entry v belongs to table vehicle v. One without content keeps its paints, sizes and weapons but
// has null wheel meshes.
std::vector<VehicleCustomization> MakeVehicleCustomizations(const CustomizationTables& tables,
                                                            const GameVehicles& vehicles) {
  std::vector<VehicleCustomization> out;
  for (size_t v = 0; v < tables.vehicles.size(); ++v) {
    const auto& t = tables.vehicles[v];
    VehicleCustomization c;
    for (const auto& p : t.paints) c.paints.push_back({ToColor(p.main), ToColor(p.accent), nullptr});
    const VehicleContent* vc = v < vehicles.contents.size() ? vehicles.contents[v].get() : nullptr;
    for (const auto& w : t.wheelTypes) {
      std::shared_ptr<Mesh> mesh;
      if (vc) {
        mesh = w.style == WheelStyle::Stock && !vc->wheel.empty()
                   ? std::make_shared<Mesh>(StockWheel(*vc))
                   : std::make_shared<Mesh>(StyledWheel(w.style, WheelRadius(*vc), WheelWidth(*vc),
                                                        ToColor(w.tyre), ToColor(w.rim)));
      }
      c.wheelTypes.push_back({mesh});
    }
    for (const auto& s : t.wheelSizes)
      c.wheelSizes.push_back({s.scale, s.colliderSize, Vec3(s.offset[0], s.offset[1], s.offset[2])});
    for (const auto& w : t.weapons) c.weapons.push_back(w.model != WeaponModel::None);
    out.push_back(std::move(c));
  }
  return out;
}

std::vector<CustomizationShopList> MakeShopLists(const CustomizationTables& tables) {
  std::vector<CustomizationShopList> out;
  for (const auto& t : tables.vehicles) {
    CustomizationShopList list;
    // The four places follow the categories of the saved progress: paint, wheel type, wheel size,
    // weapon.
    list.category.resize(4);
    list.category[0].name = "Paint";
    for (const auto& p : t.paints)
      list.category[0].items.push_back({{true, ui::Icon::Star, ToUi(p.main), ToUi(p.accent), 1}, p.cost});
    list.category[1].name = "Wheel type";
    for (const auto& w : t.wheelTypes)
      list.category[1].items.push_back(
          {{false, ui::Icon::Gear, ToUi(w.rim).Shade(-0.15f), ToUi(w.tyre), 1}, w.cost});
    list.category[2].name = "Wheel size";
    for (const auto& s : t.wheelSizes) {
      // Exaggerates the difference in the icon: scale 1.0 gives 0.55, 1.2 gives 0.85, and 0.9
      // would give 0.40 but is held at 0.45.
      float scale = std::clamp(0.55f + (s.scale - 1.0f) * 1.5f, 0.45f, 1.0f);
      list.category[2].items.push_back(
          {{false, ui::Icon::Gear, ui::Color::Hex(0x33415E), ui::Color::Hex(0x33415E), scale}, s.cost});
    }
    list.category[3].name = "Weapon";
    for (const auto& w : t.weapons) {
      ItemIcon icon{false, w.model == WeaponModel::None ? ui::Icon::Close : ui::Icon::Nitro,
                    w.model == WeaponModel::TwinRockets ? ui::Color::Hex(0xE53935) : ui::Color::Hex(0x33415E),
                    ui::Color(), 1};
      list.category[3].items.push_back({icon, w.cost});
    }
    out.push_back(std::move(list));
  }
  return out;
}

// Works on copies, so holders of the old content see no change. Without vehicles or readable
// tables the content comes back as it was. Apply it once: a second pass would dress the dressed
// templates again.
std::shared_ptr<const GameContent> WithCustomizedVehicles(std::shared_ptr<const GameContent> content) {
  if (!content || !content->vehicles) return content;
  auto out = std::make_shared<GameContent>(*content);
  if (!out->customization) {
    std::string error;
    auto tables = LoadCustomizationTables(content->dir / "economy", &error);
    if (!tables) {
      log::Error(error);
      return content;
    }
    out->customization = std::make_shared<CustomizationTables>(std::move(*tables));
  }
  auto vehicles = std::make_shared<GameVehicles>(*content->vehicles);
  auto looks = MakeVehicleCustomizations(*out->customization, *vehicles);
  for (size_t v = 0; v < vehicles->contents.size() && v < out->customization->vehicles.size(); ++v) {
    auto items = std::make_shared<const VehicleCustomization>(looks[v]);
    auto table = std::make_shared<const CustomizationTables::Vehicle>(out->customization->vehicles[v]);
    auto vc = vehicles->contents[v];
    // Reuses the mesh of wheel item 0 where there is one, so the wheel shown at first is that
    // item's.
    auto stock = !looks[v].wheelTypes.empty() && looks[v].wheelTypes[0].wheelObject
                     ? looks[v].wheelTypes[0].wheelObject
                     : std::make_shared<Mesh>(StockWheel(*vc));
    // Vehicles and previews are checked apart, as either list may be shorter than the contents.
    if (v < vehicles->vehicles.size())
      vehicles->vehicles[v] =
          Dress(vehicles->vehicles[v], static_cast<int>(v), items, table, vc, stock, true);
    if (v < vehicles->previews.size())
      vehicles->previews[v] =
          Dress(vehicles->previews[v], static_cast<int>(v), items, table, vc, stock, false);
  }
  out->vehicles = vehicles;
  return out;
}

}  // namespace ridgeline::content
