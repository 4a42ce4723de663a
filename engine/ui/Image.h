/// Image: a sprite (by name; plain white when none) drawn over the object's rectangle in a
/// colour, whole or partly filled: horizontally, vertically or radially, for gauges and timers.
#pragma once

#include "engine/reflect/Codec.h"
#include "engine/ui/Graphic.h"

namespace engine::ui {

enum class ImageType { Simple = 0, Filled = 1 };
enum class FillMethod { Horizontal = 0, Vertical = 1, Radial360 = 2 };

class Image : public Graphic {
  ENGINE_COMPONENT(Image, Graphic)

 public:
  Asset<Sprite> sprite;
  ImageType imageType = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top; radial: 0 bottom, 1 right, 2 top, 3
  /// left.
  int fillOrigin = 0;
  bool fillClockwise = true;

  float fillAmount() const { return fillAmount_; }
  /// Clamped to [0, 1].
  void setFillAmount(float f);
  const Sprite* getSprite() const { return sprite.ptr; }
  /// nullptr draws plain white.
  void setSprite(const Sprite* s);

  void draw(const DrawContext& ctx) override;

 private:
  void drawSliced(const DrawContext& ctx, const Sprite& s, Color c) const;
  float fillAmount_ = 1;
};

// member names for scene files
inline EnumDesc describeEnum(ImageType*) { return {{"Simple", 0}, {"Filled", 1}}; }
inline EnumDesc describeEnum(FillMethod*) {
  return {{"Horizontal", 0}, {"Vertical", 1}, {"Radial360", 2}};
}

}  // namespace engine::ui
