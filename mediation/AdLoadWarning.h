// The "Loading ad..." panel and the entry point of every interstitial request
// from the screens. The panel is made from the "AdLoading" template on first
// use (and again once the last one has gone with its scene) and hides itself
// a moment later.
#pragma once
#include "mediation/AdType.h"
#include "platform/engine/component.h"

class AdLoadWarning : public eng::Component {
 public:
  // The template's name among the game's resources.
  static constexpr const char* kTemplate = "AdLoading";

  // The live panel, created when there is none; throws when the template is
  // not registered.
  static AdLoadWarning& Instance();

  AdType LoadType = AdType::SELECTION;
  // Seconds of real time the panel stays up after a request.
  float hideAfterSeconds = 1.5f;

  void CallAdWarning(AdType type);
  void LoadIT();

  void OnEnable() override;
  void Update() override;
  // Moves the notice's card to the first of the middle, the top and the
  // bottom of the screen where it covers none of the buttons on show.
  void KeepClearOfButtons();

  // Builds the template's content into `root`.
  static void BuildTemplate(eng::GameObject* root);

 private:
  static inline eng::Ref<AdLoadWarning> live_;
  double shownAt_ = 0;
};
