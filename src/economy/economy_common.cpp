/*
 * Gives the shop components one place to reach the data manager, sound player, localization and
 * input focus. Each helper looks its service up at the time of the call and has a fallback or does
 * nothing when it is absent, so callers need no checks except for the null that LiveData and
 * Manager can return.
 */
#include "economy/economy_common.h"

#include "core/data_manager.h"
#include "core/partners.h"
#include "platform/input/input.h"
#include "platform/services/localization.h"
#include "platform/services/services.h"
#include "platform/ui/ui_system.h"

namespace ridgeline::economy {

Data* LiveData() { return DataManager::instance ? &DataManager::instance->data : nullptr; }

DataManager* Manager() { return DataManager::instance.get(); }

void Save() {
  if (DataManager::instance) DataManager::instance->SaveData();
}

void PlaySound(const std::string& name) {
  if (SoundPlayer::current) SoundPlayer::current->Play(name);
}

std::string N0(Engine& engine, long long value) {
  Services* s = engine.GetServices();
  if (s && s->localization) return s->localization->FormatN0(value);
  // Without the service, a default Localization still formats the number.
  return Localization().FormatN0(value);
}

void AskText(Engine& engine, const std::string& key, std::function<void(const std::string&)> done) {
  Services* s = engine.GetServices();
  if (s && s->localization) {
    s->localization->GetLocalizedStringAsync(key, std::move(done));
    return;
  }
  // Here the callback runs before AskText returns, so callers must not count on a delay.
  done(key);
}

std::string TextNow(Engine& engine, const std::string& key, const std::string& fallback) {
  Services* s = engine.GetServices();
  if (s && s->localization && s->localization->HasKey(key)) return s->localization->Text(key);
  return fallback;
}

void Focus(Engine& engine, SceneObject* object) {
  // With an interface system the focus goes through its events; the engine is set directly only
  // when there is none.
  if (auto* ui = engine.FindSystem<ui::UiSystem>()) {
    if (object) {
      ui->Events().SetFocused(object);
    } else {
      ui->Events().ClearFocus();
    }
    return;
  }
  engine.SetFocusedObject(object);
}

int TouchCount(Engine& engine) {
  auto* input = engine.FindSystem<InputSystem>();
  return input ? input->TouchCount() : 0;
}

void SetTimeScale(Engine& engine, float scale) { engine.GetTime().timeScale = scale; }

}  // namespace ridgeline::economy
