/// ParticleSystem: particles simulated on the CPU after the late frame updates (so headless runs
/// keep their state) and drawn as camera-facing quads through its material. Settings are grouped
/// as scene files write them: "main", "emission" and "shape"; child systems follow play/stop/clear.
#pragma once

#include "engine/reflect/Type.h"
#include "engine/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace engine {

struct ParticleBurst {
  ENGINE_RECORD(ParticleBurst)
  float time = 0;  // seconds into the cycle
  int count = 10;
};

struct ParticleMain {
  ENGINE_RECORD(ParticleMain)
  float duration = 5;  // one cycle, seconds
  bool loop = true;
  bool playOnAwake = true;
  float startDelay = 0;
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor{1, 1, 1, 1};
  float gravityModifier = 0;
  float simulationSpeed = 1;
  bool worldSpace = false;  // particles stay where emitted when the system moves
  int maxParticles = 1000;
  // multipliers on the start values, set by effects code at run time
  float startLifetimeMultiplier = 1;
  float startSpeedMultiplier = 1;
  float startSizeMultiplier = 1;
  // over each particle's life
  Color endColor{1, 1, 1, 1};  // multiplies startColor at the end of life
  float endSize = 1;           // multiplies the size at the end of life
};

struct ParticleEmission {
  ENGINE_RECORD(ParticleEmission)
  bool enabled = true;
  // particles per second; one frame emits at most the room left under main.maxParticles, and
  // what does not fit is dropped rather than owed to later frames
  float rateOverTime = 10;
  std::vector<ParticleBurst> bursts;
};

enum class ParticleShapeType { Sphere = 0, Hemisphere = 1, Cone = 2, Point = 3 };
inline EnumDesc describeEnum(ParticleShapeType*) {
  return {{"Sphere", 0}, {"Hemisphere", 1}, {"Cone", 2}, {"Point", 3}};
}

struct ParticleShape {
  ENGINE_RECORD(ParticleShape)
  bool enabled = true;
  ParticleShapeType shapeType = ParticleShapeType::Sphere;
  float radius = 1;
  float angle = 25;          // cone half angle, degrees
  bool fromSurface = false;  // emit from the sphere's surface instead of its volume
};

struct Particle {
  vec3 position;
  vec3 velocity;
  Color color;
  float size;
  float age;
  float lifetime;
};

class ParticleSystem : public Renderer {
  ENGINE_COMPONENT(ParticleSystem, Renderer)
 public:
  ParticleMain main;
  ParticleEmission emission;
  ParticleShape shape;
  uint32_t randomSeed = 1;

  void Play() { play(true); }
  void Stop() { stop(true); }
  void Clear() { clear(true); }
  void play(bool withChildren = true);
  /// Stops emitting; with `clearParticles` the live ones go at once.
  void stop(bool withChildren = true, bool clearParticles = false);
  void clear(bool withChildren = true);
  void pause(bool withChildren = true);
  /// Emits n particles now, whether or not it is playing.
  void emit(int n);
  bool isPlaying() const { return playing_; }
  bool isPaused() const { return paused_; }
  bool isEmitting() const { return playing_ && emitting_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  /// Still playing or still has particles (and likewise any child system, when asked).
  bool isAlive(bool withChildren = true) const;
  int particleCount() const { return static_cast<int>(particles_.size()); }
  float time() const { return time_; }
  const std::vector<Particle>& particles() const { return particles_; }
  std::vector<Particle>& particles() { return particles_; }

  /// Advances by dt seconds of game time (scaled by the simulation speed).
  void simulate(float dt);
  Bounds worldBounds() const override;
  void appendDrawItems(DrawContext& ctx) const override;

 protected:
  void onCreate() override;
  void onEnable() override;
  void onDisable() override;

 private:
  template <class F>
  void forEachSystem(bool withChildren, F&& f);
  void spawn(const mat4& toWorld);
  float random01();
  std::vector<Particle> particles_;
  float time_ = 0;  // into the current cycle
  float delayLeft_ = 0;
  float emitCarry_ = 0;  // fractional particles owed by the emission rate
  uint32_t rng_ = 1;
  bool playing_ = false;
  bool paused_ = false;
  bool emitting_ = true;
};

}  // namespace engine
