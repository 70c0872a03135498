#pragma once
// A scene that shows every interface control of the game in each of its states, in the game's look.
// Registered as the scene "UiGallery"; screenshot it to review the look.

namespace ridgeline {
class Engine;
class Scene;
void BuildUiGallery(Engine& engine, Scene& scene);
}  // namespace ridgeline
