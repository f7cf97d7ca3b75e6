// Tyre marks left on the ground: one mesh for the whole level, a ring of
// strips where the oldest give way to new ones, drawn as dark paint just
// above the asphalt. Wheels add to it through WheelSkid.
#pragma once
#include <memory>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace render {
class Mesh;
class Material;
}  // namespace render

class SkidMarks : public eng::Component {
 public:
  static constexpr int kCapacity = 768;  // strips kept before the oldest go

  // The level's marks (made on first use, under an object "SkidMarks").
  static SkidMarks* Get();

  // One strip from a to b, `width` wide across `across` (unit, on the
  // ground), with the strength of the mark at each end (0..1).
  void AddStrip(eng::Vec3 a, eng::Vec3 b, eng::Vec3 across, float width, float strengthA, float strengthB);
  int strips() const { return count_; }

  void Awake() override;

 private:
  std::shared_ptr<render::Mesh> mesh_;
  std::shared_ptr<render::Material> material_;
  int next_ = 0, count_ = 0;
};
