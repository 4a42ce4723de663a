// The player's settings on the save store.
#include "game/play/Settings.h"

#include "engine/input/Input.h"
#include "engine/render/RenderSystem.h"
#include "engine/store/SaveStore.h"
#include "engine/ui/Strings.h"
#include "game/play/GlobalDefines.h"
#include "game/play/PilotProfile.h"

#include <algorithm>
#include <cmath>

namespace shmup::settings {

namespace {
float storedVolume(std::string_view key) {
  engine::SaveStore& store = engine::SaveStore::shared();
  // A missing key and a stored value that isn't finite both give the default; a finite one is held
  // to 0..1, so 1.4 reads as 1. The finite test is needed because `std::clamp` passes NaN through.
  if (!store.hasKey(key)) return kDefaultVolume;
  const float v = store.getFloat(key, kDefaultVolume);
  return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : kDefaultVolume;
}
void keepVolume(std::string_view key, float v) {
  // A value that isn't finite is kept as 0, which is silence, unlike on reading, where it becomes
  // the default.
  engine::SaveStore::shared().setFloat(key, std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f);
}
}  // namespace

float musicVolume() { return storedVolume(KEY_MUSIC_VOLUME); }
float effectsVolume() { return storedVolume(KEY_EFFECTS_VOLUME); }
void setMusicVolume(float v) { keepVolume(KEY_MUSIC_VOLUME, v); }
void setEffectsVolume(float v) { keepVolume(KEY_EFFECTS_VOLUME, v); }

// On until the player turns it off, as are notifications; the reduced motion and shot palette
// settings use the helper's default of false.
bool vibration() { return profile::storedBool(GlobalDefines::KEY_SETTING_VIBRATION, true); }
void setVibration(bool on) {
  engine::SaveStore::shared().setBool(GlobalDefines::KEY_SETTING_VIBRATION, on);
}

bool notifications() { return profile::storedBool(GlobalDefines::KEY_SETTING_NOTIFICATIONS, true); }
void setNotifications(bool on) {
  engine::SaveStore::shared().setBool(GlobalDefines::KEY_SETTING_NOTIFICATIONS, on);
}

bool reduceMotion() { return profile::storedBool(GlobalDefines::KEY_SETTING_REDUCE_MOTION); }
void setReduceMotion(bool on) {
  engine::SaveStore::shared().setBool(GlobalDefines::KEY_SETTING_REDUCE_MOTION, on);
}

bool shotPalette() { return profile::storedBool(GlobalDefines::KEY_SETTING_SHOT_PALETTE); }
void setShotPalette(bool on) {
  engine::SaveStore::shared().setBool(GlobalDefines::KEY_SETTING_SHOT_PALETTE, on);
}

// An empty string means no language has been kept.
std::string language() {
  engine::SaveStore& store = engine::SaveStore::shared();
  if (!store.hasKey(GlobalDefines::KEY_SETTING_LANGUAGE)) return "";
  return store.getString(GlobalDefines::KEY_SETTING_LANGUAGE);
}

bool setLanguage(std::string_view code) {
  engine::ui::Strings& strings = engine::ui::Strings::shared();
  // A code the string tables refuse leaves the kept language as it was.
  if (!strings.setLanguage(code)) return false;
  // kept by code, whichever way it was named
  engine::SaveStore::shared().setString(GlobalDefines::KEY_SETTING_LANGUAGE, strings.language());
  return true;
}

// Passes the function itself, not its present result, so the store is read when the strings ask
// for it.
void useKeptLanguage() { engine::ui::Strings::shared().setKeptLanguage(&language); }

namespace {
// 0 stands for no choice and also replaces negative or non-finite values. Others are held between
// `kMin` and 1, so 1.5 becomes 1.
float normalScale(float v) {
  if (!std::isfinite(v) || v <= 0) return 0;
  return std::clamp(v, engine::renderScale::kMin, 1.f);
}
// read every frame: the kept value is cached, and refreshed when this model keeps a new one
float keptScale = -1;
float keptRenderScale() {
  // Negative marks the cache as unread. 0 is a real cached answer, so having no choice kept
  // doesn't send each frame back to the store.
  if (keptScale < 0) {
    engine::SaveStore& store = engine::SaveStore::shared();
    keptScale =
        store.hasKey(KEY_RENDER_SCALE) ? normalScale(store.getFloat(KEY_RENDER_SCALE, 0)) : 0;
  }
  return keptScale;
}
}  // namespace

// Reads the store afresh on each call and refills the cache, while the engine is given the cached
// `keptRenderScale`.
float renderScale() {
  keptScale = -1;  // the store may have been opened or changed since
  return keptRenderScale();
}
void setRenderScale(float scale) {
  // The cache is set along with the store, so the next frame sees the new scale without a store
  // read.
  keptScale = normalScale(scale);
  engine::SaveStore::shared().setFloat(KEY_RENDER_SCALE, keptScale);
}
void useKeptRenderScale() {
  // Emptied so that the engine's next read comes from the store and not from an earlier value.
  keptScale = -1;
  engine::renderScale::setChoice(&keptRenderScale);
}

// The setting is looked up at each call, so switching vibration off silences the very next rumble.
void vibrate(float strength, float seconds) {
  engine::Input& input = engine::Input::current();
  // a pilot's run (the title's demo, --autopilot) is no one's hands on the device
  if (input.pilot() || !vibration()) return;
  input.rumble(strength, seconds);
}

}  // namespace shmup::settings
