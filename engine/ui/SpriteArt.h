/// SpriteArt: the menus' procedural art, drawn in code into white-on-alpha bitmaps that an
/// image's colour tints: rounded panels and glossy buttons (nine-sliced), soft shadows, glows,
/// gradients, stars and rings. Registered as named sprites when the sprite registry starts.
#pragma once

#include "engine/render/Texture.h"

namespace engine::ui::art {

/// A rounded rectangle filling the bitmap, edges anti-aliased over one pixel.
Texture roundedRect(int size, float radius);
/// A rounded rectangle whose alpha falls off smoothly over `blur` pixels around its edge.
Texture softShadow(int size, float radius, float blur);
/// A rounded rectangle shaded light at the top to darker at the bottom, with a bright rim
/// along the top edge: a button or a tile that reads as raised.
Texture glossy(int size, float radius);
/// A round glow: opaque at the centre, fading to nothing at the edge.
Texture glow(int size);
/// A vertical ramp, `top` brightness at the top row to `bottom` at the last (0..1), opaque.
Texture verticalGradient(int height, float top, float bottom);
/// A five-pointed star, point up.
Texture star(int size);
/// A ring of the given thickness in pixels.
Texture ring(int size, float thickness);

}  // namespace engine::ui::art
