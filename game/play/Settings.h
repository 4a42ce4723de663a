/// Settings: the player's kept choices, one model for every screen that shows them (the
/// settings page "13_Setting", the title's settings pop-up, the pause page's) and for the stage
/// that obeys them: the music and effects volumes, vibration, notifications, the language, less
/// motion on the screen and the shots' palette.
/// Each is read from the save store when asked and kept there at once when set.
///
///   if (settings::vibration()) ...;
///   settings::setLanguage("fr");    // every text switches now, and on every later screen
///   settings::vibrate(0.6f, 0.25f); // the ship was hit: a pad or a phone shakes, if allowed
#pragma once

#include <string>
#include <string_view>

namespace shmup::settings {

/// The volumes' keys (floats 0..1) and the value shown before one was kept.
inline constexpr std::string_view KEY_MUSIC_VOLUME = "settings.musicVolume";
inline constexpr std::string_view KEY_EFFECTS_VOLUME = "settings.effectsVolume";
inline constexpr float kDefaultVolume = 0.8f;

/// The kept volume (clamped to 0..1), kDefaultVolume when none is kept.
float musicVolume();
float effectsVolume();
void setMusicVolume(float v);
void setEffectsVolume(float v);

/// On unless the player switched them off.
bool vibration();
void setVibration(bool on);
bool notifications();
void setNotifications(bool on);

/// Off unless the player asked for less motion: then no blast shakes the screen and no hit
/// flashes it (the blasts themselves still show).
bool reduceMotion();
void setReduceMotion(bool on);

/// Off unless the player chose the second palette of shots, told apart by red-green colour
/// blind eyes (the player's shots blue and white, the enemies' yellow and orange).
bool shotPalette();
void setShotPalette(bool on);

/// The kept language as stored (a table's code, "fr"; older saves hold its name); "" when
/// none is kept, which is English.
std::string language();
/// Keeps `code` and switches every text to it at once; false (nothing kept) for a language
/// no string table offers.
bool setLanguage(std::string_view code);
/// Makes the string tables read the kept language whenever a new world's UI starts.
void useKeptLanguage();

/// The 3D scene's render scale (a float key): 0 is "Auto", which holds the frame rate by
/// drawing the scene at between 0.5 and 1 of the screen's size; a kept 0.5..1 fixes it. The UI
/// is always drawn at the full size. `--render-scale` wins over the kept choice.
inline constexpr std::string_view KEY_RENDER_SCALE = "settings.renderScale";
float renderScale();
/// Keeps the choice (0 "Auto", else clamped to 0.5..1) for this frame on.
void setRenderScale(float scale);
/// Makes the renderer read the kept choice as each frame starts.
void useKeptRenderScale();

/// Vibrates the player's device (engine::Input::rumble) while vibration is on and no pilot
/// flies in the player's place; otherwise does nothing. Strength 0..1, seconds.
void vibrate(float strength, float seconds);

}  // namespace shmup::settings
