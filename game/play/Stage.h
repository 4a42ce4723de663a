/// play::Stage: the world's service through which the pieces of a stage (the ship, its arsenal, the
/// enemies, their shots, the pick-ups) reach what the stage shares: its status, the score, the
/// pools of sparks and bullets, the ship, the effects volume, the timer, and whether the
/// player's input is on. The stage's manager publishes itself into it when it wakes and
/// withdraws when it goes; outside a stage scene the service answers as an idle stage does
/// (waiting for the start, no ship, no score).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/System.h"
#include "engine/core/World.h"
#include "engine/math/Math.h"
#include "game/play/SceneStatus.h"

#include <cstdint>
#include <string>

namespace engine {
class AudioClip;
namespace ui {
class Image;
}
}  // namespace engine

namespace shmup {

class Ship;

/// The parts of a stage that register themselves with its manager for a restart in place.
enum class PieceRole : int32_t { boss, bossTrigger, rotation };

/// What the stage's manager offers the rest of the stage; the manager implements it.
class StageHub {
 public:
  virtual SceneStatus hubStatus() const = 0;
  virtual void setHubStatus(SceneStatus status) = 0;
  /// The ship's node (what enemies aim at and pick-ups fly to); nullptr when none.
  virtual engine::Node* hubPlayer() const = 0;
  virtual Ship* hubShip() const = 0;
  /// Where enemy bullets fly (their parent), and the pool of hit sparks.
  virtual engine::Node* hubBullets() const = 0;
  virtual engine::Node* hubSparks() const = 0;
  virtual engine::ui::Image* hubSecondaryWeaponIcon() const = 0;
  /// The stage's own level of its sound effects (0..1).
  virtual float hubEffectsVolume() const = 0;
  virtual engine::AudioClip* hubEnemyShotSfx() const = 0;
  virtual engine::AudioClip* hubEnemyHitSfx() const = 0;
  /// An enemy destroyed pays its score, shown where it was.
  virtual void GainScore(int32_t score, const engine::Node& location) = 0;
  /// A short text popping up over `location` (world).
  virtual void ShowFloatingText(const std::string& text, engine::vec3 location) = 0;
  virtual void Win() = 0;
  /// The win after `seconds` (a boss's death animation), or the one pending called off.
  virtual void WinAfter(float seconds) = 0;
  virtual void CancelWin() = 0;
  virtual void AddPiece(PieceRole role, engine::Behaviour& piece) = 0;
  /// A permanent element, brought back at every restart in place.
  virtual void EnableThisElementAtEachRestart(engine::SceneObject& element) = 0;

 protected:
  ~StageHub() = default;
};

/// The stage's countdown, as the pick-ups and enemies that add time see it.
class StageTimer {
 public:
  virtual bool timerInUse() const = 0;
  virtual void GainTime(float seconds, engine::vec3 position) = 0;
  virtual void HideTimer() = 0;

 protected:
  ~StageTimer() = default;
};

// Beside the menus' stage button (`shmup::Stage`, named so by the scene files), the service
// lives in the ground floor's namespace.
namespace play {

class Stage : public engine::System {
 public:
  /// Joins no phase of the frame: it only holds what the stage publishes.
  static constexpr int kOrder = 1000;

  /// The world's stage service (made on first use).
  static Stage& of(engine::World& world) { return world.system<Stage>(); }

  void publish(engine::Behaviour& manager, StageHub& hub);
  void withdraw(const engine::Behaviour& manager);
  void publishTimer(engine::Behaviour& timer, StageTimer& t);
  void withdrawTimer(const engine::Behaviour& timer);

  /// The manager, or nullptr outside a stage scene (menus, bare test scenes).
  StageHub* hub() const { return hubRef_ ? hub_ : nullptr; }
  /// The countdown, or nullptr when the stage has none.
  StageTimer* timer() const { return timerRef_ ? timer_ : nullptr; }

  /// The status, or WaitingStart when no stage is published.
  SceneStatus status() const {
    StageHub* h = hub();
    return h ? h->hubStatus() : SceneStatus::WaitingStart;
  }
  bool playing() const { return status() == SceneStatus::Playing; }
  engine::Node* player() const {
    StageHub* h = hub();
    return h ? h->hubPlayer() : nullptr;
  }
  Ship* ship() const {
    StageHub* h = hub();
    return h ? h->hubShip() : nullptr;
  }
  /// The stage's effects level; 1 outside a stage.
  float effectsVolume() const {
    StageHub* h = hub();
    return h ? h->hubEffectsVolume() : 1.f;
  }

  /// Whether the player's input steers and fires: off from a stage's end until the next one
  /// (or the next start of a ship).
  bool inputOn() const { return inputOn_; }
  void setInputOn(bool on) { inputOn_ = on; }

  void onDetach() override;

 private:
  engine::Ref<engine::Behaviour> hubRef_;
  StageHub* hub_ = nullptr;
  engine::Ref<engine::Behaviour> timerRef_;
  StageTimer* timer_ = nullptr;
  bool inputOn_ = true;
};

}  // namespace play

}  // namespace shmup
