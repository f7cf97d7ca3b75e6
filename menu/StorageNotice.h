// A strip under the menu's top bar that tells the player when progress is
// not reaching the device's storage: read-only storage (nothing this session
// earns is kept) or a full disk (it is kept in memory and written once space
// is freed). Hidden while everything is saved.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"

class StorageNotice : public eng::Component {
 public:
  static constexpr const char* kReadOnlyText = "STORAGE IS READ-ONLY: PROGRESS IS NOT BEING SAVED";
  static constexpr const char* kPendingText = "STORAGE FULL: PROGRESS WILL BE SAVED WHEN SPACE IS FREED";

  eng::Ref<eng::GameObject> box;
  eng::Ref<ui::Text> label;
  // How often the store is asked, in real seconds.
  float interval = 0.5f;

  void Start() override;
  void Update() override;

 private:
  void Refresh();
  float untilNext_ = 0;
};
