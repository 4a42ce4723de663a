/*
 * Draws a sprite over the object's rectangle as a single quad, a nine-slice grid, a strip cut from
 * one side or a radial fan. draw picks the path from imageType, the fill amount and the sprite's
 * border, and leaves the bordered case to drawSliced. Partial fills cut the rectangle and the uvs
 * at the same fraction, so the picture is revealed and not squeezed. They rely on setFillAmount
 * keeping the amount within [0, 1].
 */
#include "engine/ui/Image.h"

#include "engine/reflect/TypeOf.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {

void Image::describe(Describe<Image>& d) {
  d.field("sprite", &Image::sprite)
      .field("imageType", &Image::imageType)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .property("fillAmount", &Image::fillAmount, &Image::setFillAmount);
}

// NaN is tested first because std::clamp would let it through: its comparisons with NaN are all
// false.
void Image::setFillAmount(float f) { fillAmount_ = std::isnan(f) ? 0.f : std::clamp(f, 0.f, 1.f); }

void Image::setSprite(const Sprite* s) {
  sprite.ptr = const_cast<Sprite*>(s);
  sprite.name = s ? s->name : std::string();
}

namespace {

/// The point where a ray from the centre of the square [-1, 1]² at `degrees` leaves it.
vec2 squareEdge(float degrees) {
  float r = glm::radians(degrees);
  vec2 d(std::cos(r), std::sin(r));
  // Dividing by the larger coordinate pushes the unit vector out to the square: at 45 degrees
  // (0.707, 0.707) becomes (1, 1). The larger one is never below about 0.707, so this cannot
  // divide by zero.
  return d / std::max(std::abs(d.x), std::abs(d.y));
}

}  // namespace

void Image::drawSliced(const DrawContext& ctx, const Sprite& s, Color c) const {
  const Rect& r = ctx.rect;
  // corners keep their size in canvas units, shrunk evenly where the rectangle is smaller
  vec2 lo(s.border.x, s.border.y), hi(s.border.z, s.border.w);
  vec2 room = r.size();
  for (int a = 0; a < 2; ++a)
    if (lo[a] + hi[a] > room[a] && lo[a] + hi[a] > 0) {
      // Borders of 30 and 30 in a width of 40 give k = 2/3: both shrink to 20 and the middle
      // column vanishes.
      float k = room[a] / (lo[a] + hi[a]);
      lo[a] *= k;
      hi[a] *= k;
    }
  vec2 texel = s.uv.size() / glm::max(s.size, vec2(1));
  float xs[4] = {r.min.x, r.min.x + lo.x, r.max.x - hi.x, r.max.x};
  float ys[4] = {r.min.y, r.min.y + lo.y, r.max.y - hi.y, r.max.y};
  // The uvs use the border before shrinking, so a squeezed corner still shows its whole picture.
  float us[4] = {s.uv.min.x, s.uv.min.x + s.border.x * texel.x, s.uv.max.x - s.border.z * texel.x,
                 s.uv.max.x};
  float vs[4] = {s.uv.min.y, s.uv.min.y + s.border.y * texel.y, s.uv.max.y - s.border.w * texel.y,
                 s.uv.max.y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
      ctx.quad({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}}, {{us[i], vs[j]}, {us[i + 1], vs[j + 1]}},
               c, s.texture);
    }
}

void Image::draw(const DrawContext& ctx) {
  const Sprite& s = sprite.ptr && sprite.ptr->texture ? *sprite.ptr : sprites::white();
  Color c = color * tint();
  const Rect& r = ctx.rect;
  // A completely filled image is drawn like a simple one, border included; the partial fills below
  // ignore the border.
  if (imageType == ImageType::Simple || fillAmount_ >= 1) {
    if (s.border == vec4(0) || !s.texture)
      ctx.quad(r, s.uv, c, s.texture);
    else
      drawSliced(ctx, s, c);
    return;
  }
  if (fillAmount_ <= 0) return;
  if (fillMethod != FillMethod::Radial360) {
    // cut the rectangle and its uvs at the same fraction
    int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    Rect part = r, uv = s.uv;
    if (fillOrigin == 0) {
      part.max[axis] = r.min[axis] + r.size()[axis] * fillAmount_;
      uv.max[axis] = s.uv.min[axis] + s.uv.size()[axis] * fillAmount_;
    } else {
      part.min[axis] = r.max[axis] - r.size()[axis] * fillAmount_;
      uv.min[axis] = s.uv.max[axis] - s.uv.size()[axis] * fillAmount_;
    }
    ctx.quad(part, uv, c, s.texture);
    return;
  }
  // radial: a fan from the centre through the corners the sweep passes
  static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  float a0 = kStart[std::clamp(fillOrigin, 0, 3)];
  float sweep = 360 * fillAmount_ * (fillClockwise ? -1 : 1);
  float a1 = a0 + sweep;
  // Eight slots are enough: the centre, the start, at most four corners and the end make seven.
  vec2 square[8];
  int n = 0;
  square[n++] = vec2(0);
  square[n++] = squareEdge(a0);
  if (fillClockwise) {
    // Corners lie at odd multiples of 45 degrees. From the bottom (-90) with half filled, a1 is
    // -270: the loop starts at -135, adds -225 and stops at -315.
    for (float corner = std::floor((a0 - 45) / 90) * 90 + 45; corner > a1; corner -= 90)
      if (corner < a0) square[n++] = squareEdge(corner);
  } else {
    for (float corner = std::ceil((a0 - 45) / 90) * 90 + 45; corner < a1; corner += 90)
      if (corner > a0) square[n++] = squareEdge(corner);
  }
  square[n++] = squareEdge(a1);
  vec2 points[8], uvs[8];
  for (int i = 0; i < n; ++i) {
    // Maps [-1, 1] to [0, 1], so one t picks matching points in the rectangle and in the uvs.
    vec2 t = square[i] * 0.5f + 0.5f;
    points[i] = ctx.toScreenPoint(r.at(t));
    uvs[i] = s.uv.at(t);
  }
  ctx.list.polygon(points, uvs, n, c, s.texture);
}

}  // namespace engine::ui
