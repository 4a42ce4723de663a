// The SDL_mixer backend, the desktop's sound. SDL_mixer wants each clip as a chunk in the
// device's format: mono float samples become 16-bit frames at the device's rate and channel
// count, once per clip, on the clip's first play.
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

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

struct SdlMixerBackend::Impl {
  // Overwritten in create() with what the device really opened with; chunkOf() needs the true
  // values, so they must be set before the first play.
  int rate = 44100;
  int channels = 2;
  struct Chunk {
    // The chunk points into this memory, so frames must neither be resized nor freed while the
    // chunk can play.
    std::vector<int16_t> frames;
    Mix_Chunk* chunk = nullptr;
  };
  std::unordered_map<const AudioClip*, Chunk> chunks;
  VoiceId owner[kChannels] = {};
  uint32_t generation = 0;

  Mix_Chunk* chunkOf(const AudioClip& clip) {
    auto it = chunks.find(&clip);
    // May be null: a clip the mixer refused is remembered and not converted again.
    if (it != chunks.end()) return it->second.chunk;
    const std::vector<float>& src = clip.samples();
    Chunk c;
    // Source samples per output frame: a 22050 Hz clip on a 44100 Hz device gives 0.5, and so
    // twice as many frames as samples.
    double step = static_cast<double>(clip.sampleRate()) / rate;
    size_t n = static_cast<size_t>(static_cast<double>(src.size()) / step);
    // At least one silent frame, so a clip too short to yield any still has a buffer to hand over.
    c.frames.resize(std::max<size_t>(n, 1) * channels);
    for (size_t i = 0; i < n; ++i) {
      // linear resampling is plenty for synthesised effects
      double at = static_cast<double>(i) * step;
      // With step 0.5, frame 3 falls at 1.5: k is 1, f is 0.5, and the result lies midway between
      // samples 1 and 2. Past the end both indexes stay on the last sample.
      size_t k = static_cast<size_t>(at);
      float f = static_cast<float>(at - static_cast<double>(k));
      float a = src[std::min(k, src.size() - 1)], b = src[std::min(k + 1, src.size() - 1)];
      auto s = static_cast<int16_t>(std::lround(std::clamp(a + (b - a) * f, -1.f, 1.f) * 32767.f));
      for (int ch = 0; ch < channels; ++ch) c.frames[i * channels + ch] = s;
    }
    c.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(c.frames.data()),
                                static_cast<Uint32>(c.frames.size() * sizeof(int16_t)));
    if (!c.chunk)
      log::error("audio: clip \"{}\" cannot be handed to the mixer: {}", clip.name(),
                 Mix_GetError());
    Mix_Chunk* out = c.chunk;
    // Moving the vector hands over its storage without relocating it, so the chunk's pointer into
    // the frames stays valid.
    chunks.emplace(&clip, std::move(c));
    return out;
  }
};

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::create() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    // a machine without sound plays silent; the app says so once more in its own words
    log::warning("audio: no audio device ({}); sounds are silent", SDL_GetError());
    return nullptr;
  }
  if (Mix_OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) != 0) {
    log::warning("audio: the mixer cannot open the device ({}); sounds are silent", Mix_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
  b->impl_ = std::make_unique<Impl>();
  Uint16 format = 0;
  // The device may differ from what was asked for. Rate and channel count are adapted to in
  // chunkOf(), but it writes only 16-bit samples, so any other format is refused.
  Mix_QuerySpec(&b->impl_->rate, &format, &b->impl_->channels);
  if (format != AUDIO_S16SYS) {
    log::error("audio: the device gave sample format {:#x}, not 16-bit; sounds are silent", format);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  // Matches the size of owner, so each channel has its entry.
  Mix_AllocateChannels(kChannels);
  return b;
}

SdlMixerBackend::~SdlMixerBackend() {
  if (!impl_) return;
  // Silences all channels before their chunks are freed. The frames themselves go with impl_,
  // after this body has closed the mixer.
  Mix_HaltChannel(-1);
  for (auto& [clip, c] : impl_->chunks)
    if (c.chunk) Mix_FreeChunk(c.chunk);  // QuickLoad chunks do not own their frames
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerBackend::channelOf(VoiceId v) const {
  if (!v) return -1;
  int ch = static_cast<int>(v & 0xff);
  // Id 259 is generation 1, channel 3; it matches only until that channel is stopped or given to
  // another sound.
  return ch < kChannels && impl_->owner[ch] == v ? ch : -1;
}

VoiceId SdlMixerBackend::play(const AudioClip& clip, float volume, bool loop) {
  if (clip.length() <= 0) return 0;
  Mix_Chunk* chunk = impl_->chunkOf(clip);
  if (!chunk) return 0;
  // Channel -1 asks for the first free one; a loop count of -1 repeats until stopped, 0 plays
  // once.
  int ch = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
  if (ch < 0 || ch >= kChannels) return 0;  // every channel busy: this sound is dropped
  // A channel keeps its volume from one sound to the next, so each play sets it: 0.5 gives 64 of
  // 128.
  Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
  VoiceId id = (static_cast<VoiceId>(++impl_->generation) << 8) | static_cast<VoiceId>(ch);
  impl_->owner[ch] = id;
  return id;
}

void SdlMixerBackend::stop(VoiceId v) {
  int ch = channelOf(v);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  impl_->owner[ch] = 0;
}
void SdlMixerBackend::pause(VoiceId v) {
  if (int ch = channelOf(v); ch >= 0) Mix_Pause(ch);
}
void SdlMixerBackend::resume(VoiceId v) {
  if (int ch = channelOf(v); ch >= 0) Mix_Resume(ch);
}
void SdlMixerBackend::setVolume(VoiceId v, float volume) {
  if (int ch = channelOf(v); ch >= 0)
    Mix_Volume(ch, static_cast<int>(std::lround(std::clamp(volume, 0.f, 1.f) * MIX_MAX_VOLUME)));
}
int SdlMixerBackend::voiceCount() const {
  int n = 0;
  for (int ch = 0; ch < kChannels; ++ch)
    if (impl_->owner[ch] && Mix_Playing(ch)) ++n;
  return n;
}

}  // namespace engine
