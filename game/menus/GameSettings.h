/// GameSettings: the settings page's switches beside the volume sliders: vibration,
/// notifications and the language, read from the save store when the page starts and kept
/// again as soon as one changes. The language is kept by its name, not its place in the list.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

#include <string>

namespace engine::ui {
class Dropdown;
class Text;
class Toggle;
}  // namespace engine::ui

namespace shmup {

class GameSettings : public engine::Behaviour {
  ENGINE_COMPONENT(GameSettings, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Toggle> vibrationToggle;
  engine::Ref<engine::ui::Toggle> notificationsToggle;
  engine::Ref<engine::ui::Dropdown> languageDropdown;
  /// Says what was last kept ("Saved: vibration off"); may be absent.
  engine::Ref<engine::ui::Text> status;

  void SetVibration(bool on);
  void SetNotifications(bool on);
  void SetLanguage(int index);

  static bool vibration();
  static bool notifications();
  /// The kept language's name, "" when none is kept.
  static std::string language();

  void onStart() override;

 private:
  void saved(const std::string& what);
};

}  // namespace shmup
