/// Damage decals: DamageFX keeps up to 200 impact marks in a ring and hands the whole ring to
/// every material of its renderer as shader arrays, letting heat and burn fade in a timed
/// sequence; ApplyDamage aims with the pointer (or touches everything around itself) and marks.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "engine/math/Math.h"
#include "engine/physics/Volume.h"
#include "engine/reflect/Type.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"

#include <array>
#include <optional>
#include <vector>

namespace shmup {

class DamageFX : public engine::Behaviour {
  ENGINE_COMPONENT(DamageFX, engine::Behaviour)
 public:
  static constexpr int TotalPoints = 200;
  float DecayTickRate = 0.25f;
  float DecayPerTick = 1;
  std::array<engine::vec4, TotalPoints> _points{};
  std::array<engine::vec4, TotalPoints> _data{};
  int _counter = 0;
  engine::Ref<engine::Renderer> _renderer;
  std::vector<engine::Material*> _cachedMaterials;
  bool _dataDirty = false;

  void Hit(engine::vec3 point, float hitRadius, float dirt, float burn, float heat, float clip);
  void AddPoint(engine::vec3 point, float hitRadius, float dirt, float burn, float heat,
                float clip);
  void MaterialUpdateArrays(int points);
  void Clear();
  engine::Sequence SetData(float delay);

  void onCreate() override;

 private:
  void publishData();
};

class ApplyDamage : public engine::Behaviour {
  ENGINE_COMPONENT(ApplyDamage, engine::Behaviour)
 public:
  bool DebugMode = false;
  bool showInfoOverlay = true;
  float HitRadius = 0.1f;
  float Dirt = 1;
  float Burn = 1;
  float Heat = 1;
  float Clip = 0.7f;
  engine::Ref<engine::SceneObject> ImpactFX;
  float ImpactSize = 0.3f;

  void DealDamage();
  /// The overlay's text, as it shows the current strengths.
  std::string infoText() const;

  void onEnable() override;
  void onDisable() override;
  void onFrame() override;

 private:
  // the last pointer ray hit: where, which way the surface faced, what was hit
  bool hasHit_ = false;
  engine::vec3 hitPoint_{0}, hitNormal_{0};
  engine::Ref<engine::SceneObject> hitObject_;
  std::vector<engine::Volume*> overlap_;  // scratch
  int overlay_ = 0;
};

}  // namespace shmup
