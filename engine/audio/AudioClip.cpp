// The clip library: one for the program, filled by whoever registers clips by name.
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Keeps the program's named clips in one list and makes their samples only when first asked for.
// registerClip() looks a name up and passes a new clip to addClip(), which replaces or appends;
// findClip() then serves both code and scene files. The list is a function static, so it exists
// from the first call, whatever order files initialise in.
std::vector<std::unique_ptr<AudioClip>>& library() {
  static std::vector<std::unique_ptr<AudioClip>> clips;
  return clips;
}
}  // namespace

AudioClip::AudioClip(std::string name, float seconds, Generator make)
    : name_(std::move(name)),
      length_(std::isfinite(seconds) ? std::max(0.f, seconds) : 0.f),
      make_(std::move(make)) {}

AudioClip::AudioClip(std::string name, std::vector<float> samples, int sampleRate)
    : name_(std::move(name)),
      rate_(std::max(1, sampleRate)),
      samples_(std::move(samples)),
      made_(true) {
  // 22050 samples at 44100 Hz give 0.5 s. The rate is at least 1, so this cannot divide by zero.
  length_ = static_cast<float>(samples_.size()) / static_cast<float>(rate_);
}

const std::vector<float>& AudioClip::samples() const {
  if (!made_) {
    // Set before the generator runs, so one that asks for this clip's samples does not start
    // itself again.
    made_ = true;
    size_t n = static_cast<size_t>(std::lround(static_cast<double>(length_) * rate_));
    samples_.assign(n, 0.f);
    if (make_) make_(samples_, rate_);
    samples_.resize(n);  // a generator that wrote more or less still gives the stated length
    for (float& s : samples_) s = std::isfinite(s) ? std::clamp(s, -1.f, 1.f) : 0.f;
    make_ = nullptr;
  }
  return samples_;
}

AudioClip* AudioClip::findAsset(std::string_view name) { return audio::findClip(name); }

namespace audio {

AudioClip& addClip(std::unique_ptr<AudioClip> clip) {
  auto& lib = library();
  static std::vector<std::unique_ptr<AudioClip>> retired;  // sources may still hold the old one
  for (auto& c : lib)
    if (c->name() == clip->name()) {
      // The old clip keeps its address for good, so the backends' caches, keyed by that address,
      // cannot mistake a later clip for it.
      retired.push_back(std::move(c));
      c = std::move(clip);
      return *c;
    }
  lib.push_back(std::move(clip));
  return *lib.back();
}

AudioClip& registerClip(std::string name, float seconds, AudioClip::Generator make) {
  if (AudioClip* existing = findClip(name)) return *existing;
  return addClip(std::make_unique<AudioClip>(std::move(name), seconds, std::move(make)));
}

AudioClip* findClip(std::string_view name) {
  for (auto& c : library())
    if (c->name() == name) return c.get();
  return nullptr;
}

std::vector<std::string> clipNames() {
  std::vector<std::string> out;
  for (auto& c : library()) out.push_back(c->name());
  return out;
}

}  // namespace audio
}  // namespace engine
