// The customization screen: paint, wheel type, wheel size and weapon of the vehicle on show.
#include "content/screens/menu_build.h"
#include "content/screens/menu_parts.h"
#include "economy/menu_animator.h"
#include "economy/popups.h"

namespace ridgeline::screens {

SceneObject* BuildCustomizeScreen(MenuBuild& b) {
  SceneObject* screen = MenuScreenRoot(b.kit, b.screens, "CustomizeScreen", false);
  ScreenTitle(b.kit, screen, Tr(b.engine, "customize", "CUSTOMIZE"));
  Ref<MenuAnimator> menu(b.menu);
  BackButton(b.kit, screen, [menu] {
    if (menu) menu->SetStage(kGarageStage);
  });
  return screen;
}

}  // namespace ridgeline::screens
