// The startup copy of the privacy text, and the startup picture off the phone.
#include "houseads/PrivacyTextGetter.h"

#include "adsdk/StartupAssets.h"
#include "houseads/PrivacyText.h"
#include "platform/engine/application.h"

// Starts up to two independent coroutines, one filling the shared privacy text and one, off
// Android, putting the startup picture into its object and keeping the sprite.
void PrivacyTextGetter::onloadprivacycontent() {
  filePath = houseads::PrivacyTextPath();
  imagePath = startup_assets::StreamingAddress(startup_assets::StoredGameId(), "UserSplash.jpg");
  StartCoroutine(houseads::ReadPrivacyText(filePath, [](const std::string& text) { privacy_Content = text; }),
                 "ReadPrivacyText");
  if (eng::Application::isAndroid()) return;
  // The picture may arrive after this component is destroyed; the Ref then reads null and the
  // sprite is not stored.
  eng::Ref<PrivacyTextGetter> self(this);
  StartCoroutine(startup_assets::LoadPictureInto(imagePath, G_loadingsplash,
                                                 [self](std::shared_ptr<media::Sprite> sprite) {
                                                   if (PrivacyTextGetter* p = self.get()) p->tempaddsprite = sprite;
                                                 }),
                 "LoadUserSplash");
}
