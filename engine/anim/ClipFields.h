/// ClipFields: fast access for clip curves to component values that are properties (a getter
/// and a setter) rather than plain fields. Without it such a curve still works, through the
/// property's JSON form, but that allocates each frame; registering it once avoids that:
///
///   registerClipField<&Graphic::getColor, &Graphic::setColor>("color");  // "Image.color.a" etc.
#pragma once

#include "engine/anim/Tween.h"
#include "engine/reflect/Type.h"

#include <string_view>

namespace engine {

struct ClipFieldAccess {
  float (*get)(Component& c, int index);
  void (*set)(Component& c, int index, float v);
};

/// The accessor registered for `field` of `type` or of one of its bases; nullptr when none.
const ClipFieldAccess* findClipField(const TypeInfo& type, std::string_view field);
void addClipField(const TypeInfo& type, std::string_view field, ClipFieldAccess access);

template <auto Get, auto Set>
void registerClipField(std::string_view field) {
  using A = detail::PropertyAccess<Get, Set>;
  using C = typename A::C;
  using V = typename A::V;
  ClipFieldAccess access{[](Component& c, int index) {
                           V v = A::read(static_cast<C&>(c));
                           return detail::channels(v)[index];
                         },
                         [](Component& c, int index, float value) {
                           C& cc = static_cast<C&>(c);
                           V v = A::read(cc);
                           detail::channels(v)[index] = value;
                           A::write(cc, v);
                         }};
  addClipField(typeOf<C>(), field, access);
}

}  // namespace engine
