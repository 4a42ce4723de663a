/// Debug drawing: lines, rays, spheres, wire spheres and labels that any code may add during a
/// frame; the renderer shows them (when the F3 overlay is on) and they are forgotten after the
/// frame unless given a duration. Collecting costs nothing but the lists; nothing is drawn
/// headless.
#pragma once

#include "engine/math/Math.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine::debug {

void drawLine(vec3 from, vec3 to, Color color = {1, 1, 1, 1}, float duration = 0);
void drawRay(vec3 from, vec3 direction, Color color = {1, 1, 1, 1}, float duration = 0);
/// A solid sphere marker and a wire one (three great circles).
void drawSphere(vec3 center, float radius, Color color = {1, 1, 1, 1}, float duration = 0);
void drawWireSphere(vec3 center, float radius, Color color = {1, 1, 1, 1}, float duration = 0);
void label(vec3 position, std::string_view text, Color color = {1, 1, 1, 1}, float duration = 0);

/// Whether the renderer draws them (F3 toggles it in the app).
bool shown();
void setShown(bool shown);

struct Line {
  vec3 from, to;
  Color color;
  float until;  // unscaled time after which it goes; < 0: this frame only
};
struct Sphere {
  vec3 center;
  float radius;
  Color color;
  bool wire;
  float until;
};
struct Label {
  vec3 position;
  std::string text;
  Color color;
  float until;
};
const std::vector<Line>& lines();
const std::vector<Sphere>& spheres();
const std::vector<Label>& labels();
/// Drops what was for this frame only and what has expired by `now` (unscaled seconds).
void endFrame(double now);
void clear();

}  // namespace engine::debug
