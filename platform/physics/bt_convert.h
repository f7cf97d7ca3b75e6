// Conversions between the engine's glm types and Bullet's.
#pragma once
#include <LinearMath/btTransform.h>

#include "platform/engine/math.h"

namespace eng::bt {

inline btVector3 V(const Vec3& v) { return btVector3(v.x, v.y, v.z); }
inline Vec3 V(const btVector3& v) { return Vec3(float(v.x()), float(v.y()), float(v.z())); }
inline btQuaternion Q(const Quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline Quat Q(const btQuaternion& q) { return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
inline btTransform T(const Vec3& p, const Quat& q) { return btTransform(Q(glm::normalize(q)), V(p)); }

}  // namespace eng::bt
