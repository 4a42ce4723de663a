// The software mix every backend plays: voices summed per bus, then the master limiter.
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// ---- limiter

namespace {
// short enough to be unheard as a delay, long enough for the gain to slide down rather than jump
constexpr double kLookAheadSeconds = 0.005;
// how fast the gain climbs back after a peak
constexpr double kReleaseSeconds = 0.15;
}  // namespace

Limiter::Limiter(int sampleRate) {
  int rate = std::max(1, sampleRate);
  window_ = std::max(2, static_cast<int>(std::lround(kLookAheadSeconds * rate)));
  release_ = 1 - std::exp(-1.0 / (kReleaseSeconds * rate));
  sum_ = window_;
  delay_.assign(static_cast<size_t>(latency()) * 2, 0.f);
  held_.assign(static_cast<size_t>(window_), 1.0);
  minAt_.assign(static_cast<size_t>(window_), 0);
  minGain_.assign(static_cast<size_t>(window_), 1.f);
}

void Limiter::process(float* frames, int count) {
  const size_t w = static_cast<size_t>(window_);
  const size_t d = static_cast<size_t>(latency());
  for (int i = 0; i < count; ++i) {
    float l = frames[2 * i], r = frames[2 * i + 1];
    if (!std::isfinite(l)) l = 0;
    if (!std::isfinite(r)) r = 0;
    // the gain this frame needs to stay under the ceiling
    float peak = std::max(std::abs(l), std::abs(r));
    float wanted = peak > kCeiling ? kCeiling / peak : 1.f;
    // the smallest wanted gain of the last window_ frames
    while (minSize_ > 0 && minGain_[(minHead_ + minSize_ - 1) % w] >= wanted) --minSize_;
    minAt_[(minHead_ + minSize_) % w] = n_;
    minGain_[(minHead_ + minSize_) % w] = wanted;
    ++minSize_;
    if (minAt_[minHead_] <= n_ - window_) {
      minHead_ = (minHead_ + 1) % w;
      --minSize_;
    }
    float least = minGain_[minHead_];
    // falls at once to what the window needs, climbs back slowly
    hold_ = std::min(static_cast<double>(least), hold_ + (1 - hold_) * release_);
    if (hold_ > 1 - 1e-4) hold_ = 1;  // the last ten-thousandth is unheard: rest at unity
    // the mean of the last window_ held gains: each of them is at most what the frame leaving
    // the look-ahead now needs, so their mean is too, and the gain moves in smooth ramps
    size_t slot = static_cast<size_t>(n_ % window_);
    sum_ += hold_ - held_[slot];
    held_[slot] = hold_;
    gain_ = std::min(1.f, static_cast<float>(sum_ / window_));
    if (hold_ == 1 && sum_ > window_ - 1e-6) {
      sum_ = window_;  // back to rest: no rounding left over
      gain_ = 1;
    }
    // the frame that entered latency() frames ago leaves now
    size_t at = static_cast<size_t>(n_ % static_cast<int64_t>(d)) * 2;
    float outL = delay_[at], outR = delay_[at + 1];
    delay_[at] = l;
    delay_[at + 1] = r;
    frames[2 * i] = outL * gain_;
    frames[2 * i + 1] = outR * gain_;
    ++n_;
  }
}

// ---- mixer

Mixer::Mixer(int sampleRate, int voices, Samples when)
    : rate_(std::max(1, sampleRate)), when_(when), limiter_(rate_) {
  voices_.resize(static_cast<size_t>(std::clamp(voices, 1, kMaxVoices)));
}

int Mixer::busIndex(AudioBus bus, const AudioClip& clip) {
  if (bus == AudioBus::Auto) bus = clip.bus();
  return bus == AudioBus::Music ? 0 : 1;
}

Mixer::Voice* Mixer::find(VoiceId v) {
  if (!v) return nullptr;
  size_t slot = static_cast<size_t>(v & 0xff);
  return slot < voices_.size() && voices_[slot].id == v ? &voices_[slot] : nullptr;
}

const Mixer::Voice* Mixer::find(VoiceId v) const { return const_cast<Mixer*>(this)->find(v); }

VoiceId Mixer::play(const AudioClip& clip, float volume, bool loop, AudioBus bus) {
  if (clip.length() <= 0) return 0;
  // made here, on the caller's thread, before the lock: the audio thread only reads them
  const std::vector<float>* made = when_ == Samples::OnPlay ? &clip.samples() : nullptr;
  if (made && made->empty()) return 0;
  std::lock_guard<std::mutex> hold(lock_);
  for (size_t slot = 0; slot < voices_.size(); ++slot) {
    Voice& v = voices_[slot];
    if (v.id) continue;
    v = Voice{};
    v.clip = &clip;
    if (made) {
      v.data = made->data();
      v.count = made->size();
    }
    v.step = static_cast<double>(clip.sampleRate()) / rate_;
    v.volume = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : 0.f;
    v.bus = busIndex(bus, clip);
    v.loop = loop;
    if (++generation_ == 0) generation_ = 1;
    v.id = (static_cast<VoiceId>(generation_) << 8) | static_cast<VoiceId>(slot);
    return v.id;
  }
  return 0;  // every voice busy: this sound is dropped
}

void Mixer::stop(VoiceId v) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Voice* voice = find(v)) voice->id = 0;
}

void Mixer::pause(VoiceId v) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Voice* voice = find(v)) voice->paused = true;
}

void Mixer::resume(VoiceId v) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Voice* voice = find(v)) voice->paused = false;
}

void Mixer::setVolume(VoiceId v, float volume) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Voice* voice = find(v))
    voice->volume = std::isfinite(volume) ? std::clamp(volume, 0.f, 1.f) : voice->volume;
}

int Mixer::voiceCount() const {
  std::lock_guard<std::mutex> hold(lock_);
  int n = 0;
  for (const Voice& v : voices_) n += v.id != 0;
  return n;
}

void Mixer::setBusVolume(AudioBus bus, float volume) {
  if (!std::isfinite(volume)) return;
  std::lock_guard<std::mutex> hold(lock_);
  bus_[bus == AudioBus::Music ? 0 : 1] = std::clamp(volume, 0.f, 1.f);
}

float Mixer::busVolume(AudioBus bus) const {
  std::lock_guard<std::mutex> hold(lock_);
  return bus_[bus == AudioBus::Music ? 0 : 1];
}

void Mixer::render(float* out, int frames) {
  if (frames <= 0) return;
  std::fill(out, out + static_cast<size_t>(frames) * 2, 0.f);
  std::lock_guard<std::mutex> hold(lock_);
  for (Voice& v : voices_) {
    if (!v.id || v.paused) continue;
    if (!v.data) {
      // only a mix rendered on the main thread gets here (Samples::OnRender)
      const std::vector<float>& s = v.clip->samples();
      v.data = s.data();
      v.count = s.size();
    }
    const float gain = v.volume * bus_[v.bus];
    const double end = static_cast<double>(v.count);
    for (int i = 0; i < frames; ++i) {
      if (v.at >= end) {
        if (!v.loop || v.count == 0) {
          v.id = 0;  // ran to its end
          break;
        }
        v.at = std::fmod(v.at, end);
      }
      // linear between neighbours: plenty for synthesised sounds at another rate
      size_t k = static_cast<size_t>(v.at);
      float f = static_cast<float>(v.at - static_cast<double>(k));
      float a = v.data[k];
      float b = k + 1 < v.count ? v.data[k + 1] : (v.loop ? v.data[0] : 0.f);
      float s = (a + (b - a) * f) * gain;
      out[2 * i] += s;
      out[2 * i + 1] += s;
      v.at += v.step;
    }
    // a voice that ends exactly with the block is done too
    if (v.id && !v.loop && v.at >= end) v.id = 0;
  }
  limiter_.process(out, frames);
}

}  // namespace engine
