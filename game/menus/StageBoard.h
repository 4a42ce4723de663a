/// StageBoard: the stage select's tiles, pages and page dots built from the stage table. Each
/// tile shows its stage's number and stars, or that it is locked; a tap on an open tile chooses
/// the stage and opens its pop-up (first flight, replay, or completed with every star) showing
/// the stage's heading and best score, whose PLAY plays that stage. A tap on a locked tile says
/// on the notice line how to unlock it. The page arrows page; the dots show the page.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Codec.h"
#include "engine/reflect/Type.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace shmup {

class StageController;

class StageBoard : public engine::Behaviour {
  ENGINE_COMPONENT(StageBoard, engine::Behaviour)
 public:
  /// The tile slots of a page, in order; each holds "Caption", and may hold "Star", "Count"
  /// and "Lock" labels.
  std::vector<engine::Ref<engine::SceneObject>> tiles;
  /// How many slots a page uses (at most the tiles given).
  int tilesPerPage = 9;
  /// One dot a page; dots past the last page are hidden.
  std::vector<engine::Ref<engine::ui::Image>> pageDots;
  engine::Ref<engine::SceneObject> leftArrow;
  engine::Ref<engine::SceneObject> rightArrow;
  /// Where a locked tile's answer is shown.
  engine::Ref<engine::ui::Text> notice;
  engine::Color dotOn{1, 1, 1, 1};
  engine::Color dotOff{1, 1, 1, 0.35f};
  engine::Color lockedTile{0.35f, 0.38f, 0.48f, 1};
  engine::Color starOff{0.35f, 0.35f, 0.4f, 1};
  int page = 0;

  int pageCount() const;
  /// Shows page `index` (held inside the pages there are).
  void ShowPage(int index);
  void NextPage();
  void PreviousPage();
  /// A tap on the slot `slot` of the page shown.
  void TapTile(int slot);

  void onCreate() override;

 private:
  void showTile(engine::SceneObject& tile, int32_t stage);
  std::vector<engine::Color> tileColors_;
  std::string noticeText_;
};

}  // namespace shmup
