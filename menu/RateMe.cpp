// The rate panel.
#include "menu/RateMe.h"

#include "adsdk/AGameUtils.h"
#include "menu/WelcomeReward.h"
#include "platform/analytics/paired_event.h"

namespace {
// Hides the rate panel and hands over to the welcome component's daily reward, if one exists; both
// answers go through here.
void CloseAndLeadOn(eng::GameObject* panel) {
  if (panel) panel->SetActive(false);
  if (WelcomeReward* w = WelcomeReward::Welcome_ins.get()) w->ShowDailyReward();
}
}  // namespace

void RateMe::RateNow() {
  analytics::LogPairedEvent(kRateEvent);
  // The menu moves on before the store link is opened.
  CloseAndLeadOn(RatePanel.get());
  AGameUtils::rateUsLink();
}

void RateMe::RateLater() { CloseAndLeadOn(RatePanel.get()); }
