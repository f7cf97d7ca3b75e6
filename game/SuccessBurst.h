// A short burst of confetti and a widening ring over a bay when its hold
// completes. It plays in real time, so it runs on while the level's end
// freezes the game, and removes itself when done.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace render {
class Material;
}

class SuccessBurst : public eng::Component {
 public:
  float lifetime = 1.6f;  // seconds

  // Starts a burst at a point on the ground (an object "SuccessBurst" at the root).
  static SuccessBurst* Play(eng::Vec3 at, float bayWidth = 2.6f);
  bool finished() const { return age_ >= lifetime; }

  void Update() override;

 private:
  struct Piece {
    eng::Ref<eng::GameObject> go;
    eng::Vec3 velocity{0}, spin{0};
  };
  void Build(float bayWidth);
  std::vector<Piece> pieces_;
  eng::Ref<eng::GameObject> ring_;
  std::shared_ptr<render::Material> ringMaterial_;
  float age_ = 0, ringRadius_ = 1.3f;
};
