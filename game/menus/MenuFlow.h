/// MenuFlow: the one door through which the menu screens reach the run's persistent menu state
/// (first title visit, next level-up medal, kept on the play manager) and ask for the next
/// scene (through the play manager's SceneLoad). Kept in one place so the screens do not care
/// which object carries that state.
#pragma once

#include <string_view>

namespace engine {
class World;
}

namespace shmup {
class PlayManager;
}

namespace shmup::menuflow {

/// The run's play manager, brought into being on first use. Once it has gone at quit, a
/// stand-in that nothing else reads keeps late callers from failing.
PlayManager& state();
/// Brings the persistent state into being now (the title screen calls it when created).
void InIt();
/// Back to a fresh run's values, without bringing a play manager into being.
void reset();

/// Starts an asynchronous load of `sceneName` through the play manager, which replaces every
/// loaded scene once read; returns at once.
void SceneLoad(engine::World& world, std::string_view sceneName);

/// The UI-kit mode: the navigation bar "Canvas_WebDemo" over every menu scene, to tour the
/// screens. Off in the game; `--ui-kit`, the web page's `?ui-kit` or the title's UI KIT button
/// turn it on for the rest of the run.
bool uiKit(engine::World& world);
/// Turns the mode on and puts the bar in the scene now.
void UiKitOn(engine::World& world);

/// The frame rate a windowed run of `world` aims at.
void setTargetFrameRate(engine::World& world, int fps);

}  // namespace shmup::menuflow
