#pragma once
// The game's scenes, assembled from the content: "Intro", "Menu", "Empty" and the four worlds.

#include <filesystem>
#include <memory>

#include "core/data.h"
#include "platform/scene/engine.h"
#include "rewards/reward_tables.h"

namespace ridgeline {
class SoundLibrary;
struct SoundTable;
class AudioSystem;
struct GameVehicles;
}  // namespace ridgeline

namespace ridgeline::content {

struct ShopTables;
struct CustomizationTables;
struct RunTuning;

struct GameContent {
  std::filesystem::path dir;
  Data defaultProgress;
  // The daily rewards and the prize wheel; empty tables leave both without rewards (some tests).
  RewardTables rewards;
  // The sound player is made only when the library, its table and the audio are all given (headless
  // tests may run without sound).
  std::shared_ptr<const SoundLibrary> sounds;
  std::shared_ptr<const SoundTable> soundTable;
  AudioSystem* audio = nullptr;
  // The vehicle templates; worlds without them have no vehicle (some tests).
  std::shared_ptr<const GameVehicles> vehicles;
  // The menu's price lists and customization items; read from dir/economy when not given.
  std::shared_ptr<const ShopTables> shop;
  std::shared_ptr<const CustomizationTables> customization;
  // Stunt awards, weapons, nitro, skid thresholds; worlds without it run without those extras.
  std::shared_ptr<const RunTuning> runTuning;
};

void RegisterGameScenes(Engine& engine, std::shared_ptr<const GameContent> content);

// What the terms popup's accept control does: store the acceptance, hide the popup, start the clip.
// False when the intro is not showing its terms.
bool AcceptTerms(Engine& engine);

}  // namespace ridgeline::content
