// A menu page's entrance: parts hidden when it is made, brought in once before its first frame.
#include "game/menus/PageEntrance.h"

#include "engine/anim/Tween.h"
#include "engine/reflect/TypeOf.h"

namespace shmup {

namespace tween = engine::tween;
using engine::Ease;

// Puts a page's parts out of sight in onCreate with zero-length tweens and brings them back in
// onStart. The two must mirror each other, because the moves are relative: each part ends where it
// was laid out only if the same distance is taken off again. Null entries are skipped and use up
// no turn in the stagger.
void PageEntrance::describe(engine::Describe<PageEntrance>& d) {
  d.field("dropIn", &PageEntrance::dropIn)
      .field("riseIn", &PageEntrance::riseIn)
      .field("openIn", &PageEntrance::openIn)
      .field("popIn", &PageEntrance::popIn)
      .field("distance", &PageEntrance::distance)
      .field("duration", &PageEntrance::duration)
      .field("stagger", &PageEntrance::stagger);
}

std::string PageEntrance::contentError() const {
  if (duration < 0) return "duration must not be negative";
  if (stagger < 0) return "stagger must not be negative";
  return {};
}

// With distance 300, a part laid out at y 100 waits at 400 if it drops in and at -200 if it rises.
void PageEntrance::onCreate() {
  for (auto& o : dropIn)
    if (o) tween::localMoveY(o->node(), distance, 0).relative();
  for (auto& o : riseIn)
    if (o) tween::localMoveY(o->node(), -distance, 0).relative();
  for (auto& o : openIn)
    if (o) tween::scaleY(o->node(), 0, 0);
  for (auto& o : popIn)
    if (o) tween::scale(o->node(), 0, 0);
}

void PageEntrance::onStart() {
  for (auto& o : dropIn)
    if (o)
      tween::localMoveY(o->node(), -distance, duration).relative().ease(Ease::OutCubic).unscaled();
  // One running delay serves the three lists below, so cards wait for the risers' turns and small
  // parts come last. With stagger 0.06, two risers start at 0.05 and 0.11 and the first card at
  // 0.17.
  float delay = 0.05f;
  for (auto& o : riseIn) {
    if (!o) continue;
    tween::localMoveY(o->node(), distance, duration)
        .relative()
        .ease(Ease::OutCubic)
        .delay(delay)
        .unscaled();
    delay += stagger;
  }
  for (auto& o : openIn) {
    if (!o) continue;
    tween::scaleY(o->node(), 1, duration).ease(Ease::OutBack).delay(delay).unscaled();
    delay += stagger;
  }
  for (auto& o : popIn) {
    if (!o) continue;
    tween::scale(o->node(), 1, duration).ease(Ease::OutBack).delay(delay).unscaled();
    delay += stagger;
  }
}

}  // namespace shmup
