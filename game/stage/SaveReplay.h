/// SaveReplay: a pause or game-over button's "Save replay": writes the run so far to the
/// replays folder beside the save store (engine/app/Replays.h) and says on screen how it went.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/reflect/Type.h"

#include <string>

namespace engine::ui {
class Text;
}

namespace shmup {

class SaveReplay : public engine::Behaviour {
  ENGINE_COMPONENT(SaveReplay, engine::Behaviour)
 public:
  /// Where the outcome shows; may be empty.
  engine::Ref<engine::ui::Text> message;
  std::string savedText = "Replay saved";
  std::string failedText = "Replay not saved";
  /// The file the last save wrote ("" before one, or when it failed).
  std::string lastPath;

  /// Writes the replay; a failure is one error line naming the reason.
  void Save();
};

}  // namespace shmup
