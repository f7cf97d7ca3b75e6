// The look of a parking target: its outline and floor amber while it waits
// for the vehicle, green while the vehicle is inside it holding still, and
// a success burst when the hold completes there.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

class Parker;
namespace render {
class Material;
class MeshRenderer;
}  // namespace render

class TargetBayLook : public eng::Component {
 public:
  std::vector<eng::Ref<render::MeshRenderer>> outline;  // painted amber or green
  eng::Ref<render::MeshRenderer> floor;                 // the tinted bay floor
  float width = 2.6f;                                   // of the bay, for the burst

  // The materials both states use (shared by every target).
  static std::shared_ptr<render::Material> Waiting();
  static std::shared_ptr<render::Material> Inside();
  static std::shared_ptr<render::Material> WaitingFloor();
  static std::shared_ptr<render::Material> InsideFloor();

  bool vehicleInside() const { return inside_; }
  bool done() const { return done_; }

  void OnEnable() override;
  void Update() override;
  // The objective hides its target the moment the hold completes.
  void OnDisable() override;

 private:
  Parker* PlayerParker();
  void Show(bool inside);
  void Complete();
  eng::Ref<Parker> parker_;
  bool inside_ = false, done_ = false, shown_ = false, shownInside_ = false;
};
