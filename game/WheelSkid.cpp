/*
 * Works out hard braking and cornering once for the whole vehicle, then gives each of the four
 * wheels the strongest cause that applies to it. wheels_ remembers between frames where a wheel's
 * strip last ended and how strong it was there, so each new piece continues the one before.
 */
#include "game/WheelSkid.h"

#include <algorithm>
#include <cmath>

#include "game/SkidMarks.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/gameobject.h"
#include "platform/physics/rigidbody.h"

void WheelSkid::Awake() {
  if (!vehicle) vehicle.reset(GetComponent<car::Vehicle>());
}

void WheelSkid::LateUpdate() {
  car::Vehicle* v = vehicle.get();
  eng::Rigidbody* rb = v ? v->rigidbody() : nullptr;
  if (!rb) return;
  const float kmh = v->speedKmh(), speed = std::fabs(kmh) / 3.6f;
  const float pedal = v->input().vertical;
  const bool handbrake = v->input().handbrake;
  const bool brakingHard = std::fabs(kmh) > brakeKmh &&
                           ((pedal > 0.5f && kmh < 0) || (pedal < -0.5f && kmh > 0) || handbrake);
  // Sideways pull of the turn: v^2 / r with r from the steering and the wheelbase.
  const float steer = v->steerAngle() * eng::math::kDeg2Rad;
  // The lower limit of 1 keeps the division below away from zero.
  const float wheelBase = std::max(1.f, v->tuning.wheelBase);
  // At 36 km/h, speed is 10 m/s; with a steering tangent of 0.12 and a wheelbase of 2.5 m this
  // gives 100 * 0.12 / 2.5 = 4.8, just above the default cornerAccel.
  const float cornering = speed * speed * std::fabs(std::tan(steer)) / wheelBase;
  const eng::Transform* body = transform();
  const eng::Vec3 up = body->up(), right = body->right();
  const float radius = v->tuning.wheelRadius, width = v->tuning.wheelWidth * 0.85f;
  for (int i = 0; i < 4; ++i) {
    Track& t = wheels_[i];
    const bool grounded = v->WheelGrounded(i);
    const eng::Vec3 contact = v->WheelPosition(i) - up * radius;
    // The wheel's axle: the body's right, turned by the steering at the front.
    eng::Vec3 axle = i < 2 ? eng::Quat(glm::angleAxis(steer, up)) * right : right;
    const float slip = std::fabs(glm::dot(rb->GetPointVelocity(contact), axle));
    // With the wheels straight the odd ones count as outer, but cornering is then zero as well.
    const bool outer = (steer > 0) == (i % 2 == 0);  // turning right, the left wheels are outside
    float strength = 0;
    if (grounded) {
      // The handbrake marks only with the rear wheels, 2 and 3. Strength grows from 0.6 to 1 at 10
      // m/s, so 5 m/s gives 0.8.
      if (brakingHard && (i >= 2 || !handbrake)) strength = std::max(strength, 0.6f + 0.4f * std::min(1.f, speed / 10.f));
      if (cornering > cornerAccel && outer) strength = std::max(strength, std::min(1.f, cornering / (2 * cornerAccel) + 0.3f));
      if (slip > slideSpeed) strength = std::max(strength, std::min(1.f, slip / (2 * slideSpeed) + 0.3f));
    }
    t.skid = strength > 0;
    if (!t.skid) {
      if (t.open) {  // fade the strip out where the skid ended
        // A wheel in the air ends at its last point, so the distance is zero and no fading piece
        // is drawn.
        eng::Vec3 end = grounded ? contact : t.last;
        if (glm::distance(end, t.last) > 0.05f && glm::distance(end, t.last) < 2.f)
          SkidMarks::Get()->AddStrip(t.last, end, axle, width, t.strength, 0.f);
      }
      t.open = false;
      continue;
    }
    if (!t.open) {
      t.open = true;
      t.last = contact;
      // Starting from zero makes the first piece fade in.
      t.strength = 0;
    }
    const float moved = glm::distance(contact, t.last);
    if (moved >= segment) {
      // A jump of 2 m or more, as when the vehicle is moved elsewhere, draws nothing, yet last
      // still follows so that the next piece starts at the new place.
      if (moved < 2.f) SkidMarks::Get()->AddStrip(t.last, contact, axle, width, t.strength, strength);
      t.last = contact;
      t.strength = strength;
    }
  }
}
