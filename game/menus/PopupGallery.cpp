// The pop-up gallery: templates opened by name under the page's pop-up holder.
#include "game/menus/PopupGallery.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/scene/Templates.h"
#include "game/menus/MenuMotion.h"

namespace shmup {

// Puts a named template on the page: Open looks the name up in the world's Templates system and
// hands the result to menus::placePanel with popupParent as the holder.
void PopupGallery::describe(engine::Describe<PopupGallery>& d) {
  d.field("popupParent", &PopupGallery::popupParent).call("Open", &PopupGallery::Open);
}

void PopupGallery::Open(std::string templateName) {
  engine::SceneObject* templ = world().system<engine::Templates>().find(templateName);
  if (!templ) {
    engine::log::error("PopupGallery {}: no pop-up template \"{}\" in content/templates",
                       object().name(), templateName);
    return;
  }
  // templ is non-null from here on, which the dereference relies on.
  menus::placePanel(*templ, popupParent.get(), templateName);
}

}  // namespace shmup
