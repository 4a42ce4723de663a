/// System: a per-world service of another room (physics, rendering, tweens, audio, input...).
/// Each system type has a fixed place in the frame, so the order in which services happen to
/// be created never changes the order in which they run.
#pragma once

namespace engine {

class World;
class Component;

/// The points of one frame at which the world runs its systems, in frame order:
/// Input (1), PhysicsStep (4, once per fixed step), AfterFrame (5: due delayed calls, delayed
/// destruction, resumed sequences), AfterLateFrame (7: tweens, animation, audio, ads),
/// Visibility (8), Render (9), EndOfFrame (10: sequences waiting for it, scene changes).
enum class Phase { Input, PhysicsStep, AfterFrame, AfterLateFrame, Visibility, Render, EndOfFrame };

/// The place of every engine service within each phase it takes part in: lower runs first.
/// A system type names its place as `static constexpr int kOrder`; one table keeps the whole
/// frame readable in one spot. Gaps leave room for services still to come.
namespace order {
inline constexpr int kClock = 0;
inline constexpr int kSwarms = 5;      // straight fliers move right after every onFrame
inline constexpr int kScheduler = 10;  // delayed calls before the sequences they may start
inline constexpr int kSequences = 20;  // first at the end of the frame
inline constexpr int kInput = 100;
inline constexpr int kUI = 110;  // routes the pointer Input has just read
inline constexpr int kPhysics = 200;
inline constexpr int kAds = 300;
inline constexpr int kTweens = 310;
inline constexpr int kAnimation = 320;
inline constexpr int kAudio = 330;
inline constexpr int kRender = 400;  // particles after tweens, then visibility and drawing
inline constexpr int kScenes = 500;  // scene changes after everything else of the frame
inline constexpr int kTemplates = 510;
}  // namespace order

class System {
 public:
  virtual ~System() = default;
  /// The world it belongs to; set before onAttach and before any other use.
  World& world() const { return *world_; }
  int order() const { return order_; }

  /// Once, as soon as it belongs to its world.
  virtual void onAttach() {}
  virtual void onPhase(Phase /*phase*/) {}
  /// The loaded scene is about to be replaced.
  virtual void onSceneUnload() {}
  /// The scene's objects are gone; the next scene has not started.
  virtual void onSceneUnloaded() {}
  /// A component that owns timed work (sequences) stopped running or is being destroyed.
  virtual void onComponentStopped(Component& /*c*/) {}
  /// The world is going away: let go of what refers into it, without callbacks.
  virtual void onDetach() {}

 private:
  friend class World;
  World* world_ = nullptr;
  int order_ = 0;
};

}  // namespace engine
