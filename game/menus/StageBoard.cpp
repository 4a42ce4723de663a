// The stage select's tiles, pages and dots from the stage table, and the tiles' pop-ups.
#include "game/menus/StageBoard.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/menus/MenuMotion.h"
#include "game/menus/MenuPopup.h"
#include "game/menus/Stage.h"
#include "game/menus/StageController.h"
#include "game/play/PilotProfile.h"
#include "game/play/StageRecords.h"
#include "game/play/StageTable.h"

#include <fmt/format.h>

#include <algorithm>

namespace shmup {

// Maps stage ids, which start at 1, onto a fixed set of tile objects that are reused from page to
// page. ShowPage is the centre: onCreate and the page steps end in it, and it shows or hides the
// tiles, has showTile fill those in use, then updates dots, arrows and the notice line. TapTile
// does the same slot-to-id sum in reverse use, answers a locked stage on the notice line, and for
// an open one stores the choice and fills a pop-up placed under the StageController's
// panelTransform.
void StageBoard::describe(engine::Describe<StageBoard>& d) {
  d.field("tiles", &StageBoard::tiles)
      .field("tilesPerPage", &StageBoard::tilesPerPage)
      .field("pageDots", &StageBoard::pageDots)
      .field("leftArrow", &StageBoard::leftArrow)
      .field("rightArrow", &StageBoard::rightArrow)
      .field("notice", &StageBoard::notice)
      .field("dotOn", &StageBoard::dotOn)
      .field("dotOff", &StageBoard::dotOff)
      .field("lockedTile", &StageBoard::lockedTile)
      .field("starOff", &StageBoard::starOff)
      .field("page", &StageBoard::page)
      .call("ShowPage", &StageBoard::ShowPage)
      .call("NextPage", &StageBoard::NextPage)
      .call("PreviousPage", &StageBoard::PreviousPage)
      .call("TapTile", &StageBoard::TapTile);
}

namespace {

engine::ui::Text* label(engine::SceneObject& root, std::string_view path) {
  engine::Node* n = root.node().find(path);
  return n ? n->object().getComponent<engine::ui::Text>() : nullptr;
}

engine::ui::Image* image(engine::SceneObject& root, std::string_view path) {
  engine::Node* n = root.node().find(path);
  return n ? n->object().getComponent<engine::ui::Image>() : nullptr;
}

}  // namespace

// Divides rounding up, so a part-filled last page still counts: 20 stages at 9 a page give (20 +
// 8) / 9 = 3. The inner max keeps the clamp's upper bound at 1 when there are no tiles, so the
// divisor is never zero. An empty stage table still gives one page.
int StageBoard::pageCount() const {
  const int perPage = std::clamp(tilesPerPage, 1, std::max(1, static_cast<int>(tiles.size())));
  const int n = static_cast<int>(stages::all().size());
  return std::max(1, (n + perPage - 1) / perPage);
}

void StageBoard::onCreate() {
  tileColors_.clear();
  for (auto& t : tiles) {
    engine::ui::Image* img = t ? t->getComponent<engine::ui::Image>() : nullptr;
    // A missing tile or image still adds an entry, white, so that an index into tileColors_ stays
    // equal to the slot number.
    tileColors_.push_back(img ? img->getColor() : engine::Color{1, 1, 1, 1});
  }
  if (notice) noticeText_ = notice->text;
  // the page of the stage chosen last, so a player back from a stage sees its tile
  const int perPage = std::clamp(tilesPerPage, 1, std::max(1, static_cast<int>(tiles.size())));
  // Ids start at 1, hence the minus one: at 9 a page, stage 9 gives page 0 and stage 10 gives page
  // 1.
  if (stages::selected() > 0) page = (stages::selected() - 1) / perPage;
  ShowPage(page);
}

void StageBoard::ShowPage(int index) {
  page = std::clamp(index, 0, pageCount() - 1);
  const int perPage = std::clamp(tilesPerPage, 1, std::max(1, static_cast<int>(tiles.size())));
  for (int slot = 0; slot < static_cast<int>(tiles.size()); ++slot) {
    engine::SceneObject* tile = tiles[static_cast<size_t>(slot)].get();
    if (!tile) continue;
    const int32_t id = page * perPage + slot + 1;
    // A slot past perPage is hidden even if its id exists, because that stage belongs to the next
    // page. Page 1 at 9 a page starts with id 10 in slot 0.
    const bool shown = slot < perPage && stages::find(id) != nullptr;
    tile->setActive(shown);
    if (shown) showTile(*tile, id);
  }
  for (size_t i = 0; i < pageDots.size(); ++i) {
    if (!pageDots[i]) continue;
    pageDots[i]->object().setActive(static_cast<int>(i) < pageCount());
    pageDots[i]->setColor(static_cast<int>(i) == page ? dotOn : dotOff);
  }
  const bool many = pageCount() > 1;
  if (leftArrow) leftArrow->setActive(many);
  if (rightArrow) rightArrow->setActive(many);
  // Puts back the scene's own notice, so a locked stage's message lasts until the next page is
  // shown.
  if (notice) notice->setText(noticeText_);
}

// The id must be in the stage table, since the lookup is dereferenced unchecked; ShowPage tests it
// first.
void StageBoard::showTile(engine::SceneObject& tile, int32_t id) {
  const stages::StageInfo& s = *stages::find(id);
  const bool open = stages::unlocked(s);
  const int32_t stars = records::stars(id);
  if (engine::ui::Text* t = label(tile, "Caption")) t->setText(fmt::format("{}", id));
  if (engine::ui::Text* t = label(tile, "Count"))
    t->setText(open ? fmt::format("{}/3", stars) : "LOCKED");
  if (engine::ui::Text* t = label(tile, "Lock")) {
    t->object().setActive(!open);
    t->setText("LOCKED");
  }
  if (engine::ui::Image* star = image(tile, "Star")) {
    star->object().setActive(open);
    if (stars == 0) star->setColor(starOff);
    // the tile's highlight gives the star back the colour it has now, not the scene's
    if (Stage* st = tile.getComponent<Stage>()) st->myStarDefultColor = star->getColor();
  }
  if (engine::ui::Image* img = tile.getComponent<engine::ui::Image>()) {
    // The slot is found by comparing pointers, to reach the colour saved in onCreate. The image's
    // present colour won't do, as it may be the locked tint from an earlier page.
    size_t slot = 0;
    while (slot < tiles.size() && tiles[slot].get() != &tile) ++slot;
    if (slot < tileColors_.size()) img->setColor(open ? tileColors_[slot] : lockedTile);
  }
}

// Stepping wraps at both ends: with 3 pages, next from page 2 goes to 0, and previous from 0 goes
// to 2.
void StageBoard::NextPage() { ShowPage(page + 1 < pageCount() ? page + 1 : 0); }
void StageBoard::PreviousPage() { ShowPage(page > 0 ? page - 1 : pageCount() - 1); }

void StageBoard::TapTile(int slot) {
  const int perPage = std::clamp(tilesPerPage, 1, std::max(1, static_cast<int>(tiles.size())));
  const stages::StageInfo* s = stages::find(page * perPage + slot + 1);
  // A valid stage is not enough: slot 9 on page 0 at 9 a page finds stage 10, which is on the next
  // page, so the slot's own range is tested too.
  if (!s || slot < 0 || slot >= perPage) return;
  if (!stages::unlocked(*s)) {
    if (notice)
      notice->setText(fmt::format("STAGE {} is locked. {}", s->id, stages::unlockHint(*s)));
    return;
  }
  engine::SceneObject* o = world().findWithTag("StageController");
  StageController* c = o ? o->getComponent<StageController>() : nullptr;
  if (!c) {
    engine::log::error("StageBoard: no object tagged \"StageController\" to open the pop-up");
    return;
  }
  // Stored after the controller is found, so a failed lookup leaves the earlier choice standing.
  stages::select(s->id);
  const bool cleared = records::cleared(s->id);
  const int32_t stars = records::stars(s->id);
  const engine::Ref<engine::SceneObject>& templ = !cleared     ? c->stagePopup_First
                                                  : stars >= 3 ? c->stagePopup_Complete
                                                               : c->stagePopup_Replay;
  if (!templ) return;
  engine::SceneObject& popup = menus::placePanel(*templ, c->panelTransform.get(), templ->name());
  if (engine::ui::Text* t = label(popup, "Panel/Ribbon/Heading")) t->setText(s->heading());
  // A best score can exist without a clear, which is why the note below tells "Not cleared yet"
  // from a first flight.
  const int32_t best = records::best(s->id);
  if (engine::ui::Text* t = label(popup, "Panel/Best"))
    t->setText(best > 0 ? "BEST  " + profile::figure(best) : "NEW STAGE");
  if (engine::ui::Text* t = label(popup, "Panel/Note"))
    t->setText(!cleared
                   ? std::string(best > 0 ? "Not cleared yet" : "First flight: no best score yet")
               : stars >= 3 ? std::string("Completed with every star")
                            : fmt::format("{} of 3 stars: beat it for more", stars));
  if (MenuPopup* p = popup.getComponent<MenuPopup>()) p->stageScene = s->scene;
}

}  // namespace shmup
