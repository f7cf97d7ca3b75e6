// Turns the garage's spawn spot and the vehicle on display slowly, and keeps
// the showcase camera at a distance that frames the vehicle (a truck needs
// more room than a hatchback).
#pragma once
#include "platform/engine/component.h"

class MainMenuHandler;

class ShowcaseTurntable : public eng::Component {
 public:
  float degreesPerSecond = 18.f;
  eng::Ref<MainMenuHandler> handler;
  eng::Ref<eng::GameObject> showcaseCamera;  // optional
  eng::Vec3 lookAt{0, 0.9f, 0};
  eng::Vec3 viewDirection{0.62f, 0.26f, 1.f};  // from the vehicle towards the camera
  float minDistance = 8.f;
  // The camera looks this fraction of its distance to the right of the
  // vehicle, so the vehicle stands left of the stats panel.
  float sideShift = 0.16f;
  // The framing is made for this screen shape; a narrower window widens the
  // camera's view so the vehicle keeps its room beside the panels.
  float referenceAspect = 16.f / 9.f;

  void Update() override;
  // Camera distance for a vehicle of this size.
  float DistanceFor(eng::Vec3 size) const;

 private:
  float distance_ = 0;
  float baseFieldOfView_ = 0;
};
