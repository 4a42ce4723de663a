/// SmartMissile: a homing missile driven by physics. It searches a sphere (or circle) and cone
/// for a target with a tag, bends its velocity towards it without changing its speed, may lose
/// it again, and destroys itself after its lifetime. One generic implementation over the body
/// and vector types; SmartMissile3D and SmartMissile2D differ only in those and their queries.
#pragma once

#include "engine/math/Curve.h"
#include "engine/physics/Body.h"
#include "engine/physics/Body2D.h"
#include "engine/reflect/Type.h"
#include "engine/ui/UIEvent.h"

#include <string>
#include <vector>

namespace engine {
class Volume;
}

namespace shmup {

class SmartMissile : public engine::Behaviour {
  ENGINE_COMPONENT(SmartMissile, engine::Behaviour)
 public:
  virtual engine::Node* findNewTarget() = 0;
  virtual bool isWithinRange(engine::vec3 coordinates) = 0;
  virtual void goToTarget() = 0;
};

template <class BodyT, class VecT>
class SmartMissileOf : public SmartMissile {
 public:
  float m_lifeTime = 5;
  engine::ui::Event<> m_onNewTargetFound;
  engine::ui::Event<> m_onTargetLost;
  float m_searchRange = 10;
  int32_t m_searchAngle = 90;
  bool m_canLooseTarget = true;
  float m_guidanceIntensity = 5;
  engine::Curve m_distanceInfluence = engine::Curve::constant(1);
  VecT m_targetOffset{0};
  std::string m_targetTag = "Untagged";
  engine::Color m_zoneColor{255, 0, 155, 0.1f};
  engine::Color m_lineColor{255, 0, 155, 1};
  bool m_drawSearchZone = false;
  engine::Ref<BodyT> m_body;
  engine::Ref<engine::Node> m_target;
  float m_targetDistance = 0;
  VecT m_direction{0};

  const std::string& TargetTag() const { return m_targetTag; }
  void setTargetTag(const std::string& tag) { m_targetTag = tag; }

  void onCreate() override { m_body = this->template getComponent<BodyT>(); }
  void onStart() override {
    m_targetDistance = m_searchRange;
    if (m_lifeTime > 0) world().destroy(object(), m_lifeTime);
  }
  void onPhysicsStep() override {
    if (engine::Node* t = m_target.get()) {
      if (m_canLooseTarget && !isWithinRange(t->position())) {
        m_target.reset();
        m_targetDistance = m_searchRange;
        m_onTargetLost.invoke();
        return;
      }
      goToTarget();
    } else {
      m_target = findNewTarget();
      if (m_target) m_onNewTargetFound.invoke();
    }
  }

 protected:
  template <class D>
  static void describeFields(engine::Describe<D>& d) {
    d.field("m_lifeTime", &D::m_lifeTime)
        .field("m_onNewTargetFound", &D::m_onNewTargetFound)
        .field("m_onTargetLost", &D::m_onTargetLost)
        .field("m_searchRange", &D::m_searchRange)
        .field("m_searchAngle", &D::m_searchAngle)
        .field("m_canLooseTarget", &D::m_canLooseTarget)
        .field("m_guidanceIntensity", &D::m_guidanceIntensity)
        .field("m_distanceInfluence", &D::m_distanceInfluence)
        .field("m_targetOffset", &D::m_targetOffset)
        .field("m_targetTag", &D::m_targetTag)
        .property("TargetTag", &D::TargetTag, &D::setTargetTag)
        .field("m_zoneColor", &D::m_zoneColor)
        .field("m_lineColor", &D::m_lineColor)
        .field("m_drawSearchZone", &D::m_drawSearchZone)
        .field("m_body", &D::m_body)
        .field("m_target", &D::m_target)
        .field("m_targetDistance", &D::m_targetDistance)
        .field("m_direction", &D::m_direction);
  }
  /// The first volume in query order whose object has the tag and lies within range.
  engine::Node* firstQualifying(const std::vector<engine::Volume*>& found);
  std::vector<engine::Volume*> found_;  // kept so a search does not allocate once warm
};

}  // namespace shmup
