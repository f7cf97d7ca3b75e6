// The mini-map's view (its camera rig): follows a target from above, north up
// or turned with the target.
#pragma once
#include "platform/engine/component.h"

class MiniMapBehavior : public eng::Component {
 public:
  bool FollowTargetPosition = true;
  bool FollowTargetRotation = false;
  // What the map follows (its transform).
  eng::Ref<eng::GameObject> Target;
  void AssignTarget(eng::Transform* target_);

  // The last created map view.
  static MiniMapBehavior* instance();

  void Awake() override;
  void Update() override;

 private:
  static inline eng::Ref<MiniMapBehavior> instance_;
};
