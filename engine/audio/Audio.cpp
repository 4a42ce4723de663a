// Registration of the audio room's component types.
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/reflect/TypeOf.h"

namespace engine {

void registerAudioTypes() { registerType<AudioSource>(); }

}  // namespace engine
