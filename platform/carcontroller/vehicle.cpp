// The vehicle on Bullet's raycast vehicle, stepped with the physics world.
#include "platform/carcontroller/vehicle.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>

#include "platform/carcontroller/input.h"
#include "platform/carcontroller/scene_manager.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/physics/bt_convert.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

namespace car {

using eng::Vec3;
namespace bt = eng::bt;

namespace {
std::vector<Vehicle*>& Registry() {
  static std::vector<Vehicle*> v;
  return v;
}
constexpr float kGravity = 9.81f;
}  // namespace

struct Vehicle::Action : btActionInterface {
  Vehicle* v = nullptr;
  void updateAction(btCollisionWorld*, btScalar dt) override { v->Step(float(dt)); }
  void debugDraw(btIDebugDraw*) override {}
};

struct Vehicle::Raycaster : btVehicleRaycaster {
  Vehicle* v = nullptr;
  void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& res) override {
    auto* w = eng::PhysicsWorld::Get();
    if (!w) return nullptr;
    btVector3 p, n;
    float f = 1;
    const btCollisionObject* o = w->CastSolidRay(from, to, v->gameObject()->layer(),
                                                 static_cast<const btCollisionObject*>(v->chassis_), p, n, f);
    if (!o) return nullptr;
    res.m_hitPointInWorld = p;
    res.m_hitNormalInWorld = n;
    res.m_distFraction = f;
    return const_cast<btCollisionObject*>(o);
  }
};

Vehicle::Vehicle() = default;
Vehicle::Vehicle(const VehicleTuning& t) : tuning(t) {}

Vehicle::~Vehicle() {
  DropVehicle();
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

const std::vector<Vehicle*>& Vehicle::All() { return Registry(); }

void Vehicle::SetInput(float vertical, float steer, bool handbrake) {
  input_.vertical = std::clamp(vertical, -1.f, 1.f);
  input_.steer = std::clamp(steer, -1.f, 1.f);
  input_.handbrake = handbrake;
}

void Vehicle::Awake() {
  Registry().push_back(this);
  ApplyTuning();
  if (auto* m = VehicleSceneManager::Instance()) m->RegisterVehicle(this);
}

void Vehicle::ApplyTuning() {
  eng::GameObject* go = gameObject();
  eng::Rigidbody* rb = go->GetComponent<eng::Rigidbody>();
  if (!rb) rb = go->AddComponent<eng::Rigidbody>();
  rb->setType(eng::Rigidbody::Type::Dynamic);
  rb->setMass(tuning.mass);
  rb->setCenterOfMass(tuning.centerOfMass);
  rb->setAngularDrag(0.1f);
  rb->setInterpolate(true);
  rb_.reset(rb);
  bool hasSolid = false;
  for (auto* c : go->GetComponentsInChildren<eng::Collider>(true))
    if (!c->isTrigger() && c->gameObject()->GetComponentInParent<eng::Rigidbody>() == rb) hasSolid = true;
  if (!hasSolid) {
    auto* box = go->AddComponent<eng::BoxCollider>();
    box->setSize(tuning.bodySize);
    box->setCenter({0, tuning.groundClearance + tuning.bodySize.y * 0.5f, 0});
    box->setFriction(0.3f);
  } else if (auto* box = go->GetComponent<eng::BoxCollider>()) {
    // Our own body box follows the tuning; authored colliders stay as they are.
    if (!box->isTrigger()) {
      box->setSize(tuning.bodySize);
      box->setCenter({0, tuning.groundClearance + tuning.bodySize.y * 0.5f, 0});
    }
  }
  DropVehicle();
  if (isActiveAndEnabled()) EnsureVehicle();
}

void Vehicle::OnEnable() { EnsureVehicle(); }
void Vehicle::Start() { EnsureVehicle(); }

void Vehicle::OnDisable() {
  if (actionAdded_)
    if (auto* w = eng::PhysicsWorld::Get()) w->RemoveAction(action_.get());
  actionAdded_ = false;
}

void Vehicle::OnDestroy() {
  DropVehicle();
  if (auto* m = VehicleSceneManager::Instance()) m->DeRegisterVehicle(this);
}

void Vehicle::DropVehicle() {
  if (actionAdded_)
    if (auto* w = eng::PhysicsWorld::Get()) w->RemoveAction(action_.get());
  actionAdded_ = false;
  rv_.reset();
  action_.reset();
  raycaster_.reset();
  chassis_ = nullptr;
  wheelsPlacedAt_ = 0;
}

bool Vehicle::EnsureVehicle() {
  eng::Rigidbody* rb = rb_.get();
  auto* w = eng::PhysicsWorld::Get();
  if (!rb || !w) {
    DropVehicle();
    return false;
  }
  btRigidBody* body = rb->bulletBody();
  if (!body) return false;
  if (rv_ && chassis_ != body) DropVehicle();
  if (!rv_) {
    raycaster_ = std::make_unique<Raycaster>();
    raycaster_->v = this;
    chassis_ = body;
    btRaycastVehicle::btVehicleTuning bt;
    const float k = tuning.suspensionStiffness;
    bt.m_suspensionStiffness = k;
    bt.m_suspensionCompression = tuning.dampingCompression * 2.f * std::sqrt(k);
    bt.m_suspensionDamping = tuning.dampingRelaxation * 2.f * std::sqrt(k);
    bt.m_maxSuspensionTravelCm = tuning.maxSuspensionTravel * 100.f;
    bt.m_frictionSlip = tuning.frictionSlip;
    bt.m_maxSuspensionForce = tuning.mass * kGravity * 4.f;
    rv_ = std::make_unique<btRaycastVehicle>(bt, body, raycaster_.get());
    rv_->setCoordinateSystem(0, 1, 2);
    // Wheels rest with their bottoms on the ground when the springs carry the weight.
    const float sag = kGravity / (4.f * k);
    const float y = tuning.wheelRadius + std::max(0.05f, tuning.suspensionRestLength - sag);
    const float hx = tuning.track * 0.5f, hz = tuning.wheelBase * 0.5f;
    const Vec3 com = tuning.centerOfMass;
    const Vec3 pts[4] = {{-hx, y, hz + tuning.frontOffset},
                         {hx, y, hz + tuning.frontOffset},
                         {-hx, y, -hz + tuning.frontOffset},
                         {hx, y, -hz + tuning.frontOffset}};
    for (int i = 0; i < 4; ++i) {
      btWheelInfo& wi = rv_->addWheel(bt::V(pts[i] - com), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                      tuning.suspensionRestLength, tuning.wheelRadius, bt, i < 2);
      wi.m_rollInfluence = tuning.rollInfluence;
    }
    // Resting on its springs the chassis ends every step with the gravity of
    // the next one already cancelled (g * dt upwards), so sleep sits above that.
    body->setSleepingThresholds(0.3f, 0.1f);
    body->setFriction(0.3f);
    action_ = std::make_unique<Action>();
    action_->v = this;
    rv_->resetSuspension();
    for (int i = 0; i < 4; ++i) rv_->updateWheelTransform(i, false);
  }
  if (!actionAdded_ && isActiveAndEnabled()) {
    w->AddAction(rb, action_.get());
    actionAdded_ = true;
  }
  return true;
}

float Vehicle::speed() const {
  eng::Rigidbody* rb = rb_.get();
  if (!rb) return 0;
  return glm::dot(rb->velocity(), transform()->forward());
}

float Vehicle::speedKmh() const { return speed() * 3.6f; }

bool Vehicle::WheelGrounded(int i) const {
  if (!rv_ || i < 0 || i >= rv_->getNumWheels()) return false;
  return rv_->getWheelInfo(i).m_raycastInfo.m_isInContact;
}

Vec3 Vehicle::WheelPosition(int i) const {
  if (!rv_ || i < 0 || i >= rv_->getNumWheels()) return transform()->position();
  return bt::V(rv_->getWheelInfo(i).m_worldTransform.getOrigin());
}

void Vehicle::Stop() {
  if (eng::Rigidbody* rb = rb_.get()) {
    rb->setVelocity({0, 0, 0});
    rb->setAngularVelocity({0, 0, 0});
  }
  input_ = {};
  steerDeg_ = 0;
}

void Vehicle::Update() {
  if (rv_ && !rb_) DropVehicle();  // the body was removed under us
  if (!rv_) EnsureVehicle();
  if (externalInput) return;
  if (!canControl) {
    input_ = {};
    return;
  }
  DriveInput in = DriverInput::Read();
  // A key or button pressed eases in; releasing is at once; analog pedals
  // (a controller's stick) are taken as they are. Braking (the pedal
  // against the motion) bites at once too.
  const float prev = input_.vertical;
  const bool braking = in.vertical * speedKmh() < 0 && std::fabs(speedKmh()) > 1.f;
  if (in.digitalPedal && !braking) {
    const float rise = tuning.pedalRise * eng::Time::deltaTime();
    if (in.vertical * prev > 0 && std::fabs(in.vertical) > std::fabs(prev))
      in.vertical = eng::math::MoveTowards(prev, in.vertical, rise);
    else if (in.vertical * prev <= 0)
      in.vertical = std::copysign(std::min(std::fabs(in.vertical), rise), in.vertical);
  }
  // Keys and arrow buttons steer progressively: held, the lock grows;
  // let go or turned the other way, it comes back to the centre first.
  const float prevSteer = input_.steer;
  if (in.digitalSteer) {
    const float dt = eng::Time::deltaTime();
    if (in.steer * prevSteer < 0)
      in.steer = eng::math::MoveTowards(prevSteer, 0.f, tuning.keySteerCentre * dt);
    else if (std::fabs(in.steer) > std::fabs(prevSteer))
      in.steer = eng::math::MoveTowards(prevSteer, in.steer, tuning.keySteerRise * dt);
  } else if (input_.digitalSteer && in.steer == 0) {
    in.steer = eng::math::MoveTowards(prevSteer, 0.f, tuning.keySteerCentre * eng::Time::deltaTime());
    in.digitalSteer = in.steer != 0;
  }
  input_ = in;
}

void Vehicle::Step(float dt) {
  auto* body = static_cast<btRigidBody*>(chassis_);
  if (!rv_ || !body || dt <= 0) return;
  const float v = input_.vertical;
  const bool anyInput = std::fabs(v) > 0.01f || std::fabs(input_.steer) > 0.01f || input_.handbrake;
  if (!body->isActive()) {
    if (!anyInput) return;  // asleep at rest: nothing to do until asked
    body->activate(true);
  }
  const btVector3 fwd = body->getWorldTransform().getBasis().getColumn(2);
  const float spd = float(body->getLinearVelocity().dot(fwd));
  const float kmh = spd * 3.6f;

  // Pedals and gear.
  float throttle = 0, brake = 0;
  if (v > 0.01f) {
    if (kmh < -1.f)
      brake = v;
    else {
      gear_ = Gear::Drive;
      throttle = v;
    }
  } else if (v < -0.01f) {
    if (kmh > 1.f)
      brake = -v;
    else {
      gear_ = Gear::Reverse;
      throttle = -v;
    }
  }
  float force = 0;
  bool overrun = false;  // rolling faster than the pedal asks: the engine brakes
  if (throttle > 0) {
    const bool rev = gear_ == Gear::Reverse;
    // The pedal asks for a speed; the engine pulls until close to it.
    const float want = tuning.AskedSpeedKmh(throttle, rev);
    const float along = rev ? -kmh : kmh;
    const float taper = std::clamp((want - along) / std::max(1.f, want * 0.1f), 0.f, 1.f);
    const float strength = std::min(1.f, throttle / std::max(0.05f, tuning.creepPedal));
    force = strength * (rev ? -tuning.reverseForce : tuning.engineForce) * taper;
    overrun = along > want + 1.f;
  }
  lastEngineForce_ = force;

  // Held still at walking pace with no drive asked: the parking brake.
  holding_ = throttle <= 0.01f && std::fabs(kmh) < tuning.holdSpeedKmh;
  const float perWheelBrake = brake * tuning.brakeForce * 0.25f;
  const float coast = ((throttle <= 0.01f || overrun) && brake <= 0.01f) ? tuning.coastDrag * 0.25f : 0.f;
  const float holdImpulse = tuning.mass * 0.5f;  // ample to cancel any creep in one step
  const int driven0 = tuning.rearWheelDrive ? 2 : 0;
  for (int i = 0; i < 4; ++i) {
    const bool driven = i >= driven0 && i < driven0 + 2;
    const bool rear = i >= 2;
    float wheelForce = driven ? force * 0.5f : 0.f;
    float brakeImpulse = (perWheelBrake + coast) * dt;
    if (holding_) brakeImpulse = std::max(brakeImpulse, holdImpulse);
    if (input_.handbrake && rear) {
      wheelForce = 0;
      brakeImpulse = std::max(brakeImpulse, tuning.handbrakeForce * 0.5f * dt);
    }
    rv_->applyEngineForce(wheelForce, i);
    rv_->setBrake(wheelForce != 0 ? 0.f : brakeImpulse, i);
  }

  // Steering: full lock up to creep speed, then the asked angle narrows
  // with speed; the wheel turns at a rate.
  const float narrowFrom = std::min(tuning.creepSpeedKmh, tuning.highSpeedKmh - 1.f);
  const float t = std::clamp((std::fabs(kmh) - narrowFrom) / std::max(1.f, tuning.highSpeedKmh - narrowFrom), 0.f, 1.f);
  const float maxAngle = tuning.maxSteerAngle + (tuning.highSpeedSteerAngle - tuning.maxSteerAngle) * t;
  const float target = input_.steer * maxAngle;
  const bool returning = std::fabs(input_.steer) < 0.01f;
  steerDeg_ = eng::math::MoveTowards(steerDeg_, target,
                                     (returning ? tuning.steerReturnSpeed : tuning.steerSpeed) * dt);
  // Bullet turns the wheel about +Y: a positive angle swings the nose towards +X (right).
  const float rad = steerDeg_ * eng::math::kDeg2Rad;
  rv_->setSteeringValue(rad, 0);
  rv_->setSteeringValue(rad, 1);

  rv_->updateVehicle(dt);

  if (holding_ && !anyInput) {
    // Settled: let the last creep of the springs die out instead of sliding.
    btVector3 lv = body->getLinearVelocity();
    const btVector3 up = body->getWorldTransform().getBasis().getColumn(1);
    btVector3 vertical = up * lv.dot(up);
    body->setLinearVelocity(vertical + (lv - vertical) * 0.5f);
    btVector3 av = body->getAngularVelocity();
    body->setAngularVelocity(up * av.dot(up) * 0.5f + (av - up * av.dot(up)));
  }
}

void Vehicle::PlaceWheelVisuals() {
  if (!rv_ || !chassis_) return;
  // Asleep and not moved since the wheels were last placed: they still are.
  if (!static_cast<btRigidBody*>(chassis_)->isActive() && wheelsPlacedAt_ == transform()->version()) return;
  // Wheels sit on the body as it is shown (which may trail the simulation
  // by part of a step), not on the simulated chassis.
  const btTransform chassisInv = static_cast<btRigidBody*>(chassis_)->getWorldTransform().inverse();
  const btTransform shown = bt::T(transform()->TransformPoint(rb_ ? rb_->centerOfMass() : Vec3(0)),
                                  transform()->rotation());
  for (int i = 0; i < 4 && i < rv_->getNumWheels(); ++i) {
    eng::GameObject* g = wheelVisuals[i].get();
    if (!g) continue;
    // Recomputing the pose clears the contact flag; the last ray cast's stays.
    const bool contact = rv_->getWheelInfo(i).m_raycastInfo.m_isInContact;
    rv_->updateWheelTransform(i, false);
    rv_->getWheelInfo(i).m_raycastInfo.m_isInContact = contact;
    // The wheel's basis is the chassis's, turned by the steering and the roll.
    const btTransform t = shown * (chassisInv * rv_->getWheelInfo(i).m_worldTransform);
    g->transform()->setPosition(bt::V(t.getOrigin()));
    g->transform()->setRotation(bt::Q(t.getRotation()));
  }
  wheelsPlacedAt_ = transform()->version();
}

void Vehicle::LateUpdate() {
  if (rv_ && !rb_) DropVehicle();
  PlaceWheelVisuals();
}

}  // namespace car
