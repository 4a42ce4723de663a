/// StageName: a label that names the stage from the stage table, so the tile's pop-up, the HUD,
/// the start and pause screens and the rank all call it the same. On a stage scene it names the
/// stage being played; elsewhere (a menu page) the one chosen on the stage select, else the
/// first. Without a readable table the label keeps its own text.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/reflect/Type.h"

#include <cstdint>

namespace shmup {

enum class StageNamePart : int32_t { heading = 0, number = 1, title = 2 };

inline engine::EnumDesc describeEnum(StageNamePart*) {
  return {{"heading", 0}, {"number", 1}, {"title", 2}};
}

class StageName : public engine::Behaviour {
  ENGINE_COMPONENT(StageName, engine::Behaviour)
 public:
  /// "STAGE 1 – THE NIGHT SEA", "STAGE 1" or "THE NIGHT SEA".
  StageNamePart part = StageNamePart::heading;

  /// Writes the name into the object's text (done when the label wakes).
  void Refresh();
  void onCreate() override;
};

}  // namespace shmup
