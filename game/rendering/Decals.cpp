// The damage ring and its decay, and the interactive driver that puts marks on things.
#include "game/rendering/Decals.h"

#include "engine/core/Clock.h"
#include "engine/core/Sequence.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Overlay.h"
#include "engine/render/Renderer.h"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>

namespace shmup {

using engine::vec3;
using engine::vec4;

void DamageFX::describe(engine::Describe<DamageFX>& d) {
  d.field("DecayTickRate", &DamageFX::DecayTickRate)
      .field("DecayPerTick", &DamageFX::DecayPerTick)
      .field("_counter", &DamageFX::_counter)
      .field("_dataDirty", &DamageFX::_dataDirty);
}

// The material pointers are collected once and not owned. Every upload goes through this list, so
// a material given to the renderer later receives no marks until the list is refilled.
void DamageFX::onCreate() {
  _points.fill(vec4(0));
  _data.fill(vec4(0));
  _renderer = getComponent<engine::Renderer>();
  _cachedMaterials.clear();
  if (_renderer) _renderer->materials(_cachedMaterials);
}

// Writes the mark into the current slot without moving on or uploading anything; Hit does both.
// _counter must lie within 0 to TotalPoints - 1, as it indexes both arrays unchecked.
void DamageFX::AddPoint(vec3 point, float hitRadius, float dirt, float burn, float heat,
                        float clip) {
  const size_t i = static_cast<size_t>(_counter);
  // The fourth component holds 1 minus the radius, so a larger mark has a smaller value: a radius
  // of 0.1 is stored as 0.9.
  _points[i] = vec4(point, 1 - hitRadius);
  _data[i] = vec4(dirt, heat, burn, clip);  // heat in y, burn in z
  // While the flag is set the running sequence meets the new mark on its next pass, so no second
  // one is started.
  if (!_dataDirty) {
    _dataDirty = true;
    startSequence(SetData(DecayTickRate));
  }
}

// The point is in the object's local space, as the callers here pass it. After slot 199 the
// counter returns to 0, so the 201st mark replaces the first.
void DamageFX::Hit(vec3 point, float hitRadius, float dirt, float burn, float heat, float clip) {
  AddPoint(point, hitRadius, dirt, burn, heat, clip);
  _counter = _counter == TotalPoints - 1 ? 0 : _counter + 1;
  MaterialUpdateArrays(_counter);
}

void DamageFX::MaterialUpdateArrays(int points) {
  for (engine::Material* m : _cachedMaterials) {
    m->setVectorArray("_Points", _points.data(), _points.size());
    m->setVectorArray("_Data", _data.data(), _data.size());
    m->setInt("_PointsCount", points);
  }
}

// Cooling changes only the strengths, so the positions need not be sent again.
void DamageFX::publishData() {
  for (engine::Material* m : _cachedMaterials)
    m->setVectorArray("_Data", _data.data(), _data.size());
}

// The counter keeps its place, and the next mark goes into the slot after the last one. With heat
// and burn zeroed, a running sequence finds nothing left to cool and ends by itself.
void DamageFX::Clear() {
  _points.fill(vec4(0));
  _data.fill(vec4(0));
  for (engine::Material* m : _cachedMaterials) {
    m->setVectorArray("_Points", _points.data(), _points.size());
    m->setVectorArray("_Data", _data.data(), _data.size());
  }
}

engine::Sequence DamageFX::SetData(float delay) {
  while (_dataDirty) {
    const float dt = world().clock().deltaTime();
    bool changed = false;
    for (vec4& d : _data) {
      // Heat and burn are held at 0 from below, so this passes over marks that are fully cooled.
      // Dirt and clip are left alone and stay until the slot is reused or cleared.
      if (d.y < FLT_MIN && d.z < FLT_MIN) continue;
      d.y = std::max(0.f, d.y - dt * DecayPerTick);
      d.z = std::max(0.f, d.z - dt * DecayPerTick);
      changed = true;
    }
    // The pass that brings the last value to 0 still counts as a change and is published. Only the
    // following pass finds nothing and ends the loop, so the materials do receive the final zeros.
    if (!changed)
      _dataDirty = false;
    else
      publishData();
    co_await engine::seconds(delay);
  }
  co_await engine::nextFrame();
}

// ---- ApplyDamage

void ApplyDamage::describe(engine::Describe<ApplyDamage>& d) {
  d.field("DebugMode", &ApplyDamage::DebugMode)
      .field("showInfoOverlay", &ApplyDamage::showInfoOverlay)
      .field("HitRadius", &ApplyDamage::HitRadius)
      .field("Dirt", &ApplyDamage::Dirt)
      .field("Burn", &ApplyDamage::Burn)
      .field("Heat", &ApplyDamage::Heat)
      .field("Clip", &ApplyDamage::Clip)
      .field("ImpactFX", &ApplyDamage::ImpactFX)
      .field("ImpactSize", &ApplyDamage::ImpactSize)
      .call("DealDamage", &ApplyDamage::DealDamage);
}

std::string ApplyDamage::infoText() const {
  return fmt::format("  HitRadius: {}\n  Dirt: {}\n  Burn: {}\n  Heat: {}\n  Clip: {}", HitRadius,
                     Dirt, Burn, Heat, Clip);
}

void ApplyDamage::onEnable() {
  // The overlay's callback holds a Ref and tests it at each call instead of capturing this, so it
  // does not depend on the component still being there.
  engine::Ref<ApplyDamage> self(this);
  overlay_ = engine::overlays::add(
      world(),
      [self](engine::Painter2D& p) {
        ApplyDamage* a = self.get();
        if (!a || !a->showInfoOverlay) return;
        (void)p;  // the text goes through the debug labels, which need no font
      },
      100);
}

void ApplyDamage::onDisable() {
  if (overlay_) engine::overlays::remove(world(), overlay_);
  // 0 stands for no overlay, which makes a second disable harmless.
  overlay_ = 0;
}

// Marks whatever the last ray hit. It can also be called by name, so it must cope with no hit yet
// or with an object gone since. The world point is taken into the object's local space, which
// keeps the mark in place as the object moves.
void ApplyDamage::DealDamage() {
  if (!hasHit_ || !hitObject_) return;
  if (auto* fx = hitObject_->getComponent<DamageFX>())
    fx->Hit(hitObject_->node().inverseTransformPoint(hitPoint_), HitRadius, Dirt, Burn, Heat, Clip);
}

void ApplyDamage::onFrame() {
  using engine::Key;
  auto& in = engine::Input::current();
  // The step is per frame, not per second: holding a key takes about 100 frames to go from 0 to 1.
  // Holding both keys of a pair cancels out.
  auto adjust = [&](float& v, Key up, Key down) {
    if (in.getKey(up)) v += 0.01f;
    if (in.getKey(down)) v -= 0.01f;
  };
  adjust(HitRadius, Key::W, Key::S);
  adjust(Dirt, Key::E, Key::Q);
  adjust(Heat, Key::D, Key::A);
  adjust(Clip, Key::Num2, Key::Num1);
  adjust(Burn, Key::X, Key::Z);
  Dirt = std::clamp(Dirt, 0.f, 1.f);
  Heat = std::clamp(Heat, 0.f, 1.f);
  Clip = std::clamp(Clip, 0.f, 1.f);
  Burn = std::clamp(Burn, 0.f, 1.f);
  // The radius has no upper limit here, unlike the four strengths.
  HitRadius = std::max(HitRadius, 0.f);

  auto& physics = world().system<engine::PhysicsWorld>();
  // In this mode the component's own position does the marking: every frame, each volume within a
  // sphere as wide as the node's x scale gets a hit. The return leaves the pointer and the Space
  // key without effect.
  if (DebugMode) {
    overlap_.clear();
    physics.overlapSphere(node().position(), node().lossyScale().x, -1, overlap_);
    for (engine::Volume* v : overlap_)
      if (auto* fx = v->object().getComponent<DamageFX>())
        fx->Hit(v->object().node().inverseTransformPoint(node().position()), HitRadius, Dirt, Burn,
                Heat, Clip);
    return;
  }
  engine::Camera* cam = engine::Camera::mainCamera();
  if (!cam) return;
  const engine::Ray ray = cam->screenPointToRay(vec3(in.pointerPosition(), 0));
  // Called last in each condition below, so a ray is cast only on frames with a matching press. A
  // miss clears hasHit_ but leaves the old point and object, which is why hasHit_ must be tested
  // first.
  auto cast = [&] {
    auto hit = physics.raycast(ray.origin, ray.direction);
    hasHit_ = hit && hit->volume;
    if (hasHit_) {
      hitPoint_ = hit->point;
      hitNormal_ = hit->normal;
      hitObject_ = &hit->volume->object();
    }
    return hasHit_;
  };
  if (in.getKeyDown(Key::Space) && cast()) {
    std::vector<DamageFX*> all;
    // Starts from the root of the object hit, so a model built of several parts is cleared as a
    // whole.
    hitObject_->node().root().object().getComponentsInChildren(all);
    for (DamageFX* fx : all) fx->Clear();
  }
  // Button 0 marks once per press, while button 1 marks on every frame it is held.
  if ((in.getPointerButtonDown(0) || in.getPointerButton(1)) && cast()) {
    DealDamage();
    if (ImpactFX) {
      engine::SceneObject& fx =
          world().clone(*ImpactFX, hitPoint_, engine::lookRotation(hitNormal_));
      // The impact grows with the mark: the default radius 0.1 and size 0.3 give a scale of 0.4 on
      // each axis.
      fx.node().setLocalScale(vec3(HitRadius + ImpactSize));
    }
  }
}

}  // namespace shmup
