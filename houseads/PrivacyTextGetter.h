// Loads the privacy text and the startup picture for the splash controller,
// which carries this component on its own object.
#pragma once
#include <memory>
#include <string>

#include "adsdk/PrivacyContentLoader.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/object.h"
#include "platform/media/texture.h"

class PrivacyTextGetter : public PrivacyContentLoader {
 public:
  // The decrypted privacy text, once read in this run.
  static inline std::string privacy_Content = "";
  std::string filePath;
  std::string imagePath;
  // Its image shows "UserSplash.jpg".
  eng::Ref<eng::GameObject> G_loadingsplash;
  std::shared_ptr<media::Sprite> tempaddsprite;

  void onloadprivacycontent() override;
};
