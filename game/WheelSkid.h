// Decides when a vehicle's tyres leave marks: braking hard, cornering hard
// or sliding sideways. Each grounded wheel that skids draws a strip on the
// level's SkidMarks from where it was to where it is.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace car {
class Vehicle;
}

class WheelSkid : public eng::Component {
 public:
  eng::Ref<car::Vehicle> vehicle;  // defaults to the one on this object
  float brakeKmh = 16.f;           // braking above this marks the road
  float cornerAccel = 4.5f;        // sideways acceleration (m/s^2) that marks the road
  float slideSpeed = 1.4f;         // sideways slip of a tyre (m/s) that marks the road
  float segment = 0.3f;            // metres between strip ends

  bool skidding(int wheel) const { return wheel >= 0 && wheel < 4 && wheels_[wheel].skid; }

  void Awake() override;
  void LateUpdate() override;

 private:
  struct Track {
    bool skid = false;
    bool open = false;  // a strip is being drawn
    eng::Vec3 last{0};
    float strength = 0;
  };
  Track wheels_[4];
};
