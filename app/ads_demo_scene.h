// "AdsDemo": the ad SDK's demonstration screen, reached only with
// --start-scene AdsDemo (no screen of the game leads to it).
#pragma once

namespace app {

inline constexpr const char* kAdsDemoScene = "AdsDemo";
inline constexpr int kAdsDemoBuildIndex = 6;

void RegisterAdsDemoScene(int buildIndex = kAdsDemoBuildIndex);

namespace ads_demo_paths {
inline constexpr const char* kMainText = "AdsDemoCanvas/MainText";
inline constexpr const char* kShowMovie = "AdsDemoCanvas/Buttons/ShowMovie";
inline constexpr const char* kLevelLoad = "AdsDemoCanvas/Buttons/LevelLoad";
inline constexpr const char* kPrintPackages = "AdsDemoCanvas/Buttons/PrintPackages";
inline constexpr const char* kBundleId = "AdsDemoCanvas/Buttons/BundleId";
inline constexpr const char* kDomainName = "AdsDemoCanvas/Buttons/DomainName";
inline constexpr const char* kSiteUrl = "AdsDemoCanvas/Buttons/SiteUrl";
}  // namespace ads_demo_paths

}  // namespace app
