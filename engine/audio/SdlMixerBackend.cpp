// The desktop's sound: SDL's audio device in stereo float, its callback pulling the engine's
// mix on SDL's audio thread (the mixer's lock keeps it apart from the main thread's calls).
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

#include <SDL2/SDL.h>

namespace engine {

// Opens SDL_mixer and makes it the world's backend, replacing the current one only once create()
// has succeeded. From then on play() fetches a clip's chunk, converted on first use to the
// device's rate and channels, and starts it on a free channel. The id it returns holds the channel
// in its low byte, and owner keeps the latest id for each channel. Stop, pause, resume and volume
// calls check that record through channelOf(), so stale ids fall through.
bool AudioSystem::useSdlMixer() {
  auto b = SdlMixerBackend::create();
  if (!b) return false;
  setBackend(std::move(b));
  return true;
}

namespace {
void pull(void* mixer, Uint8* stream, int bytes) {
  static_cast<Mixer*>(mixer)->render(reinterpret_cast<float*>(stream),
                                     bytes / static_cast<int>(2 * sizeof(float)));
}
}  // namespace

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::create() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    // a machine without sound plays silent; the app says so once more in its own words
    log::warning("audio: no audio device ({}); sounds are silent", SDL_GetError());
    return nullptr;
  }
  // format and channels are the mixer's (SDL converts them for the device); the rate is the
  // mixer's too, resampled by SDL where the device runs at another
  auto mixer = std::make_unique<Mixer>(AudioClip::kSampleRate, kChannels, Mixer::Samples::OnPlay);
  SDL_AudioSpec want{};
  want.freq = AudioClip::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = pull;
  want.userdata = mixer.get();
  SDL_AudioSpec have{};
  // a device opens paused: nothing is pulled before the backend holds the mixer
  SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (dev == 0) {
    log::warning("audio: the device cannot be opened ({}); sounds are silent", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend(std::move(mixer), dev));
  SDL_PauseAudioDevice(dev, 0);
  return b;
}

SdlMixerBackend::SdlMixerBackend(std::unique_ptr<Mixer> m, uint32_t device)
    : AudioBackend(std::move(m)), device_(device) {}

SdlMixerBackend::~SdlMixerBackend() {
  // the callback stops before the mixer it pulls from goes
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace engine
