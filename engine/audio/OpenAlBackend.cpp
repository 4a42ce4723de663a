// The OpenAL backend: clips to buffers once, voices on a fixed set of sources.
#include "engine/audio/OpenAlBackend.h"

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace engine {

// Turns each clip into an OpenAL buffer on its first play and sounds it on one of a fixed set of
// sources. create() opens device, context and sources in that order, and the destructor undoes
// them in reverse. play() hands out ids that join a generation count with a slot number, and owner
// records which id holds each slot. The calls that take an id go through slotOf(), so an id whose
// slot has been reused does nothing.
struct OpenAlBackend::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  ALuint sources[kVoices] = {};
  VoiceId owner[kVoices] = {};
  uint32_t generation = 0;
  std::unordered_map<const AudioClip*, ALuint> buffers;

  ALuint bufferOf(const AudioClip& clip) {
    if (auto it = buffers.find(&clip); it != buffers.end()) return it->second;
    const std::vector<float>& src = clip.samples();
    std::vector<int16_t> pcm(src.size());
    // Full scale maps to ±32767, so 0.5 becomes 16384; the clamp keeps the result within 16 bits.
    for (size_t i = 0; i < src.size(); ++i)
      pcm[i] = static_cast<int16_t>(std::lround(std::clamp(src[i], -1.f, 1.f) * 32767.f));
    ALuint b = 0;
    alGenBuffers(1, &b);
    // The size is in bytes, two per sample: 22050 samples make 44100 bytes.
    alBufferData(b, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * 2),
                 clip.sampleRate());
    if (alGetError() != AL_NO_ERROR) {
      log::error("audio: clip \"{}\" cannot be handed to OpenAL", clip.name());
      if (b) alDeleteBuffers(1, &b);
      b = 0;
    }
    buffers.emplace(&clip, b);  // a failed clip is not tried again each play
    return b;
  }
  // A paused source counts as sounding, or play() would take it for a new clip and the pause could
  // not be resumed.
  bool sounding(int slot) const {
    ALint state = AL_STOPPED;
    alGetSourcei(sources[slot], AL_SOURCE_STATE, &state);
    return state == AL_PLAYING || state == AL_PAUSED;
  }
};

std::unique_ptr<OpenAlBackend> OpenAlBackend::create() {
  auto impl = std::make_unique<Impl>();
  impl->device = alcOpenDevice(nullptr);
  if (!impl->device) {
    log::warning("audio: no OpenAL device; sounds are silent");
    return nullptr;
  }
  impl->context = alcCreateContext(impl->device, nullptr);
  // The context must be current before alGenSources, since al calls act on the current context.
  if (!impl->context || !alcMakeContextCurrent(impl->context)) {
    log::warning("audio: no OpenAL context; sounds are silent");
    if (impl->context) alcDestroyContext(impl->context);
    alcCloseDevice(impl->device);
    return nullptr;
  }
  alGenSources(kVoices, impl->sources);
  if (alGetError() != AL_NO_ERROR) {
    log::warning("audio: OpenAL gave no sources; sounds are silent");
    // Detached first, because a context should not be destroyed while it is current.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(impl->context);
    alcCloseDevice(impl->device);
    return nullptr;
  }
  // sounds are not placed in space: every source plays at the listener
  for (ALuint s : impl->sources) alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
  // The constructor is private, so make_unique cannot reach it.
  std::unique_ptr<OpenAlBackend> b(new OpenAlBackend());
  b->impl_ = std::move(impl);
  return b;
}

OpenAlBackend::~OpenAlBackend() {
  if (!impl_) return;
  alSourceStopv(kVoices, impl_->sources);
  // Sources go before buffers, as OpenAL refuses to delete a buffer still attached to a source.
  // Both need the context, which is therefore closed last.
  alDeleteSources(kVoices, impl_->sources);
  for (auto& [clip, b] : impl_->buffers)
    if (b) alDeleteBuffers(1, &b);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(impl_->context);
  alcCloseDevice(impl_->device);
}

int OpenAlBackend::slotOf(VoiceId v) const {
  if (!v) return -1;
  int slot = static_cast<int>(v & 0xff);
  // Id 261 is generation 1, slot 5 (256 + 5). The range test comes first so that owner is not read
  // past its end.
  return slot < kVoices && impl_->owner[slot] == v ? slot : -1;
}

VoiceId OpenAlBackend::play(const AudioClip& clip, float volume, bool loop) {
  if (clip.length() <= 0) return 0;
  int slot = -1;
  for (int i = 0; i < kVoices && slot < 0; ++i)
    if (!impl_->sounding(i)) slot = i;
  if (slot < 0) return 0;  // every source busy: this sound is dropped
  // Looked up only once a slot is free, so a dropped sound does not cost the making of its
  // samples.
  ALuint buffer = impl_->bufferOf(clip);
  if (!buffer) return 0;
  ALuint s = impl_->sources[slot];
  alSourceStop(s);
  alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(s, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcef(s, AL_GAIN, std::clamp(volume, 0.f, 1.f));
  alSourcePlay(s);
  // The count is raised before use, so even slot 0 gets a nonzero id: the first is 256. Storing it
  // in owner makes the slot's previous id stale.
  VoiceId id = (static_cast<VoiceId>(++impl_->generation) << 8) | static_cast<VoiceId>(slot);
  impl_->owner[slot] = id;
  return id;
}

void OpenAlBackend::stop(VoiceId v) {
  if (int slot = slotOf(v); slot >= 0) {
    alSourceStop(impl_->sources[slot]);
    impl_->owner[slot] = 0;
  }
}
void OpenAlBackend::pause(VoiceId v) {
  if (int slot = slotOf(v); slot >= 0) alSourcePause(impl_->sources[slot]);
}
void OpenAlBackend::resume(VoiceId v) {
  if (int slot = slotOf(v); slot >= 0) alSourcePlay(impl_->sources[slot]);
}
void OpenAlBackend::setVolume(VoiceId v, float volume) {
  if (int slot = slotOf(v); slot >= 0)
    alSourcef(impl_->sources[slot], AL_GAIN, std::clamp(volume, 0.f, 1.f));
}
int OpenAlBackend::voiceCount() const {
  int n = 0;
  for (int i = 0; i < kVoices; ++i)
    if (impl_->owner[i] && impl_->sounding(i)) ++n;
  return n;
}

}  // namespace engine
