// The delayed interstitial request and the big-banner hide.
#include "mediation/AdCallingHelper.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "mediation/AdsMainManagerController.h"
#include "mediation/AdsManagerMainMenu.h"
#include "mediation/AdsSafe.h"

using namespace mediation;

// Registers this object once as the helper that AdCalling::showAd and ShowAd look up; being
// enabled again changes nothing.
void AdCallingHelper::OnEnable() {
  if (registered_) return;
  registered_ = true;
  AdCallingHelper_ins.reset(this);
}

void AdCallingHelper::ShowAd(AdType order) {
  AdsGuard([&] {
    Debug("*************ShowAd**************");
    AdCallingHelper& helper = Need(AdCallingHelper_ins, "AdCallingHelper.AdCallingHelper_ins");
    // Runs on the registered helper, which need not be the object ShowAd was called on.
    helper.StartCoroutine(helper.AdCalled(order), "AdCalled");
  });
}

// Accepts a finite number with blanks around it: " 1.5 " gives 1.5, while "", "1.5s" and "inf"
// give no value.
std::optional<float> AdCallingHelper::ParseDelay(const std::string& text) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  if (b == e) return std::nullopt;
  std::string t = text.substr(b, e - b);
  char* end = nullptr;
  float v = std::strtof(t.c_str(), &end);
  // strtof stops at the first character it cannot use, so the end pointer must have reached the
  // end of the text.
  if (end != t.c_str() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

eng::Routine AdCallingHelper::AdCalled(AdType order) {
  Debug("*************AdCalled**************");
  std::optional<float> delay = AdIDs::AdDelayValue ? ParseDelay(*AdIDs::AdDelayValue) : std::nullopt;
  // Without a usable delay the request is dropped, not shown at once.
  if (!delay) {
    eng::Log::Warning("AdCalled: the ad delay \"" + AdIDs::AdDelayValue.value_or("") + "\" is not a number");
    co_return;
  }
  // Real time, so that the wait also ends while the level has stopped game time.
  co_await eng::WaitForSecondsRealtime(*delay);
  Debug("*************WaitForSecondsRealtime completed**************");
  // A guard of its own, because the one in ShowAd covers only the start of the coroutine. The
  // manager is looked up after the wait, so it is the one present then.
  AdsGuard([&] {
    AdEvent("Direct Ad Calling Without Mopub");
    Debug(std::string("*************Load_Instertitial from Helper  ") + AdTypeName(order) + "  **************");
    AdsMainManagerController& m = Need(AdsMainManagerController::instance, "AdsMainManagerController.instance");
    switch (order) {
      case AdType::EXIT: m.Load_Instertitial(); break;
      case AdType::SELECTION: m.Load_Instertitial_Selection_Ad(); break;
      case AdType::GP: m.Load_Instertitial_GP_Ad(); break;
    }
  });
}

void AdCallingHelper::HideBigBanner() {
  AdsGuard([&] {
    if (AdsManagerMainMenu::big_bannerView)
      Need(AdsManagerMainMenu::instance, "AdsManagerMainMenu.instance").hide_Big_banner();
    // Cleared even when there was no big banner to hide.
    PanelActivate = false;
  });
}
