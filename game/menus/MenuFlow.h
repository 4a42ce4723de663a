/// MenuFlow: the one door through which the menu screens reach the run's persistent menu state
/// (first title visit, next level-up medal) and ask for the next scene. Kept in one place so the
/// screens do not care which object carries that state.
#pragma once

#include <string_view>

namespace engine {
class World;
}

namespace shmup::menuflow {

/// What outlives every scene change of a run.
struct MenuState {
  bool _isFirstPlay = true;  // the title has not yet played its first-time animation
  int medalCount = 0;        // index of the medal the next level-up lights
};

/// The run's state; the first call brings it into being.
MenuState& state();
/// Brings the persistent state into being now (the title screen calls it when created).
void InIt();
/// Back to a fresh run (tests, and a world made anew).
void reset();

/// Starts an asynchronous load of `sceneName` that replaces every loaded scene once read;
/// returns at once.
void SceneLoad(engine::World& world, std::string_view sceneName);

/// The frame rate a windowed run aims at.
void setTargetFrameRate(int fps);
int targetFrameRate();

}  // namespace shmup::menuflow
