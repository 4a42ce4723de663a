// The silent backend: it sounds nothing but keeps the count a real mixer would.
#include "engine/audio/AudioBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace engine {

// ---- silent

// ids carry their slot in the low byte; the slot remembers whether that id still sounds
VoiceId SilentBackend::play(const AudioClip&, float, bool) {
  for (int tries = 0; tries < kSlots; ++tries) {
    VoiceId id = next_++;
    if (next_ == 0) next_ = 1;
    int slot = static_cast<int>(id % kSlots);
    if (!on_[slot]) {
      on_[slot] = true;
      ++live_;
      return id;
    }
  }
  return 0;  // every slot busy: like a mixer out of channels
}

void SilentBackend::stop(VoiceId v) {
  if (!v) return;
  int slot = static_cast<int>(v % kSlots);
  if (on_[slot]) {
    on_[slot] = false;
    --live_;
  }
}

}  // namespace engine
