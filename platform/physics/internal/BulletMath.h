#pragma once
// Conversions between the engine's glm types and Bullet's maths types. Internal to
// platform/physics: only its .cpp files include Bullet.

#include "platform/engine/Math.h"

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

namespace platform::detail {

inline btVector3 ToBullet(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBullet(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBullet(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBullet(const btQuaternion& q) {
    return Quaternion(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBullet(const Vector3& position, const Quaternion& rotation) {
    return btTransform(ToBullet(glm::normalize(rotation)), ToBullet(position));
}

} // namespace platform::detail
