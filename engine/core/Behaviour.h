/// Behaviour: a component of the game's own, driven by the engine at fixed points of the frame.
/// A type pays only for the frame callbacks it overrides: the world runs a type's loop for
/// onStart, onFrame, onLateFrame and onPhysicsStep only when that type defines them.
#pragma once

#include "engine/core/Component.h"

#include <string_view>

namespace engine {

// delayed calls by name belong to the time room, which defines those members below
class Sequence;
struct SequenceHandle;
class Volume;
class Camera;
class RenderTarget;
struct PointerEvent;

class Behaviour : public Component {
 public:
  static constexpr const char* kTypeName = "Behaviour";
  using Base = Component;
  static void describe(Describe<Behaviour>& d);

  // frame callbacks, run type by type
  virtual void onStart() {}
  virtual void onFrame() {}
  virtual void onLateFrame() {}
  virtual void onPhysicsStep() {}

  // events, sent to the running behaviours of one object
  virtual void onTrigger(Volume& /*other*/) {}
  virtual void onTriggerExit(Volume& /*other*/) {}
  virtual void onVisible() {}
  virtual void onInvisible() {}
  virtual void onPointerDown(const PointerEvent& /*e*/) {}
  virtual void onPointerUp(const PointerEvent& /*e*/) {}
  virtual void onPointerExit(const PointerEvent& /*e*/) {}
  virtual void onPointerClick(const PointerEvent& /*e*/) {}
  virtual void onBeforeCull(Camera& /*camera*/) {}
  virtual void onAfterRender(Camera& /*camera*/) {}
  /// Image post-processing: return true when it wrote dst (false: the image passes unchanged).
  /// Called only while readsImage() says so: a camera's image is copied out for its effects
  /// only when one of them reads it.
  virtual bool onImage(RenderTarget& /*src*/, RenderTarget& /*dst*/) { return false; }
  virtual bool readsImage() const { return false; }

  // delayed and repeating calls of this behaviour's operations, by name (scaled game time);
  // the time room's Scheduler keeps them
  void invoke(std::string_view operation, float delay);
  void invokeRepeating(std::string_view operation, float delay, float interval);
  void cancelInvoke(std::string_view operation);
  void cancelInvoke();
  bool isInvoking(std::string_view operation) const;
  bool isInvoking() const;

  // timed sequences: start one at once (it runs to its first wait), stop one or all; the
  // world's SequenceRunner resumes them (include engine/core/Sequence.h to write one)
  SequenceHandle startSequence(Sequence sequence);
  void stopSequence(SequenceHandle handle);
  void stopAllSequences();
};

}  // namespace engine
