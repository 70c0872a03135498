#pragma once
// The run screen's gadgets: the magnet, coin changer and fuel radar buttons at the left, the nitro and
// spare-fuel offers on the end-of-fuel panel, the in-use marks, and the advert offer for a gadget the
// player has none of.

#include "content/ui_kit.h"

namespace ridgeline {
class GadgetsManager;
class InGameCanvases;
}  // namespace ridgeline

namespace ridgeline::content {

GadgetsManager* BuildLevelGadgets(Engine& engine, kit::UiKit& k, SceneObject* hud, SceneObject* endSkills,
                                  SceneObject* overlays, InGameCanvases* canvases);

}  // namespace ridgeline::content
