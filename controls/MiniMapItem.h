// Something shown on the mini-map: places a marker (a copy of its template,
// or its own object) in the map's layer and keeps it on its target.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/resources.h"

class MiniMapItem : public eng::Component {
 public:
  bool IsPlayer = false;
  bool FollowThisTranform = false;
  eng::Template RepresentativeTemplate;
  bool FollowRotation = false;
  eng::Vec3 AngleOffset{0, 0, 0};
  bool FollowPosition = false;

  // The object the marker represents (its transform).
  eng::Ref<eng::GameObject> Target;
  // The marker in use (runtime).
  eng::Ref<eng::GameObject> RepresentativeInst;

  void Awake() override;
  void Update() override;
  void OnDisable() override;

 private:
  bool created_ = false;
};
