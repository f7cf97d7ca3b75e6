// Puts the privacy text on text labels; its buttons hide the banner while the
// privacy panel is open and ask for it again when it closes.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"

class Privacy_PolicyUIText : public eng::Component {
 public:
  std::vector<eng::Ref<ui::Text>> privacyUI;
  std::string filePath;
  // The decrypted privacy text, once read in this run.
  static inline std::string result = "";
  // The text has been asked for in this run.
  static inline bool check = false;

  void Start() override;

  void OnPrivacyClick();
  void PrivacyEnd();

 private:
  void Fill();
};
