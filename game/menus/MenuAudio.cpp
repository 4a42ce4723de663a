// Music switching by zone, one-shot sound players and the example players.
#include "game/menus/MenuAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/TypeOf.h"
#include "engine/ui/Button.h"

namespace shmup {

// Drives music and sound effects through audio sources. A trigger zone finds the AudioManager at
// start and hands it a track, and the manager swaps clips only when the name differs. The other
// components play clips on a source when called or when they start, and the menus helpers attach a
// click to buttons, borrowing the source of a PlaySound found in the world at the moment of the
// click.
void AudioManager::describe(engine::Describe<AudioManager>& d) {
  d.field("BGM", &AudioManager::BGM).call("ChangeBGM", &AudioManager::ChangeBGMByName);
}

void AudioManager::ChangeBGM(engine::AudioClip* music) {
  // A null clip is ignored, so the current music carries on.
  if (!music) return;
  engine::AudioClip* now = BGM->getClip();
  // the same name is the same track: walking between two zones of it must not restart it
  if (now && now->name() == music->name()) return;
  // The old clip is stopped before the swap, and play() comes last so that it starts the new one.
  BGM->stop();
  BGM->setClip(music);
  BGM->play();
}

void AudioManager::ChangeBGMByName(std::string name) {
  engine::AudioClip* c = engine::AudioClip::findAsset(name);
  // An unknown name only logs a warning; the music already playing is left alone.
  if (!c) {
    engine::log::warning("AudioManager: no sound clip named \"{}\"", name);
    return;
  }
  ChangeBGM(c);
}

void SwitchMusicTrigger::describe(engine::Describe<SwitchMusicTrigger>& d) {
  d.field("newTrack", &SwitchMusicTrigger::newTrack).field("theAM", &SwitchMusicTrigger::theAM);
}

// The lookup replaces whatever theAM held before, so a manager assigned in the scene does not
// survive the start.
void SwitchMusicTrigger::onStart() { theAM = world().findComponent<AudioManager>(); }

void SwitchMusicTrigger::onTrigger(engine::Volume& other) {
  // Volumes whose object is not tagged "Player" are ignored, and a zone without a track changes
  // nothing.
  if (other.object().tag() == "Player" && newTrack) theAM->ChangeBGM(newTrack.get());
}

void PlaySound::describe(engine::Describe<PlaySound>& d) {
  d.field("SoundToPlay", &PlaySound::SoundToPlay)
      .field("SoundToPlay2", &PlaySound::SoundToPlay2)
      .field("SoundToPlay3", &PlaySound::SoundToPlay3)
      .field("SoundToPlay4", &PlaySound::SoundToPlay4)
      .field("source", &PlaySound::source)
      .call("playSound", &PlaySound::playSound)
      .call("playSound2", &PlaySound::playSound2)
      .call("playSound3", &PlaySound::playSound3)
      .call("playSound4", &PlaySound::playSound4);
}

// The source comes from this same object and replaces any assigned one. All four sounds share it,
// and menus::playClick borrows it too.
void PlaySound::onCreate() { source = getComponent<engine::AudioSource>(); }
void PlaySound::oneShot(const Clip& c) { source->playOneShot(c.get()); }
void PlaySound::playSound() { oneShot(SoundToPlay); }
void PlaySound::playSound2() { oneShot(SoundToPlay2); }
void PlaySound::playSound3() { oneShot(SoundToPlay3); }
void PlaySound::playSound4() { oneShot(SoundToPlay4); }

void PlayerSound::describe(engine::Describe<PlayerSound>& d) {
  d.field("footStep", &PlayerSound::footStep)
      .field("audioS", &PlayerSound::audioS)
      .field("footStep1", &PlayerSound::footStep1)
      .field("audioS1", &PlayerSound::audioS1)
      .call("Footstep", &PlayerSound::Footstep)
      .call("Footstep1", &PlayerSound::Footstep1);
}

void PlayerSound::Footstep() { audioS->playOneShot(footStep.get()); }
void PlayerSound::Footstep1() { audioS1->playOneShot(footStep1.get()); }

void AudioDelay::describe(engine::Describe<AudioDelay>& d) {
  d.field("myAudio", &AudioDelay::myAudio);
}

void AudioDelay::onStart() {
  myAudio = getComponent<engine::AudioSource>();
  myAudio->playDelayed(9);
}

void ExempleClass::describe(engine::Describe<ExempleClass>& d) {
  d.field("otherClip", &ExempleClass::otherClip);
}

void ExempleClass::onStart() { startSequence(playThenSwitch()); }

engine::Sequence ExempleClass::playThenSwitch() {
  engine::Ref<engine::AudioSource> source = getComponent<engine::AudioSource>();
  source->play();
  // The wait lasts the length of the clip the source started with, so the second clip follows when
  // the first has run its course. Without a first clip the wait is 0 and the switch comes straight
  // away.
  engine::AudioClip* first = source->getClip();
  co_await engine::seconds(first ? first->length() : 0.f);
  source->setClip(otherClip.get());
  source->play();
}

void ExempleScripte::describe(engine::Describe<ExempleScripte>& d) {
  d.field("audioData", &ExempleScripte::audioData)
      .call("Pause", &ExempleScripte::Pause)
      .call("Continue", &ExempleScripte::Continue);
}

void ExempleScripte::onStart() {
  audioData = getComponent<engine::AudioSource>();
  audioData->play();
  engine::log::info("started");
}

void ExempleScripte::Pause() {
  // Pausing comes first, so the logged time is the position at which playback was held.
  audioData->pause();
  engine::log::info("Pause: {}", audioData->time());
}

void ExempleScripte::Continue() { audioData->unPause(); }

namespace menus {

void playClick(engine::World& world) {
  PlaySound* sounds = world.findComponent<PlaySound>();
  // With no player, or one whose source is not set, the click is silently dropped.
  if (!sounds || !sounds->source) return;
  engine::AudioClip* click = engine::AudioClip::findAsset(kClickClip);
  if (click) sounds->source->playOneShot(click);
}

void clickOnButtons(engine::SceneObject& root) {
  engine::World& world = root.world();
  // A lambda cannot name itself, so it receives itself as `self` to recurse. The explicit void
  // return type is needed because that call appears inside the body whose type would otherwise
  // still be undeduced.
  auto wire = [&world](engine::SceneObject& o, auto& self) -> void {
    // Each call adds another listener, so wiring the same subtree twice would play the click
    // twice. Buttons added to the tree after the walk get none.
    if (auto* b = o.getComponent<engine::ui::Button>())
      b->onClick.addListener([&world] { playClick(world); });
    for (engine::Node* child : o.node().children()) self(child->object(), self);
  };
  wire(root, wire);
}

}  // namespace menus

void AudioPlayer::describe(engine::Describe<AudioPlayer>&) {}

}  // namespace shmup
