// A menu page's entrance: the title bar's drop and the cards' opening, as tweens.
#include "game/menus/PageIntro.h"

#include "engine/anim/Tween.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/time/Sequence.h"

namespace shmup {

using engine::Ease;
namespace tween = engine::tween;

namespace {
// Lifts the title bar and flattens the cards in onCreate, then runs a sequence from onStart that
// drops the bar and opens the cards in turn. Both bar moves are relative and use this same
// distance, so the bar lands where it was laid out.
constexpr float kDrop = 300;  // canvas units the title bar falls from
}

void PageIntro::describe(engine::Describe<PageIntro>& d) {
  d.field("titleBar", &PageIntro::titleBar)
      .field("parts", &PageIntro::parts)
      .field("interval", &PageIntro::interval)
      .field("duration", &PageIntro::duration);
}

std::string PageIntro::contentError() const {
  if (interval < 0) return "interval must not be negative";
  if (duration < 0) return "duration must not be negative";
  return {};
}

void PageIntro::onCreate() {
  if (titleBar) tween::localMoveY(titleBar->node(), kDrop, 0).relative();
  for (auto& p : parts)
    if (p) tween::scaleY(p->node(), 0, 0);
}

void PageIntro::onStart() { startSequence(bringIn()); }

engine::Sequence PageIntro::bringIn() {
  if (titleBar)
    tween::localMoveY(titleBar->node(), -kDrop, 0.25f).relative().ease(Ease::InOutCubic);
  for (auto& p : parts) {
    if (p) tween::scaleY(p->node(), 1, duration).ease(Ease::OutBack);
    // The wait is shorter than a card's opening, so by default cards start at 0, 0.04 and 0.08
    // seconds and overlap. A null entry still takes its wait.
    co_await engine::seconds(interval);
  }
}

}  // namespace shmup
