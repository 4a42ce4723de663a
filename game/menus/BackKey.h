/// BackKey: what escape (and a phone's back key, which the input reads as escape) does on the
/// menu pages. It closes the pop-up opened last; with none open it gives the page its own
/// meaning where the page has one (the pause page pauses and resumes); else it goes to the
/// page's parent scene. The title has no parent. A stage is no menu page: there escape keeps
/// its pause meaning, which the stage's player controller gives it.
///
///   class MyPopup : public engine::Behaviour, public TakesBack {
///     void onStart() override { back::take(*this); }   // on top until it stops running
///     void OnBack() override { Close(); }
///   };
#pragma once

#include <string_view>
#include <type_traits>

namespace engine {
class Component;
class World;
}  // namespace engine

namespace shmup {

/// A pop-up or a page that takes the back key while it runs (enabled on an active object).
class TakesBack {
 public:
  virtual void OnBack() = 0;

 protected:
  ~TakesBack() = default;
};

namespace back {

void takeComponent(engine::Component& component, TakesBack& taker);
/// Puts `taker` on top of what takes the back key. It stays there until its component is
/// destroyed or stops running; a taker put on again moves to the top.
template <class T>
void take(T& taker) {
  static_assert(std::is_base_of_v<TakesBack, T>, "a taker of the back key implements TakesBack");
  takeComponent(taker, taker);
}
/// Takes `taker` off (a page that no longer wants the key); nothing when it is not on.
void release(engine::Component& component);

/// The parent of a menu page of the build list; empty for the title, for the stage and for any
/// scene that is no menu page.
std::string_view parentOf(std::string_view scene);

/// One press of back: the top taker's OnBack, else a load of the active scene's parent.
/// Returns false when nothing took it (the title, a stage).
bool press(engine::World& world);
/// Reads the key: a press when escape went down this frame. Called once a frame by the play
/// manager, which every menu scene brings in.
void onFrame(engine::World& world);

}  // namespace back
}  // namespace shmup
