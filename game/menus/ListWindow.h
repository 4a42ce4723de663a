/// ListWindow: which entries of a long list a page's fixed row slots show. The slots are real
/// objects of the scene (the UI draws no clipped area), so scrolling moves the window by whole
/// rows and each slot is filled from the entry it now shows.
#pragma once

#include <algorithm>

namespace shmup::menus {

struct ListWindow {
  int count = 0;    // entries in the list
  int visible = 0;  // slots on the page
  int first = 0;    // the entry in the first slot

  int lastFirst() const { return std::max(0, count - visible); }
  /// Moves by `rows` (negative: up), held inside the list; true when it moved.
  bool scroll(int rows) { return scrollTo(first + rows); }
  bool scrollTo(int row) {
    int was = first;
    first = std::clamp(row, 0, lastFirst());
    return first != was;
  }
  /// A scroll bar's 0..1 as a first row.
  bool scrollToFraction(float f) {
    return scrollTo(static_cast<int>(std::clamp(f, 0.f, 1.f) * lastFirst() + 0.5f));
  }
  float fraction() const { return lastFirst() ? static_cast<float>(first) / lastFirst() : 0.f; }
  /// The entry slot `slot` shows, or -1 when it shows none.
  int entryAt(int slot) const {
    int e = first + slot;
    return slot >= 0 && slot < visible && e < count ? e : -1;
  }
};

}  // namespace shmup::menus
