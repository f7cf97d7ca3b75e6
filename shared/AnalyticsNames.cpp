// The list of the game's analytics event names.
#include "shared/AnalyticsNames.h"

namespace shared {

namespace {

// Level events, with the level number at the end.
constexpr const char* kLevelEvents[] = {
    "level_completed_Success_", "level_failed_Fail_",         "level_started_Pause_",
    "level_started_ResumeBtn_", "level_started_MainMenuBtn_", "level_started_RestartBtn_",
    "level_started_NextBtn_",   "level_started_LevelSelection_",
};

constexpr const char* kMenuEvents[] = {
    "level_started_OnExit_MainMenu", "level_started_OnExit_No",    "level_started_OnExit_Yes",
    "level_started_MainMenu_RateUS", "level_started_MainMenu_More", "level_started_OnPlay_MainMenu",
    "level_started_BackBtn_LevelSelection",
};

// Paired events: a Facebook app event and a Flurry event of the same name.
constexpr const char* kPairedEvents[] = {
    // configuration documents
    "InGame XML Available", "Account XML Available", "OnlineGame XML Available",
    // startup, consent and rating
    "Consent Check", "Main Menu Consent Check", "Main Menu Consent UnCheck", "RateUs MainMenu",
    // interstitial requests and shows
    "Direct Ad Calling Without Mopub", "ADShow Facebook", "ADShow UnityAD", "ADShow Admob",
    // house ads
    "ADShow Not AT ALL", "ADShow Gif", "ADShow fullscreen",
    // banners
    "First Banner", "NotATALL Banner", "ADShow Banner Admob", "ADShow Banner Facebook", "ADShow Banner unity",
    // rewarded videos
    "First RewardVideo Call", "RewardVideo Facebook", "RewardVideo Unity", "RewardVideo Admob",
    "RewardVideo StartApp", "Video Reward",
};

}  // namespace

std::vector<AnalyticsName> AllAnalyticsNames() {
  using analytics::Service;
  std::vector<AnalyticsName> out;
  for (const char* prefix : kLevelEvents)
    for (int n = 0; n <= kLastLevelNumberInEvents; ++n) out.push_back({Service::Firebase, prefix + std::to_string(n)});
  for (const char* name : kMenuEvents) out.push_back({Service::Firebase, name});
  for (const char* name : kPairedEvents) {
    out.push_back({Service::Facebook, name});
    out.push_back({Service::Flurry, name});
  }
  // One service only: the Facebook SDK's level event at startup, and the
  // demonstration screen's pair of events.
  out.push_back({Service::Facebook, "fb_mobile_level_achieved"});
  out.push_back({Service::Facebook, "Level-1"});
  out.push_back({Service::Flurry, "Level Fail"});
  return out;
}

}  // namespace shared
