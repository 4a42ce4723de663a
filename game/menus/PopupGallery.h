/// PopupGallery: the pop-up gallery page. Each of its buttons opens one of the game's pop-up
/// templates by name inside the page, where the pop-up's own buttons close it again.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

#include <string>

namespace shmup {

class PopupGallery : public engine::Behaviour {
  ENGINE_COMPONENT(PopupGallery, engine::Behaviour)
 public:
  engine::Ref<engine::Node> popupParent;  // where the pop-ups open

  /// Opens the template named `templateName`; a name that is no template is logged, nothing opens.
  void Open(std::string templateName);
};

}  // namespace shmup
