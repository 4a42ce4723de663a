// A settings screen's switches on the settings model.
#include "game/menus/GameSettings.h"

#include "engine/core/Log.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Strings.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/play/Settings.h"

#include <vector>

namespace shmup {

// Ties the page's controls to the settings model in both directions. On start the kept values are
// copied into the controls without notifying, so filling the page runs no setter. After that each
// Set method, registered here by name, writes its value to the settings and hands a phrase to
// saved(), which shows it on the status line. The class keeps no copy of a value itself.
void GameSettings::describe(engine::Describe<GameSettings>& d) {
  d.field("vibrationToggle", &GameSettings::vibrationToggle)
      .field("notificationsToggle", &GameSettings::notificationsToggle)
      .field("reduceMotionToggle", &GameSettings::reduceMotionToggle)
      .field("shotPaletteToggle", &GameSettings::shotPaletteToggle)
      .field("languageDropdown", &GameSettings::languageDropdown)
      .field("status", &GameSettings::status)
      .call("SetVibration", &GameSettings::SetVibration)
      .call("SetNotifications", &GameSettings::SetNotifications)
      .call("SetReduceMotion", &GameSettings::SetReduceMotion)
      .call("SetShotPalette", &GameSettings::SetShotPalette)
      .call("SetLanguage", &GameSettings::SetLanguage);
}

bool GameSettings::vibration() { return settings::vibration(); }
bool GameSettings::notifications() { return settings::notifications(); }
std::string GameSettings::language() { return settings::language(); }

void GameSettings::onStart() {
  if (vibrationToggle) vibrationToggle->setIsOnWithoutNotify(vibration());
  if (notificationsToggle) notificationsToggle->setIsOnWithoutNotify(notifications());
  if (reduceMotionToggle) reduceMotionToggle->setIsOnWithoutNotify(settings::reduceMotion());
  if (shotPaletteToggle) shotPaletteToggle->setIsOnWithoutNotify(settings::shotPalette());
  if (languageDropdown) {
    const auto& languages = engine::ui::Strings::shared().languages();
    std::vector<std::string> names;
    for (const auto& l : languages) names.push_back(l.name);
    // The options keep the order of languages(), because SetLanguage uses the chosen index to look
    // up that same list.
    languageDropdown->setOptions(names);
    const std::string kept = language();
    int shown = -1;
    // Older saves may hold the name instead of the code, so either one matches; shown stays -1
    // when neither does.
    for (size_t i = 0; i < languages.size(); ++i)
      if (languages[i].code == kept || languages[i].name == kept) shown = static_cast<int>(i);
    if (shown < 0 && !kept.empty()) {
      // a language this build no longer offers: say so and show English, keeping nothing yet
      engine::log::warning("GameSettings: the kept language \"{}\" is not offered; showing \"{}\"",
                           kept, names.empty() ? "" : names.front());
    }
    // With no match, entry 0 is shown, and without a notification the stored language stays until
    // the player picks one.
    languageDropdown->setValueWithoutNotify(shown < 0 ? 0 : shown);
  }
  if (status) status->setText("");
}

void GameSettings::saved(const std::string& what) {
  if (status) status->setShownText(engine::ui::tr("Saved: {}", {what}));
}

void GameSettings::SetVibration(bool on) {
  settings::setVibration(on);
  // Comes after the setting is written, so the pulse is requested under the new value; the call is
  // made on switching off too.
  settings::vibrate(0.5f, 0.2f);  // switched on, the player feels what it does
  saved(engine::ui::tr(on ? "vibration on" : "vibration off"));
}

void GameSettings::SetNotifications(bool on) {
  settings::setNotifications(on);
  saved(engine::ui::tr(on ? "notifications on" : "notifications off"));
}

void GameSettings::SetReduceMotion(bool on) {
  settings::setReduceMotion(on);
  saved(engine::ui::tr(on ? "reduce motion on" : "reduce motion off"));
}

void GameSettings::SetShotPalette(bool on) {
  settings::setShotPalette(on);
  saved(engine::ui::tr(on ? "colour-blind shots on" : "colour-blind shots off"));
}

void GameSettings::SetLanguage(int index) {
  const auto& languages = engine::ui::Strings::shared().languages();
  // With three languages, 0 to 2 pass; -1 or 3 is logged and leaves both the setting and the
  // status line unchanged.
  if (index < 0 || index >= static_cast<int>(languages.size())) {
    engine::log::warning("GameSettings: no language {} (the list has {})", index, languages.size());
    return;
  }
  // A copy, so the code and name used below don't depend on the list while the language is being
  // changed.
  const engine::ui::Language chosen = languages[static_cast<size_t>(index)];
  settings::setLanguage(chosen.code);
  saved(chosen.name);
}

}  // namespace shmup
