// Node placement: cached world transforms, conversions and re-parenting.
// A dirty node's descendants are dirty too (a child's update cleans its parents first), so
// marking stops at the first node that is already dirty, unless it is a turn or a scale that
// the node below has not yet heard of.
#include "engine/core/Node.h"

#include "engine/core/SceneObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace engine {

void Node::markDirty(bool shape) {
  ++moves_;
  // a turn or a scale reaches the children even when they already wait for a move
  const bool newShape = shape && !shapeDirty_;
  shapeDirty_ = shapeDirty_ || shape;
  if (dirty_ && !newShape) return;
  dirty_ = true;
  for (Node* c : children_) c->markDirty(shape);
}

// The local matrix is built straight from its parts (the rotation's columns scaled, then the
// position), and a parent's matrix is applied as the affine map it is: no 4x4 products. A node
// that only moved, with nothing above it turned or scaled, keeps its columns and its derived
// rotation, axes and scale, and rebuilds only its position.
void Node::update() const {
  if (!dirty_) return;
  if (parent_) {
    const mat4& p = parent_->localToWorld();
    const glm::mat3 pl(p);
    if (shapeDirty_) {
      const glm::mat3& r = localAxes_;
      world_[0] = vec4(pl * (r[0] * localScale_.x), 0);
      world_[1] = vec4(pl * (r[1] * localScale_.y), 0);
      world_[2] = vec4(pl * (r[2] * localScale_.z), 0);
      derived_ = false;
    }
    world_[3] = vec4(pl * localPos_ + vec3(p[3]), 1);
  } else {
    if (shapeDirty_) {
      const glm::mat3& r = localAxes_;
      world_[0] = vec4(r[0] * localScale_.x, 0);
      world_[1] = vec4(r[1] * localScale_.y, 0);
      world_[2] = vec4(r[2] * localScale_.z, 0);
      worldRot_ = localRot_;
      worldAxes_ = r;
      worldScale_ = glm::abs(localScale_);
      derived_ = true;
    }
    world_[3] = vec4(localPos_, 1);
  }
  shapeDirty_ = false;
  dirty_ = false;
}

void Node::derive() const {
  update();
  if (derived_) return;
  worldRot_ = parent_->rotation() * localRot_;
  worldAxes_ = glm::mat3_cast(worldRot_);
  worldScale_ = {glm::length(vec3(world_[0])), glm::length(vec3(world_[1])),
                 glm::length(vec3(world_[2]))};
  derived_ = true;
}

void Node::setLocalPosition(vec3 p) {
  localPos_ = p;
  markDirty(false);
}
void Node::setLocalRotation(quat q) {
  localRot_ = glm::normalize(q);
  localAxes_ = glm::mat3_cast(localRot_);
  markDirty();
}

void Node::advance(float distance) {
  if (parent_) {
    setPosition(position() + forward() * distance);
    return;
  }
  localPos_ = position() + forward() * distance;
  markDirty(false);
}
void Node::setLocalScale(vec3 s) {
  localScale_ = s;
  markDirty();
}

const mat4& Node::localToWorld() const {
  update();
  return world_;
}
mat4 Node::worldToLocal() const { return glm::inverse(localToWorld()); }

vec3 Node::position() const { return vec3(localToWorld()[3]); }
quat Node::rotation() const {
  derive();
  return worldRot_;
}
vec3 Node::lossyScale() const {
  derive();
  return worldScale_;
}

void Node::setPosition(vec3 p) {
  setLocalPosition(parent_ ? vec3(parent_->worldToLocal() * vec4(p, 1)) : p);
}
void Node::setRotation(quat q) {
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}
void Node::setPositionAndRotation(vec3 p, quat q) {
  setPosition(p);
  setRotation(q);
}
namespace {
// the rotation that turns `current` (this node's axis now) onto `target`, before `from`
quat turnAxis(quat from, vec3 current, vec3 target) {
  float len = glm::length(target);
  if (len < 1e-8f) return from;
  return quat(glm::normalize(current), target / len) * from;
}
}  // namespace

void Node::setUp(vec3 u) { setRotation(turnAxis(rotation(), up(), u)); }
void Node::setRight(vec3 r) { setRotation(turnAxis(rotation(), right(), r)); }

vec3 Node::transformPoint(vec3 p) const { return vec3(localToWorld() * vec4(p, 1)); }
vec3 Node::inverseTransformPoint(vec3 p) const { return vec3(worldToLocal() * vec4(p, 1)); }
vec3 Node::transformVector(vec3 v) const { return vec3(localToWorld() * vec4(v, 0)); }
vec3 Node::inverseTransformVector(vec3 v) const { return vec3(worldToLocal() * vec4(v, 0)); }

void Node::translate(vec3 d, Space space) {
  if (space == Space::Self) d = rotation() * d;
  setPosition(position() + d);
}
void Node::rotate(vec3 e, Space space) {
  quat q = eulerToQuat(e);
  if (space == Space::Self)
    setLocalRotation(localRot_ * q);
  else
    setRotation(q * rotation());
}
void Node::rotate(vec3 axis, float degrees, Space space) {
  quat q = angleAxis(degrees, axis);
  if (space == Space::Self)
    setLocalRotation(localRot_ * q);
  else
    setRotation(q * rotation());
}
void Node::rotateAround(vec3 point, vec3 axis, float degrees) {
  quat q = angleAxis(degrees, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}
void Node::lookAt(vec3 target, vec3 up) {
  vec3 d = target - position();
  if (glm::length(d) < 1e-8f) return;
  setRotation(lookRotation(d, up));
}

Node& Node::root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return *n;
}

Node* Node::child(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<size_t>(index)];
}

Node* Node::find(std::string_view path) const {
  const Node* n = this;
  while (!path.empty() && n) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    const Node* next = nullptr;
    for (Node* c : n->children_) {
      if (!c->object().isDestroyed() && c->object().name() == part) {
        next = c;
        break;
      }
    }
    n = next;
  }
  return const_cast<Node*>(n);
}

bool Node::isChildOf(const Node& ancestor) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == &ancestor) return true;
  return false;
}

int Node::siblingIndex() const {
  if (!parent_) return 0;
  auto& s = parent_->children_;
  return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}

void Node::setSiblingIndex(int index) {
  if (!parent_) return;
  auto& s = parent_->children_;
  s.erase(std::find(s.begin(), s.end(), this));
  index = std::clamp(index, 0, static_cast<int>(s.size()));
  s.insert(s.begin() + index, this);
}

void Node::detachChildren() {
  while (!children_.empty()) children_.back()->setParent(nullptr, true);
}

}  // namespace engine
