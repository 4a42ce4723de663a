/// Node: an object's placement in the scene graph (local position, rotation and scale under a
/// parent) with world-space queries and local/world conversions. World values (matrix, rotation,
/// its axes and the scale) are cached and recomputed lazily after a change anywhere above.
#pragma once

#include "engine/math/Math.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

enum class Space { Self, World };

class Node {
 public:
  SceneObject& object() const { return *object_; }

  // local placement
  vec3 localPosition() const { return localPos_; }
  quat localRotation() const { return localRot_; }
  vec3 localScale() const { return localScale_; }
  vec3 localEulerAngles() const { return quatToEuler(localRot_); }
  void setLocalPosition(vec3 p);
  void setLocalRotation(quat q);
  void setLocalScale(vec3 s);
  void setLocalEulerAngles(vec3 degrees) { setLocalRotation(eulerToQuat(degrees)); }

  // world placement
  vec3 position() const;
  quat rotation() const;
  vec3 eulerAngles() const { return quatToEuler(rotation()); }
  vec3 lossyScale() const;
  void setPosition(vec3 p);
  void setRotation(quat q);
  void setEulerAngles(vec3 degrees) { setRotation(eulerToQuat(degrees)); }
  void setPositionAndRotation(vec3 p, quat q);

  const mat4& localToWorld() const;
  mat4 worldToLocal() const;

  vec3 forward() const { return axes()[2]; }
  vec3 right() const { return axes()[0]; }
  vec3 up() const { return axes()[1]; }
  void setForward(vec3 f) { setRotation(lookRotation(f, kUp)); }
  void setUp(vec3 u);
  void setRight(vec3 r);

  vec3 transformPoint(vec3 p) const;
  vec3 inverseTransformPoint(vec3 p) const;
  vec3 transformDirection(vec3 d) const { return rotation() * d; }
  vec3 inverseTransformDirection(vec3 d) const { return glm::inverse(rotation()) * d; }
  vec3 transformVector(vec3 v) const;
  vec3 inverseTransformVector(vec3 v) const;

  void translate(vec3 delta, Space space = Space::Self);
  void rotate(vec3 eulerDegrees, Space space = Space::Self);
  void rotate(vec3 axis, float degrees, Space space = Space::Self);
  void rotateAround(vec3 point, vec3 axis, float degrees);
  void lookAt(vec3 target, vec3 up = kUp);
  void lookAt(const Node& target, vec3 up = kUp) { lookAt(target.position(), up); }

  // hierarchy
  Node* parent() const { return parent_; }
  Node& root();
  int childCount() const { return static_cast<int>(children_.size()); }
  /// The child at `index`; nullptr when out of range.
  Node* child(int index) const;
  const std::vector<Node*>& children() const { return children_; }
  /// A descendant by a path of names ("Gun/Muzzle"); nullptr when none.
  Node* find(std::string_view path) const;
  bool isChildOf(const Node& ancestor) const;  // true for itself too
  /// Re-parents; keeps the world placement unless keepWorld is false. nullptr makes it a root.
  void setParent(Node* parent, bool keepWorld = true);
  void detachChildren();
  int siblingIndex() const;
  void setSiblingIndex(int index);
  void setAsFirstSibling() { setSiblingIndex(0); }
  void setAsLastSibling() { setSiblingIndex(1 << 30); }
  /// Changes whenever this node, or a node above it, gets another parent (and for every new
  /// node), so a service that caches something found among the parents knows when to look again.
  uint64_t lineage() const { return lineage_; }
  /// Changes whenever the world placement may have changed (this node's or one above), so a
  /// service caching something derived from it (bounds, shapes) recomputes only what moved.
  uint32_t moves() const { return moves_; }
  /// Moves it `distance` along its own forward axis: the step of everything that flies
  /// straight, with no matrix product for a node without a parent.
  void advance(float distance);

 private:
  friend class World;
  friend class SceneObject;
  // `shape`: the rotation or scale changed too, not only the position
  void markDirty(bool shape = true);
  void update() const;
  // the world rotation, its axes and the scale of a node under a parent, on first demand: a
  // child that is only drawn needs its matrix alone
  void derive() const;
  // the world rotation as a matrix: columns right, up, forward
  const glm::mat3& axes() const {
    derive();
    return worldAxes_;
  }
  void setLineage(uint64_t stamp);  // this node and everything below it

  SceneObject* object_ = nullptr;
  Node* parent_ = nullptr;
  std::vector<Node*> children_;
  vec3 localPos_{0};
  quat localRot_{1, 0, 0, 0};
  vec3 localScale_{1};
  // the local rotation as a matrix, made when the rotation is set rather than at every update
  glm::mat3 localAxes_{1};
  mutable mat4 world_{1};
  mutable quat worldRot_{1, 0, 0, 0};
  mutable glm::mat3 worldAxes_{1};
  mutable vec3 worldScale_{1};
  mutable bool dirty_ = true;
  // the matrix columns need rebuilding: this node or one above turned or scaled (a change
  // of position only rewrites just the last column)
  mutable bool shapeDirty_ = true;
  mutable bool derived_ = false;
  uint32_t moves_ = 0;
  uint64_t lineage_ = 0;
};

}  // namespace engine
