// The splash screen's dialogs for the startup controller: the "New Game
// Available" dialog for a promoted game, and the house full-screen picture
// over the startup screen. Reached through `PopupView_ins`.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

class PopupView : public eng::Component {
 public:
  static inline eng::Ref<PopupView> PopupView_ins;

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OnDialogPopUp();
  void HomeAd();
  void FullScreenAd();
  void cross();
  void crossShow();
  void OnImageClick();
  void OnCrossClick();
  void OnRatePopUp() {}
  void OnMessagePopUp() {}
  void OnRateUSPopupComplete(int) {}
  void OnMessagePopupComplete(int) {}

  void OnDialogPopupComplete(int state);

 private:
  int subscription_ = 0;
};
