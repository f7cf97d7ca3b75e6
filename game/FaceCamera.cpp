/*
 * Yaw comes from the negated horizontal offset: a camera 5 units towards -z gives atan2(0, 5), no
 * turn. With no main camera, or one straight overhead, the rotation stays.
 */
#include "game/FaceCamera.h"

#include <cmath>

#include "platform/engine/gameobject.h"
#include "platform/engine/math.h"
#include "platform/render/components.h"

void FaceCamera::LateUpdate() {
  render::Camera* cam = render::Camera::main();
  if (!cam) return;
  eng::Vec3 d = cam->transform()->position() - transform()->position();
  if (d.x * d.x + d.z * d.z < 1e-6f) return;
  transform()->setEulerAngles({0, std::atan2(-d.x, -d.z) * eng::math::kRad2Deg, 0});
}
