/// AudioClip: a named sound of a known length. Its samples (mono, 32-bit float) are made on
/// first use, so a headless run that never hears a clip never synthesises it. Clips live in one
/// library for the whole program and are found by name, as scene files name them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// The mix's buses: each has its volume (the player's music and effects settings). A source on
/// Auto takes the bus of the clip it plays.
enum class AudioBus { Auto = 0, Music = 1, Effects = 2 };

class AudioClip {
 public:
  using Generator = std::function<void(std::vector<float>& out, int sampleRate)>;
  static constexpr int kSampleRate = 44100;

  AudioClip(std::string name, float seconds, Generator make);
  AudioClip(std::string name, std::vector<float> samples, int sampleRate = kSampleRate);

  const std::string& name() const { return name_; }
  /// Seconds.
  float length() const { return length_; }
  int sampleRate() const { return rate_; }
  /// The samples, made now if they have not been yet (exactly length × rate of them).
  const std::vector<float>& samples() const;
  bool samplesMade() const { return made_; }
  /// The bus it sounds on where its source leaves that to the clip: Effects unless marked.
  AudioBus bus() const { return bus_; }
  AudioClip& setBus(AudioBus b) {
    bus_ = b == AudioBus::Auto ? AudioBus::Effects : b;
    return *this;
  }

  /// The clip of that name in the library; nullptr when there is none. Scene files name clips
  /// this way.
  static AudioClip* findAsset(std::string_view name);

 private:
  std::string name_;
  float length_ = 0;
  int rate_ = kSampleRate;
  mutable std::vector<float> samples_;
  mutable Generator make_;
  mutable bool made_ = false;
  AudioBus bus_ = AudioBus::Effects;
};

namespace audio {
/// Adds a clip to the library (replacing one of the same name) and returns it.
AudioClip& addClip(std::unique_ptr<AudioClip> clip);
/// Registers a clip of `seconds` whose samples `make` writes on its first play, under `name`.
/// A name already in the library keeps its clip, so registering a game's sounds twice is harmless.
AudioClip& registerClip(std::string name, float seconds, AudioClip::Generator make);
AudioClip* findClip(std::string_view name);
/// Names of every clip in the library, in the order they were added.
std::vector<std::string> clipNames();
}  // namespace audio

}  // namespace engine
