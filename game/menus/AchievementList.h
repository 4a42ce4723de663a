/// AchievementList: the achievements page. Each achievement's progress is a value the game
/// keeps (pilot level, gold...) or what the stage records add up to (stages cleared, the best
/// score of a stage, stars), shown as a bar against its goal; a finished one
/// may be claimed once for its gold, and the claim is kept. The rows are a window of slots
/// scrolled by a scroll bar or the arrow buttons.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"
#include "game/menus/ListWindow.h"
#include "game/menus/Progress.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::ui {
class Scrollbar;
class Text;
}  // namespace engine::ui

namespace shmup {

class AchievementList : public engine::Behaviour {
  ENGINE_COMPONENT(AchievementList, engine::Behaviour)
 public:
  struct Achievement {
    ENGINE_RECORD(Achievement)
    std::string id;  // names its claim in the store; unique in the list
    std::string title;
    std::string detail;
    ProgressFrom from = ProgressFrom::kept;
    std::string key;       // with from kept: the int kept value its progress reads
    int32_t fallback = 0;  // the progress while that key is absent
    int32_t stage = 0;     // with from stageCleared: the stage's id
    int32_t goal = 1;
    int32_t reward = 100;
  };
  enum class State { InProgress, Ready, Claimed };

  std::vector<Achievement> achievements;
  /// Row slots, top first; each has children "Title", "Detail", "Bar/Fill" (a filled image),
  /// "Count", "Reward", "Claim" (a button with an image and a "Label").
  std::vector<engine::Ref<engine::SceneObject>> rows;
  engine::Ref<engine::ui::Scrollbar> scrollbar;
  engine::Ref<engine::ui::Text> summary;  // "3 / 8 done"
  engine::Ref<engine::ui::Text> goldText;
  engine::Ref<engine::ui::Text> message;

  /// The claim button of row slot `slot`.
  void ClaimRow(int slot);
  /// Claims the achievement `id`; refused, with a message, when not finished or claimed.
  bool Claim(const std::string& id);
  void ScrollBy(int rows);
  void ScrollTo(float fraction);

  int32_t progress(const Achievement& a) const;
  State state(const Achievement& a) const;
  const menus::ListWindow& window() const { return window_; }

  void onStart() override;
  std::string contentError() const;

 private:
  void refresh();
  records::Summary records_;
  void fill(engine::SceneObject& row, const Achievement& a);
  menus::ListWindow window_;
};

}  // namespace shmup
