// CPU particles: emission by rate and bursts from a sphere, cone or point, integration, and
// play/stop/clear that reach the child systems.
#include "engine/render/ParticleSystem.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList.h"
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Runs particle effects on the CPU. Play arms the clock, simulate ages and moves the live
// particles and then spawns new ones from the rate and the bursts, and appendDrawItems turns the
// survivors into quads. The steps share particles_, a dense array whose order changes as particles
// die, so an index into it does not last beyond a step. The describe functions tie the settings to
// their names for reflection.
void ParticleBurst::describe(Describe<ParticleBurst>& d) {
  d.field("time", &ParticleBurst::time).field("count", &ParticleBurst::count);
}

void ParticleMain::describe(Describe<ParticleMain>& d) {
  d.field("duration", &ParticleMain::duration)
      .field("loop", &ParticleMain::loop)
      .field("playOnAwake", &ParticleMain::playOnAwake)
      .field("startDelay", &ParticleMain::startDelay)
      .field("startLifetime", &ParticleMain::startLifetime)
      .field("startSpeed", &ParticleMain::startSpeed)
      .field("startSize", &ParticleMain::startSize)
      .field("startColor", &ParticleMain::startColor)
      .field("gravityModifier", &ParticleMain::gravityModifier)
      .field("simulationSpeed", &ParticleMain::simulationSpeed)
      .field("worldSpace", &ParticleMain::worldSpace)
      .field("maxParticles", &ParticleMain::maxParticles)
      .field("startLifetimeMultiplier", &ParticleMain::startLifetimeMultiplier)
      .field("startSpeedMultiplier", &ParticleMain::startSpeedMultiplier)
      .field("startSizeMultiplier", &ParticleMain::startSizeMultiplier)
      .field("endColor", &ParticleMain::endColor)
      .field("endSize", &ParticleMain::endSize);
}

void ParticleEmission::describe(Describe<ParticleEmission>& d) {
  d.field("enabled", &ParticleEmission::enabled)
      .field("rateOverTime", &ParticleEmission::rateOverTime)
      .field("bursts", &ParticleEmission::bursts);
}

void ParticleShape::describe(Describe<ParticleShape>& d) {
  d.field("enabled", &ParticleShape::enabled)
      .field("shapeType", &ParticleShape::shapeType)
      .field("radius", &ParticleShape::radius)
      .field("angle", &ParticleShape::angle)
      .field("fromSurface", &ParticleShape::fromSurface);
}

void ParticleSystem::describe(Describe<ParticleSystem>& d) {
  d.field("main", &ParticleSystem::main)
      .field("emission", &ParticleSystem::emission)
      .field("shape", &ParticleSystem::shape)
      .field("randomSeed", &ParticleSystem::randomSeed)
      .call("Play", &ParticleSystem::Play)
      .call("Stop", &ParticleSystem::Stop)
      .call("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::onCreate() {
  if (!sharedMaterial()) setSharedMaterial(Material::findAsset("Default-Particle"));
  // A xorshift state of zero stays zero for good, so a seed of 0 becomes 1.
  rng_ = randomSeed ? randomSeed : 1;
}

void ParticleSystem::onEnable() {
  Renderer::onEnable();
  world().system<RenderSystem>().add(*this);
  // The clamp keeps a negative limit from turning into a huge size and a very large one from
  // taking its memory up front. Past 1048576 particles the array grows as needed.
  particles_.reserve(static_cast<size_t>(std::clamp(main.maxParticles, 0, 1 << 20)));
  // Children are left out because each one follows its own playOnAwake when it is enabled.
  if (main.playOnAwake) play(false);
}

void ParticleSystem::onDisable() {
  Renderer::onDisable();
  if (auto* rs = world().findSystem<RenderSystem>()) rs->remove(*this);
  // an effect switched off and on again starts over, as effects browsers expect
  playing_ = false;
  particles_.clear();
}

namespace {
// every particle system on the objects below `n`, depth first, without a scratch list
template <class F>
void walkSystems(const Node& n, F& f) {
  // Components marked as destroyed can still be in the list, so they are passed over.
  for (Component* c : n.object().components())
    if (!c->isDestroyed())
      if (auto* p = dynamic_cast<ParticleSystem*>(c)) f(*p);
  for (Node* child : n.children()) walkSystems(*child, f);
}
}  // namespace

template <class F>
void ParticleSystem::forEachSystem(bool withChildren, F&& f) {
  // Only this system and those on objects below it are reached; a second system on the same object
  // is not.
  f(*this);
  if (!withChildren) return;
  for (Node* c : node().children()) walkSystems(*c, f);
}
void ParticleSystem::play(bool withChildren) {
  forEachSystem(withChildren, [](ParticleSystem& p) {
    // A system already running is left alone, so a repeated call does not restart its cycle. The
    // return leaves only this system's turn, and its children are still visited.
    if (p.playing_ && !p.paused_) return;
    // A paused system resumes with its clock, owed fraction and remaining delay; a stopped one
    // starts from zero.
    if (!p.paused_) {
      p.time_ = 0;
      p.emitCarry_ = 0;
      p.delayLeft_ = p.main.startDelay;
    }
    p.playing_ = true;
    p.paused_ = false;
    p.emitting_ = true;
  });
}

void ParticleSystem::stop(bool withChildren, bool clearParticles) {
  forEachSystem(withChildren, [clearParticles](ParticleSystem& p) {
    p.playing_ = false;
    // simulate returns early while paused_ is set, so leaving it on would freeze the remaining
    // particles instead of letting them age out.
    p.paused_ = false;
    if (clearParticles) p.particles_.clear();
  });
}

void ParticleSystem::clear(bool withChildren) {
  forEachSystem(withChildren, [](ParticleSystem& p) { p.particles_.clear(); });
}

void ParticleSystem::pause(bool withChildren) {
  forEachSystem(withChildren, [](ParticleSystem& p) {
    // A stopped system is not paused, so its last particles go on ageing.
    if (p.playing_) p.paused_ = true;
  });
}

bool ParticleSystem::isAlive(bool withChildren) const {
  if (playing_ || !particles_.empty()) return true;
  if (!withChildren) return false;
  bool alive = false;
  auto check = [&alive](ParticleSystem& p) {
    alive = alive || p.playing_ || !p.particles_.empty();
  };
  for (Node* c : node().children()) walkSystems(*c, check);
  return alive;
}

float ParticleSystem::random01() {
  // xorshift32: deterministic per system, so seeded headless runs repeat exactly
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The low 24 bits over 2^24 fit a float exactly, so the result runs from 0 up to but never
  // reaching 1.
  return static_cast<float>(rng_ & 0xFFFFFF) / 16777216.f;
}

void ParticleSystem::spawn(const mat4& toWorld) {
  // A full system returns before drawing random numbers, so dropped particles do not advance the
  // sequence.
  if (static_cast<int>(particles_.size()) >= main.maxParticles) return;
  vec3 pos(0), dir(0, 0, 1);
  if (shape.enabled && shape.shapeType != ParticleShapeType::Point) {
    // a uniform direction on the sphere
    float z = random01() * 2 - 1, a = random01() * 6.2831853f;
    float r = std::sqrt(std::max(0.f, 1 - z * z));
    vec3 d(r * std::cos(a), r * std::sin(a), z);
    if (shape.shapeType == ParticleShapeType::Hemisphere) d.z = std::fabs(d.z);
    if (shape.shapeType == ParticleShapeType::Cone) {
      float half = glm::radians(std::clamp(shape.angle, 0.f, 89.f));
      // The cosine is drawn evenly between that of the half angle and 1, which spreads directions
      // evenly over the cap. At 25 degrees a draw of 0.5 gives ct = 0.953, about 17.6 degrees off
      // the axis.
      float ct = 1 - random01() * (1 - std::cos(half));
      float st = std::sqrt(std::max(0.f, 1 - ct * ct));
      d = vec3(st * std::cos(a), st * std::sin(a), ct);
      pos = vec3(0);
    } else {
      // Volume grows with the cube of the radius, so the cube root keeps particles from crowding
      // the centre: a draw of 0.125 lands at half the radius.
      float k = shape.fromSurface ? 1.f : std::cbrt(random01());
      pos = d * shape.radius * k;
    }
    dir = d;
  } else if (!shape.enabled) {
    dir = vec3(0, 0, 1);
  }
  Particle p;
  p.position = main.worldSpace ? vec3(toWorld * vec4(pos, 1)) : pos;
  vec3 v = dir * main.startSpeed * main.startSpeedMultiplier;
  // The zero in w keeps the node's translation out of the velocity, while its rotation and scale
  // still apply.
  p.velocity = main.worldSpace ? vec3(toWorld * vec4(v, 0)) : v;
  p.color = main.startColor;
  p.size = main.startSize * main.startSizeMultiplier;
  p.age = 0;
  // The floor keeps appendDrawItems from dividing by a zero lifetime.
  p.lifetime = std::max(main.startLifetime * main.startLifetimeMultiplier, 1e-4f);
  particles_.push_back(p);
}

void ParticleSystem::emit(int n) {
  const mat4& w = node().localToWorld();
  for (int i = 0; i < n; ++i) spawn(w);
}

void ParticleSystem::simulate(float dt) {
  if (!isRunning() || paused_) return;
  dt *= main.simulationSpeed;
  if (dt <= 0) return;
  // age and move what is alive; swap-remove keeps the array dense
  const vec3 g = vec3(0, -9.81f, 0) * main.gravityModifier;
  // Local particles are stored in the node's space, so gravity is turned into that space to keep
  // pulling down in the world.
  vec3 gl = main.worldSpace ? g : vec3(node().worldToLocal() * vec4(g, 0));
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap and i stays put, because the one moved in has not been
      // stepped yet.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += gl * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  // A stopped system gets this far, so its live particles finish their lives but no new ones come.
  if (!playing_) return;
  if (delayLeft_ > 0) {
    delayLeft_ -= dt;
    if (delayLeft_ > 0) return;
    // What is left of the step after the delay goes to emission: 0.05 s of delay and a 0.2 s step
    // leave 0.15 s.
    dt = -delayLeft_;
    delayLeft_ = 0;
  }
  const mat4& w = node().localToWorld();
  // With a zero duration a looping system would take steps of zero length and never leave the loop
  // below.
  float duration = std::max(main.duration, 1e-3f);
  float left = dt;
  // a long step may cross the end of a cycle: emit cycle by cycle
  while (left > 0 && playing_) {
    // With a duration of 5, a clock at 4.9 and 0.3 s to go, the first pass takes 0.1 s and the
    // next takes 0.2 s of the new cycle.
    float step = std::min(left, duration - time_);
    float t0 = time_, t1 = time_ + step;
    if (emitting_ && emission.enabled) {
      // never more than the room left under maxParticles: a huge rate or burst count would
      // otherwise spin the frame (and turn into an integer out of range); the excess is dropped
      auto room = [&] {
        return std::max(0, main.maxParticles - static_cast<int>(particles_.size()));
      };
      // The fraction is carried so that slow rates still emit: at 10 a second and steps of 0.016
      // s, the seventh step owes 1.12, spawns one and keeps 0.12.
      double owed = static_cast<double>(emitCarry_) +
                    static_cast<double>(emission.rateOverTime) * static_cast<double>(step);
      if (!(owed > 0)) owed = 0;  // a negative or NaN rate emits nothing
      int n = room();
      if (owed < static_cast<double>(n)) {
        n = static_cast<int>(owed);
        emitCarry_ = static_cast<float>(owed - static_cast<double>(n));
      } else {
        emitCarry_ = 0;
      }
      for (int i = 0; i < n; ++i) spawn(w);
      // a burst fires as the cycle's clock passes its time (one at the very end fires too)
      for (const ParticleBurst& b : emission.bursts)
        if (b.time >= t0 && (b.time < t1 || (t1 >= duration && b.time <= duration)))
          for (int i = 0, m = std::min(b.count, room()); i < m; ++i) spawn(w);
    }
    time_ = t1;
    left -= step;
    if (time_ >= duration) {
      if (main.loop) {
        time_ = 0;
      } else {
        playing_ = false;
      }
    }
  }
}

Bounds ParticleSystem::worldBounds() const {
  const mat4& w = node().localToWorld();
  // With no particles the loop below would leave an inverted box, so the node's position and the
  // shape's radius stand in.
  if (particles_.empty()) return {vec3(w[3]), vec3(shape.radius)};
  vec3 lo(1e30f), hi(-1e30f);
  float pad = 0;
  for (const Particle& p : particles_) {
    lo = glm::min(lo, p.position);
    hi = glm::max(hi, p.position);
    pad = std::max(pad, p.size);
  }
  Bounds b = Bounds::fromMinMax(lo - pad * 0.5f, hi + pad * 0.5f);
  return main.worldSpace ? b : b.transformed(w);
}

void ParticleSystem::appendDrawItems(DrawContext& ctx) const {
  // Six vertices per particle, as two triangles that share the diagonal from a to c.
  DrawVertex* out = ctx.vertices(drawMaterial(), particles_.size() * 6);
  if (!out) return;
  // camera-facing quads, growing and fading over each particle's life
  const vec3 right = ctx.camera().node().right(), up = ctx.camera().node().up();
  const mat4& toWorld = node().localToWorld();
  const bool world = main.worldSpace;
  for (const Particle& p : particles_) {
    float t = std::clamp(p.age / p.lifetime, 0.f, 1.f);
    // The factor runs from 1 to endSize, and the half makes it a distance from the centre. Size 2
    // with endSize 0 gives 0.5 at mid-life.
    float size = p.size * (1 + (main.endSize - 1) * t) * 0.5f;
    Color col = p.color * (Color(1) + (main.endColor - Color(1)) * t);
    vec3 at = world ? p.position : vec3(toWorld * vec4(p.position, 1));
    // The offsets are added in world space, so the node's scale moves local particles apart but
    // does not enlarge their quads.
    vec3 r = right * size, u = up * size;
    DrawVertex a{at - r - u, {0, 0}, col}, b{at + r - u, {1, 0}, col}, c{at + r + u, {1, 1}, col},
        d{at - r + u, {0, 1}, col};
    out[0] = a, out[1] = b, out[2] = c, out[3] = a, out[4] = c, out[5] = d;
    out += 6;
  }
}

}  // namespace engine
