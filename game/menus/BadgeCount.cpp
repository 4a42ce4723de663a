// A button badge's count and visibility.
#include "game/menus/BadgeCount.h"

#include "engine/core/SceneObject.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <climits>
#include <string>

namespace shmup {

// Holds a count that onStart(), Add() and Clear() each pass to show(), which updates the body and
// label.
void BadgeCount::describe(engine::Describe<BadgeCount>& d) {
  d.field("count", &BadgeCount::count)
      .field("label", &BadgeCount::label)
      .field("body", &BadgeCount::body)
      .call("Add", &BadgeCount::Add)
      .call("Clear", &BadgeCount::Clear);
}

void BadgeCount::onStart() { show(); }

void BadgeCount::Add(int n) {
  // held within 0..INT_MAX whatever is added
  long long next = static_cast<long long>(count) + n;
  // The sum was widened so that it cannot overflow before this clamp: 3 plus -5 gives -2, held at
  // 0.
  count = static_cast<int>(std::clamp<long long>(next, 0, INT_MAX));
  show();
}

void BadgeCount::Clear() {
  count = 0;
  show();
}

void BadgeCount::show() {
  // count is a public, described field, so a negative value can get here without passing through
  // Add().
  count = std::max(count, 0);
  if (body) body->setActive(count > 0);
  if (label) label->setText(count > 99 ? std::string("99+") : std::to_string(count));
}

}  // namespace shmup
