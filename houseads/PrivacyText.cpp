// The privacy text: a web request on the phone, a direct read elsewhere.
#include "houseads/PrivacyText.h"

#include "adsdk/AGameUtils.h"
#include "adsdk/AdsGuard.h"
#include "adsdk/StartupAssets.h"
#include "adsdk/StringCipher.h"
#include "platform/engine/application.h"
#include "platform/engine/localfile.h"
#include "platform/engine/log.h"
#include "platform/net/webrequest.h"

namespace houseads {

// Builds the text's address and reads it in a coroutine, by web request on Android or straight
// from disk elsewhere; both routes end in one shared decryption step.
std::string PrivacyTextPath() {
  return startup_assets::StreamingPath(startup_assets::StoredGameId(), "UserContent.txt");
}

// The path is taken by value because the coroutine can outlive the caller's string across its
// waits.
eng::Routine ReadPrivacyText(std::string path, std::function<void(const std::string&)> done) {
  std::string cipherText;
  if (eng::Application::isAndroid()) {
    auto www = eng::WebRequest::GetLocal(path);
    while (!www->isDone()) co_await eng::NextFrame{};
    if (www->isNetworkError() || www->isHttpError()) {
      eng::Log::Info("filenotfound");
      co_return;
    }
    cipherText = www->text();
  } else {
    if (!eng::ReadLocalFile(path, &cipherText)) {
      eng::Log::Info("filenotfound");
      co_return;
    }
  }
  // Decryption comes before the callback, so a failure there leaves the receiver's old text
  // untouched. An empty callback is allowed.
  adsdk::AdsGuard([&] {
    std::string plain = StringCipher::Decrypt(cipherText, AGameUtils::Cipher_Passwords);
    if (done) done(plain);
  });
}

}  // namespace houseads
