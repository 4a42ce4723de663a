/// The stage-complete scene: CompleteController places the result pop-up, CompletePopup opens
/// it, shows its stars and counts its four figures up before the level-up pop-up goes on top.
/// After a won stage the pop-up shows that run (its stars, and its score, kills, time and
/// coins counted up to the run's figures), and the level-up pop-up only when the run raised the
/// pilot's level; opened any other way it shows figures of its own and the level-up.
/// CountGage is a segmented gauge that fills and empties for ever.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"
#include "game/play/StageRecords.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class Sequence;
}
namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace shmup {

class CompleteController : public engine::Behaviour {
  ENGINE_COMPONENT(CompleteController, engine::Behaviour)
 public:
  engine::Ref<engine::SceneObject> completePopup;

  void onStart() override;
};

class CompletePopup : public engine::Behaviour {
  ENGINE_COMPONENT(CompletePopup, engine::Behaviour)
 public:
  engine::Ref<engine::ui::Image> backFade;
  engine::Ref<engine::SceneObject> popupPanel;
  engine::Ref<engine::ui::Text> gameScore;
  engine::Ref<engine::ui::Text> textKillScore;
  engine::Ref<engine::ui::Text> textTimeScore;
  engine::Ref<engine::ui::Text> textCoinScore;
  std::vector<engine::Ref<engine::SceneObject>> stars;

  void GoStage();
  void RePlay();
  void ClosePanel();
  void ClosePanel(const std::string& sceneName);
  void LevelUp();

  engine::Sequence Start();
  engine::Sequence CreateStar();
  engine::Sequence Score();
  engine::Sequence KillScore();
  engine::Sequence TimeScore(float num);
  engine::Sequence CoinScore();

  /// The run shown; empty when the page was opened without one.
  std::optional<records::RunResult> run;

  void onCreate() override;
  void onStart() override;
};

class CountGage : public engine::Behaviour {
  ENGINE_COMPONENT(CountGage, engine::Behaviour)
 public:
  std::vector<engine::Ref<engine::ui::Image>> gages;
  bool _isMax = false;

  engine::Sequence GageAnim();

  void onStart() override;
};

}  // namespace shmup
