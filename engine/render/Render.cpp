// Registration of the render room's components, and the fly camera.
#include "engine/render/Render.h"

#include "engine/core/World.h"
#include "engine/reflect/TypeOf.h"
#include "engine/render/Camera.h"
#include "engine/render/FlyCamera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SwarmRenderer.h"

#include <algorithm>

namespace engine {

// Registers the room's components and settings records for reflection, and steers the fly camera.
// onCreate reads the starting angles from the node; from then on fly keeps yaw_ and pitch_ itself
// and rebuilds the rotation from them.
void registerRenderTypes() {
  registerType<Camera>();
  registerType<Renderer>();
  registerType<MeshFilter>();
  registerType<MeshRenderer>();
  registerType<LineRenderer>();
  registerType<Light>();
  registerType<ParticleBurst>();
  registerType<ParticleMain>();
  registerType<ParticleEmission>();
  registerType<ParticleShape>();
  registerType<ParticleSystem>();
  registerType<SwarmRenderer>();
  registerType<FlyCamera>();
}

void FlyCamera::describe(Describe<FlyCamera>& d) {
  d.field("moveSpeed", &FlyCamera::moveSpeed).field("lookSpeed", &FlyCamera::lookSpeed);
}

void FlyCamera::onCreate() {
  if (auto* c = getComponent<Camera>()) c->kind = CameraKind::SceneView;
  vec3 e = node().eulerAngles();
  yaw_ = e.y;
  // An angle of 350 becomes -10; left as it was, the clamp in fly would throw it to 89.
  pitch_ = e.x > 180 ? e.x - 360 : e.x;
}

void FlyCamera::fly(vec3 move, vec2 look, float dt) {
  yaw_ += look.x * lookSpeed * dt;
  // Stopping short of 90 degrees keeps the view from tipping over the vertical.
  pitch_ = std::clamp(pitch_ - look.y * lookSpeed * dt, -89.f, 89.f);
  node().setRotation(eulerToQuat({pitch_, yaw_, 0}));
  Node& n = node();
  // The axes are read after the rotation is set, so movement follows the new view.
  n.setPosition(n.position() +
                (n.right() * move.x + n.up() * move.y + n.forward() * move.z) * moveSpeed * dt);
}

}  // namespace engine
