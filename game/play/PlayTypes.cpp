// The ground floor's component types, so scene files and templates can name them.
#include "engine/reflect/TypeOf.h"
#include "game/play/PermamentElementOnMap.h"
#include "game/play/StageName.h"

namespace shmup {

void registerPlayTypes() {
  engine::registerType<StageName>();
  engine::registerType<PermamentElementOnMap>();
}

}  // namespace shmup
