/// GameSettings: a settings screen's switches beside the volume sliders: vibration,
/// notifications, less motion ("Reduce motion": no shake or flash), the shots' colour-blind
/// palette and the language, bound to the one settings model (game/play/Settings.h), so
/// the settings page "13_Setting" and the title's pop-up show and keep the same values. Read
/// when the screen starts, kept as soon as one changes. The language list is the string
/// tables' (each language by its own name), and the choice is kept by the table's code.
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
  engine::Ref<engine::ui::Toggle> reduceMotionToggle;  // may be absent, as the next
  engine::Ref<engine::ui::Toggle> shotPaletteToggle;
  engine::Ref<engine::ui::Dropdown> languageDropdown;
  /// Says what was last kept ("Saved: vibration off"); may be absent.
  engine::Ref<engine::ui::Text> status;

  void SetVibration(bool on);
  void SetNotifications(bool on);
  void SetReduceMotion(bool on);
  void SetShotPalette(bool on);
  void SetLanguage(int index);

  static bool vibration();
  static bool notifications();
  /// The kept language as stored (a code, or an older save's name), "" when none is kept.
  static std::string language();

  void onStart() override;

 private:
  void saved(const std::string& what);
};

}  // namespace shmup
