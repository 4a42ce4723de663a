// The settings page's switches on the save store.
#include "game/menus/GameSettings.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeOf.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/play/GlobalDefines.h"
#include "game/play/PilotProfile.h"

#include <algorithm>

namespace shmup {

void GameSettings::describe(engine::Describe<GameSettings>& d) {
  d.field("vibrationToggle", &GameSettings::vibrationToggle)
      .field("notificationsToggle", &GameSettings::notificationsToggle)
      .field("languageDropdown", &GameSettings::languageDropdown)
      .field("status", &GameSettings::status)
      .call("SetVibration", &GameSettings::SetVibration)
      .call("SetNotifications", &GameSettings::SetNotifications)
      .call("SetLanguage", &GameSettings::SetLanguage);
}

bool GameSettings::vibration() {
  return profile::storedBool(GlobalDefines::KEY_SETTING_VIBRATION, true);
}

bool GameSettings::notifications() {
  return profile::storedBool(GlobalDefines::KEY_SETTING_NOTIFICATIONS, true);
}

std::string GameSettings::language() {
  engine::SaveStore& store = engine::SaveStore::shared();
  if (!store.hasKey(GlobalDefines::KEY_SETTING_LANGUAGE)) return "";
  return store.getString(GlobalDefines::KEY_SETTING_LANGUAGE);
}

void GameSettings::onStart() {
  if (vibrationToggle) vibrationToggle->setIsOnWithoutNotify(vibration());
  if (notificationsToggle) notificationsToggle->setIsOnWithoutNotify(notifications());
  if (languageDropdown) {
    const std::string kept = language();
    const auto& options = languageDropdown->options;
    auto it = std::find(options.begin(), options.end(), kept);
    if (it != options.end()) {
      languageDropdown->setValueWithoutNotify(static_cast<int>(it - options.begin()));
    } else if (!kept.empty()) {
      // a language this build no longer offers: say so and show the first, keeping nothing yet
      engine::log::warning("GameSettings: the kept language \"{}\" is not offered; showing \"{}\"",
                           kept, options.empty() ? "" : options.front());
      languageDropdown->setValueWithoutNotify(0);
    }
  }
  if (status) status->setText("");
}

void GameSettings::saved(const std::string& what) {
  if (status) status->setText("Saved: " + what);
}

void GameSettings::SetVibration(bool on) {
  engine::SaveStore::shared().setBool(GlobalDefines::KEY_SETTING_VIBRATION, on);
  saved(on ? "vibration on" : "vibration off");
}

void GameSettings::SetNotifications(bool on) {
  engine::SaveStore::shared().setBool(GlobalDefines::KEY_SETTING_NOTIFICATIONS, on);
  saved(on ? "notifications on" : "notifications off");
}

void GameSettings::SetLanguage(int index) {
  if (!languageDropdown) return;
  const auto& options = languageDropdown->options;
  if (index < 0 || index >= static_cast<int>(options.size())) {
    engine::log::warning("GameSettings: no language {} (the list has {})", index, options.size());
    return;
  }
  engine::SaveStore::shared().setString(GlobalDefines::KEY_SETTING_LANGUAGE, options[index]);
  saved(options[index]);
}

}  // namespace shmup
