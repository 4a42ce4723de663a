// The OpenAL backend: the engine's mix streamed through one source and a ring of buffers.
#include "engine/audio/OpenAlBackend.h"

#include "engine/core/Log.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace engine {

struct OpenAlBackend::Impl {
  ALCdevice* device = nullptr;
  ALCcontext* context = nullptr;
  ALuint source = 0;
  ALuint buffers[kBuffers] = {};
  std::vector<float> mix = std::vector<float>(kFramesPerBuffer * 2);
  std::vector<int16_t> pcm = std::vector<int16_t>(kFramesPerBuffer * 2);

  // the limiter keeps every sample under full scale, so 16 bits take it without clipping
  void fill(Mixer& mixer, ALuint buffer) {
    mixer.render(mix.data(), kFramesPerBuffer);
    for (size_t i = 0; i < mix.size(); ++i)
      pcm[i] = static_cast<int16_t>(std::lround(std::clamp(mix[i], -1.f, 1.f) * 32767.f));
    alBufferData(buffer, AL_FORMAT_STEREO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(int16_t)), mixer.sampleRate());
  }
  void release() {
    if (source) {
      alSourceStop(source);
      alSourcei(source, AL_BUFFER, 0);
      alDeleteSources(1, &source);
    }
    if (buffers[0]) alDeleteBuffers(kBuffers, buffers);
    alcMakeContextCurrent(nullptr);
    if (context) alcDestroyContext(context);
    if (device) alcCloseDevice(device);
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
  if (!impl->context || !alcMakeContextCurrent(impl->context)) {
    log::warning("audio: no OpenAL context; sounds are silent");
    impl->release();
    return nullptr;
  }
  alGetError();
  alGenSources(1, &impl->source);
  alGenBuffers(kBuffers, impl->buffers);
  if (alGetError() != AL_NO_ERROR) {
    log::warning("audio: OpenAL gave no source or buffers; sounds are silent");
    impl->release();
    return nullptr;
  }
  // the mix is not placed in space: it plays at the listener
  alSourcei(impl->source, AL_SOURCE_RELATIVE, AL_TRUE);
  auto mixer = std::make_unique<Mixer>(AudioClip::kSampleRate, kVoices, Mixer::Samples::OnPlay);
  for (ALuint b : impl->buffers) impl->fill(*mixer, b);
  alSourceQueueBuffers(impl->source, kBuffers, impl->buffers);
  alSourcePlay(impl->source);
  return std::unique_ptr<OpenAlBackend>(new OpenAlBackend(std::move(mixer), std::move(impl)));
}

OpenAlBackend::OpenAlBackend(std::unique_ptr<Mixer> m, std::unique_ptr<Impl> impl)
    : AudioBackend(std::move(m)), impl_(std::move(impl)) {}

OpenAlBackend::~OpenAlBackend() {
  if (impl_) impl_->release();
}

void OpenAlBackend::update() {
  ALint done = 0;
  alGetSourcei(impl_->source, AL_BUFFERS_PROCESSED, &done);
  for (ALint i = 0; i < done; ++i) {
    ALuint b = 0;
    alSourceUnqueueBuffers(impl_->source, 1, &b);
    impl_->fill(mixer(), b);
    alSourceQueueBuffers(impl_->source, 1, &b);
  }
  // a source that ran dry (a stalled page, a hidden tab) starts again on what is queued
  ALint state = AL_PLAYING;
  alGetSourcei(impl_->source, AL_SOURCE_STATE, &state);
  if (state != AL_PLAYING) alSourcePlay(impl_->source);
}

}  // namespace engine
