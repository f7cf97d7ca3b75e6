// The ad SDK's demonstration screen: buttons that show the identifiers and
// addresses the SDK works with, open store pages and play a short movie.
// The game's own screens do not use it.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/component.h"
#include "platform/ui/graphic.h"

// The one thing the screen asks of the ad layer above the SDK: hiding the
// AdMob banner. The app installs the mediation layer's; the null one does
// nothing, for a screen built without ads.
class AdsStartBanner {
 public:
  virtual ~AdsStartBanner() = default;
  virtual void hidebanner() = 0;
};

class NullAdsStartBanner : public AdsStartBanner {
 public:
  void hidebanner() override {}
};

class AdsStart : public eng::Component {
 public:
  static constexpr const char* kMovie = "loading.mp4";

  eng::Ref<ui::Text> maintext;
  std::shared_ptr<AdsStartBanner> banner = std::make_shared<NullAdsStartBanner>();

  void Start() override;

  void showmovie();
  void levelload();
  void printpackages();
  void get_bundleindetifier();
  void get_domainname();
  void get_siteurl();
  // Buttons of the screen that do nothing.
  void showbanner() {}
  void hidebanner() {}
  void show_interestial() {}
  void get_gpend() {}
  void get_exit() {}
  void get_rewardvideo() {}

  // The text after the last "/" up to its last "."; a text without "/" or
  // without "." comes back unchanged. Logs "lastpart-<n>getstringlenth<m>".
  static std::string GetProductName(const std::string& getstringname);
  // The store's web pages of an app and of a developer (the value escaped).
  static std::string AppPageUrl(const std::string& packageId);
  static std::string DeveloperPageUrl(const std::string& developer);

 private:
  void Show(const std::string& text);
};
