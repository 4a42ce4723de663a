// Debug drawing lists: filled by any code during a frame, drawn by the device when shown.
#include "engine/render/DebugDraw.h"

#include "engine/core/Clock.h"
#include "engine/core/World.h"

#include <algorithm>

namespace engine::debug {

namespace {
// Keeps one process-wide set of debug shapes: callers append to it, each item is stamped with the
// time it ends, and the drawing side reads the lists back. Items are collected whether or not
// showing is on. Call endFrame after the frame's drawing, since it drops everything that had no
// duration.
struct Lists {
  std::vector<Line> lines;
  std::vector<Sphere> spheres;
  std::vector<Label> labels;
  bool shown = false;
};
Lists& lists() {
  static Lists l;
  return l;
}
// Turns a duration into an end time; 0 or less gives -1, meaning this frame only. At unscaled time
// 12 a duration of 3 gives 15. Without a world the clock counts as 0.
float untilFor(float duration) {
  if (duration <= 0) return -1;
  double now = World::exists() ? World::current().clock().unscaledTime() : 0;
  return static_cast<float>(now + duration);
}
}  // namespace

void drawLine(vec3 from, vec3 to, Color color, float duration) {
  lists().lines.push_back({from, to, color, untilFor(duration)});
}
void drawRay(vec3 from, vec3 direction, Color color, float duration) {
  drawLine(from, from + direction, color, duration);
}
void drawSphere(vec3 center, float radius, Color color, float duration) {
  lists().spheres.push_back({center, radius, color, false, untilFor(duration)});
}
void drawWireSphere(vec3 center, float radius, Color color, float duration) {
  lists().spheres.push_back({center, radius, color, true, untilFor(duration)});
}
void label(vec3 position, std::string_view text, Color color, float duration) {
  lists().labels.push_back({position, std::string(text), color, untilFor(duration)});
}

bool shown() { return lists().shown; }
void setShown(bool s) { lists().shown = s; }

const std::vector<Line>& lines() { return lists().lines; }
const std::vector<Sphere>& spheres() { return lists().spheres; }
const std::vector<Label>& labels() { return lists().labels; }

void endFrame(double now) {
  // An item ending at 15 is kept at 14.9 and dropped at 15.
  auto expired = [now](const auto& e) { return e.until < 0 || e.until <= now; };
  std::erase_if(lists().lines, expired);
  std::erase_if(lists().spheres, expired);
  std::erase_if(lists().labels, expired);
}

void clear() {
  lists().lines.clear();
  lists().spheres.clear();
  lists().labels.clear();
}

}  // namespace engine::debug
