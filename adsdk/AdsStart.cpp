// The ad SDK's demonstration screen.
#include "adsdk/AdsStart.h"

#include "adsdk/AGameUtils.h"
#include "adsdk/AdsGuard.h"
#include "adsdk/QuorvaneAds.h"
#include "build_settings.h"
#include "platform/analytics/facebook.h"
#include "platform/analytics/flurry.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/movie/movie_player.h"

namespace {

// Letters, digits and -._~ as they are; everything else as %XX.
std::string EscapeQueryValue(const std::string& s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type matters: a byte above 127 held in a signed char would give a negative index
  // into hex. A space (0x20) becomes "%20", and the UTF-8 bytes C3 A9 become "%C3%A9".
  for (unsigned char c : s) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += char(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

}  // namespace

void AdsStart::Start() {
  // The steps share one guard, so an exception from either analytics call skips the banner and the
  // text as well.
  adsdk::AdsGuard([&] {
    if (analytics::FacebookSdk::IsInitialized()) analytics::FacebookSdk::LogAppEvent("Level-1", 1.0f);
    analytics::Flurry::Instance().LogEvent("Level Fail");
    if (banner) banner->hidebanner();
    Show(AGameUtils::PRODUCT_NAME);
  });
}

void AdsStart::Show(const std::string& text) {
  if (maintext) maintext->text = text;
}

void AdsStart::showmovie() {
  movie::Player().PlayFullScreenMovie(kMovie, eng::Color::Black(), movie::FullScreenMovieControlMode::CancelOnInput);
}

void AdsStart::levelload() {
  eng::Scene* s = eng::SceneManager::GetActiveScene();
  // With no active scene this gives -1 + 1 = 0, the first scene of the build; from build index 2
  // it gives 3. The Exists test below stops the step past the last scene.
  int next = (s ? s->buildIndex() : -1) + 1;
  if (!eng::SceneManager::Exists(next)) {
    eng::Log::Warning("AdsStart: no scene at build index " + std::to_string(next));
    return;
  }
  eng::SceneManager::LoadScene(next);
}

void AdsStart::printpackages() {
  // The result may be null, which is shown and logged like an empty text.
  AdText url = QuorvaneAds::getaddsurlpackage();
  eng::Log::Info("print" + url.value_or(""));
  Show(url.value_or(""));
  // On the phone the list holds no package (the house ads use another one).
  if (!url || url->empty()) return;
  eng::Application::OpenURL(AppPageUrl(GetProductName(*url)));
}

void AdsStart::get_bundleindetifier() { Show(AGameUtils::PACKAGE_NAME); }

void AdsStart::get_domainname() {
  Show(AGameUtils::MORE_APPS_DN);
  eng::Application::OpenURL(DeveloperPageUrl(AGameUtils::MORE_APPS_DN));
}

void AdsStart::get_siteurl() { Show(QuorvaneAds::UR); }

// With "a/b/game.v2.apk" the last part is "game.v2.apk", its last dot sits at 7, the log reads
// "lastpart-8getstringlenth11" and the result is "game.v2". A plain package id such as "com.a.b"
// has no slash and passes through whole.
std::string AdsStart::GetProductName(const std::string& getstringname) {
  if (getstringname.find('/') == std::string::npos || getstringname.find('.') == std::string::npos)
    return getstringname;
  std::string last = getstringname.substr(getstringname.rfind('/') + 1);
  // The dot that passed the first test may stand before the last slash: "a.b/c" leaves "c", which
  // has none, so 0 is logged and "c" is returned.
  size_t dot = last.rfind('.');
  eng::Log::Info("lastpart-" + std::to_string(dot == std::string::npos ? 0 : dot + 1) + "getstringlenth" +
                 std::to_string(last.size()));
  return dot == std::string::npos ? last : last.substr(0, dot);
}

std::string AdsStart::AppPageUrl(const std::string& packageId) {
  return build_settings::kStoreWebAppPrefix + EscapeQueryValue(packageId);
}

std::string AdsStart::DeveloperPageUrl(const std::string& developer) {
  return build_settings::kStoreWebDeveloperPrefix + EscapeQueryValue(developer);
}
