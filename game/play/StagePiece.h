/// The pieces a stage is put together from (the wave schedule, path followers, the boss
/// trigger, the boss, rotating parts) and the elements it brings back, as the stage's manager
/// sees them when it restarts a run in place. Each is a second base, after the Behaviour, so
/// the component stays at the start of its object as the type registry expects.
#pragma once

namespace shmup {

/// A piece of the stage that a restart in place puts back to its state at the start.
class StagePiece {
 public:
  /// Back to the state the scene loaded it in (before the run starts again).
  virtual void RestartPiece() = 0;
  /// The run starts again: a piece that runs on its own (the wave schedule) starts.
  virtual void StartPiece() {}
  /// Has done its part in this attempt (a boss trigger the ship has touched).
  virtual bool pieceSpent() const { return false; }

 protected:
  ~StagePiece() = default;
};

/// A component of a permanent element that the stage puts back at a restart in place, after
/// reactivating its object. The stage manager finds it by this type, whatever room the
/// component comes from.
class RestoredInPlace {
 public:
  virtual void RestoreMe() = 0;

 protected:
  ~RestoredInPlace() = default;
};

}  // namespace shmup
