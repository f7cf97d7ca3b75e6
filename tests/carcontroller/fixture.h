// A fresh engine with a ground plane and default package settings.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "platform/carcontroller/settings.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "tests/support/engine_fixture.h"

class CarTest : public ::testing::Test {
 protected:
  // Process-wide state is reset before the engine is built, and the time scale is put back to 1
  // because a test may have left it at zero.
  void SetUp() override {
    testsupport::ResetProcessState();
    engine = std::make_unique<eng::Engine>();
    eng::Time::setTimeScale(1);
  }
  void TearDown() override {
    // The engine goes first, so its objects are gone before the input and settings they read are
    // reset.
    engine.reset();
    eng::Input::ResetState();
    car::Settings::ResetState();
  }
  // SetUp does not call this; a test that drives a vehicle adds the plane itself.
  eng::GameObject* Ground() {
    eng::GameObject* g = eng::GameObject::Create("Ground");
    g->AddComponent<eng::PlaneCollider>();
    return g;
  }
  std::unique_ptr<eng::Engine> engine;
};
