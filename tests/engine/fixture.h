// A fresh engine per test with an empty scene to build into.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "tests/support/engine_fixture.h"

// Records lifecycle calls into a shared journal as "name:Call".
struct Journal {
  std::vector<std::string> lines;
  bool has(const std::string& s) const {
    for (auto& l : lines)
      if (l == s) return true;
    return false;
  }
  // Gives the first match, or -1 when the line is absent. Since -1 sorts before every real
  // position, an order check with EXPECT_LT doesn't prove by itself that the earlier call
  // happened.
  int index(const std::string& s) const {
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i] == s) return int(i);
    return -1;
  }
};

class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Runs before the engine is made, so the new engine starts from reset process-wide state.
    testsupport::ResetProcessState();
    engine = std::make_unique<eng::Engine>();
  }
  // Destroys the engine while the journal is still alive, since the recorders' last OnDisable and
  // OnDestroy calls may write to it.
  void TearDown() override { engine.reset(); }
  Journal j;  // outlives the engine: recorders write into it until teardown
  std::unique_ptr<eng::Engine> engine;
};

struct Recorder : eng::Component {
  // Not owned. The journal must outlive the component, which the member order in EngineTest sees
  // to.
  Journal* j;
  std::string id;
  Recorder(Journal* journal, std::string n) : j(journal), id(std::move(n)) {}
  void Awake() override { j->lines.push_back(id + ":Awake"); }
  void OnEnable() override { j->lines.push_back(id + ":OnEnable"); }
  void Start() override { j->lines.push_back(id + ":Start"); }
  void Update() override { j->lines.push_back(id + ":Update"); }
  void LateUpdate() override { j->lines.push_back(id + ":LateUpdate"); }
  void OnDisable() override { j->lines.push_back(id + ":OnDisable"); }
  void OnDestroy() override { j->lines.push_back(id + ":OnDestroy"); }
  // One callback gives two different journal lines, depending on the flag.
  void OnApplicationPause(bool paused) override { j->lines.push_back(id + (paused ? ":Pause" : ":Resume")); }
};
