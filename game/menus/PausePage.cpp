// The pause page: time stopped and given back, the panel's motion, the drifting backdrop.
#include "game/menus/PausePage.h"

#include "engine/anim/Tween.h"
#include "engine/core/Clock.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Image.h"
#include "game/menus/MenuFlow.h"
#include "game/menus/MenuMotion.h"

namespace shmup {

namespace tween = engine::tween;
using engine::Ease;

void PausePage::describe(engine::Describe<PausePage>& d) {
  d.field("screen", &PausePage::screen)
      .field("panel", &PausePage::panel)
      .field("fadeImage", &PausePage::fadeImage)
      .field("fadeAlpha", &PausePage::fadeAlpha)
      .field("drift", &PausePage::drift)
      .field("driftSpeed", &PausePage::driftSpeed)
      .field("driftSpan", &PausePage::driftSpan)
      .field("pauseOnStart", &PausePage::pauseOnStart)
      .field("settingsPopup", &PausePage::settingsPopup)
      .field("popupParent", &PausePage::popupParent)
      .field("settingsScene", &PausePage::settingsScene)
      .field("quitScene", &PausePage::quitScene)
      .call("Pause", &PausePage::Pause)
      .call("Resume", &PausePage::Resume)
      .call("Restart", &PausePage::Restart)
      .call("OpenSettings", &PausePage::OpenSettings)
      .call("Quit", &PausePage::Quit);
}

// Sets the closed state that Pause opens from, so it has to come before onStart, which may pause
// at once.
void PausePage::onCreate() {
  if (fadeImage) menus::fade(*fadeImage, 0, 0);
  if (panel) tween::scale(panel->node(), 0, 0);
  if (screen) screen->setActive(false);
}

void PausePage::onStart() {
  // the page's own meaning of the back key, under any pop-up opened over it later
  back::take(*this);
  if (pauseOnStart) Pause();
}

void PausePage::onFrame() {
  const float dy = driftSpeed * world().clock().deltaTime();
  if (dy == 0) return;
  for (auto& d : drift) {
    if (!d) continue;
    engine::Node& n = d->node();
    engine::vec3 p = n.localPosition();
    p.y -= dy;
    if (p.y < -driftSpan / 2) p.y += driftSpan;
    n.setLocalPosition(p);
  }
}

void PausePage::Pause() {
  if (paused_ || leaving_) return;
  paused_ = true;
  world().clock().setTimeScale(0);
  if (screen) screen->setActive(true);
  if (fadeImage) menus::fade(*fadeImage, fadeAlpha, 0.25f).unscaled();
  if (panel) tween::scale(panel->node(), 1, 0.3f).ease(Ease::OutBack).unscaled();
}

void PausePage::Resume() {
  if (!paused_ || leaving_) return;
  paused_ = false;
  world().clock().setTimeScale(1);
  if (panel) tween::scale(panel->node(), 0, 0.15f).ease(Ease::InBack).unscaled();
  auto hide = [this] {
    // a pause tapped again while closing keeps the screen up
    if (!paused_ && screen) screen->setActive(false);
  };
  // The screen is switched off when the fade ends, so the closing can be seen; with no fade image
  // it goes at once.
  if (fadeImage)
    menus::fade(*fadeImage, 0, 0.2f).unscaled().onComplete(*this, hide);
  else
    hide();
}

// The clock is released before the load so the next scene does not start frozen. Clearing paused_
// leaves onDisable nothing to undo.
void PausePage::leave(const std::string& scene) {
  if (leaving_) return;
  leaving_ = true;
  paused_ = false;
  world().clock().setTimeScale(1);
  menuflow::SceneLoad(world(), scene);
}

void PausePage::Restart() { leave(world().system<engine::Scenes>().activeName()); }
void PausePage::OpenSettings() {
  if (leaving_) return;
  if (!settingsPopup) {
    leave(settingsScene);
    return;
  }
  // over the paused page: the game stays as it was paused, and closing comes back to it
  if (settingsOpen_) return;  // a second tap while it opens
  settingsOpen_ = &menus::placePanel(*settingsPopup, popupParent.get(), settingsPopup->name());
}
void PausePage::Quit() { leave(quitScene); }

// Touches the clock only if this page still holds it.
void PausePage::onDisable() {
  // leaving by any other door (the navigation bar) must not take a stopped clock along
  if (paused_) world().clock().setTimeScale(1);
  paused_ = false;
}

}  // namespace shmup
