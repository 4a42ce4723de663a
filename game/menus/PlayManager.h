/// PlayManager: the one persistent object of the menus. Every menu-to-menu change goes through
/// its SceneLoad, and it carries the values that outlive a scene change (the title's first
/// visit, the next level-up medal, whether the navigation bar and the background camera exist).
#pragma once

#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"
#include "game/menus/Singleton.h"

#include <string>
#include <string_view>

namespace shmup {

class PlayManager : public Singleton<PlayManager> {
  ENGINE_COMPONENT(PlayManager, engine::Behaviour)
 public:
  bool _isDemoBarOn = true;
  bool _isBackgroundOn = false;
  bool _isFirstPlay = true;
  int medalCount = 0;
  engine::Ref<engine::Component> _WebDemoController;
  bool _isButtonDown = false;

  /// Starts an asynchronous load of the scene, replacing every loaded scene once it is read.
  void SceneLoad(std::string sceneName);
  /// Does nothing: reading Instance to call it brings the manager into being.
  void InIt() {}

  void onFrame() override;
};

/// True when `name` is a scene of the build list; otherwise logs an error naming it, saying
/// who asked (`who`), and answers false so that no load happens.
bool isBuildScene(std::string_view name, std::string_view who);

}  // namespace shmup
