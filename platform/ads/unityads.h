// Simulated Unity Ads plugin: the monetization interface (placements "video"
// and "rewardedVideo": supported, initialise, ready, placement content, show
// with a finish result) and the banner interface (placement "banner": load,
// show at a position, hide). The service loads its placements by itself after
// initialisation; the fill policy says when each becomes ready. Ledger
// network "unityads", with the placement in the "placement" field.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/ads/simulation.h"

namespace unityads {

enum class ShowResult { Failed = 0, Skipped = 1, Finished = 2 };

struct ShowOptions {
  std::function<void(ShowResult)> finished;  // when the ad leaves the screen
  std::function<void()> started;             // when it appears
};

// What a placement has to offer right now.
class PlacementContent {
 public:
  enum class Type { ShowAd, NoFill };
  virtual ~PlacementContent() = default;
  const std::string& placementId() const { return placementId_; }
  virtual Type type() const { return Type::NoFill; }
  bool ready() const;

 protected:
  friend class Monetization;
  explicit PlacementContent(std::string id) : placementId_(std::move(id)) {}
  std::string placementId_;
};

// Content that can be shown: a video (rewarded or not).
class ShowAdContent : public PlacementContent {
 public:
  Type type() const override { return Type::ShowAd; }
  bool rewarded() const { return rewarded_; }
  // Plays the ad; the result arrives on a later frame. A placement that is
  // no longer ready finishes with Failed.
  void Show(ShowOptions options);

 private:
  friend class Monetization;
  ShowAdContent(std::string id, bool rewarded) : PlacementContent(std::move(id)), rewarded_(rewarded) {}
  bool rewarded_ = false;
};

class Monetization {
 public:
  // From the policy's "supported" switch.
  static bool IsSupported();
  // Starts the service; later calls (also from Banners) change nothing. On a
  // device where the service is not supported nothing starts, so no
  // placement ever becomes ready.
  static void Initialize(const std::string& gameId, bool testMode);
  static bool isInitialized();
  static const std::string& gameId();
  static bool IsReady(const std::string& placementId);
  // ShowAdContent for a ready placement, plain (NoFill) content otherwise.
  static std::shared_ptr<PlacementContent> GetPlacementContent(const std::string& placementId);
  // Shorthand for GetPlacementContent + Show; Failed when not showable.
  static void Show(const std::string& placementId, ShowOptions options);
};

enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

struct BannerLoadOptions {
  std::function<void()> loadCallback;
  std::function<void(const std::string& message)> errorCallback;
};

struct BannerOptions {
  std::function<void()> showCallback;
  std::function<void()> hideCallback;
  std::function<void()> clickCallback;
};

// The 320x50 banner of the service.
class Banners {
 public:
  // The same service as Monetization::Initialize (not started when unsupported).
  static void Initialize(const std::string& gameId, bool testMode = false);
  static bool IsReady(const std::string& placementId);
  static void SetPosition(BannerPosition p);
  static BannerPosition position();
  static void Load(const std::string& placementId, BannerLoadOptions options);
  // Shows the placement's banner once it is ready (the callback on a later frame).
  static void Show(const std::string& placementId, BannerOptions options);
  // Off the screen; with destroy, the loaded banner is dropped too.
  static void Hide(bool destroy = false);
  static bool isShowing();
  static bool isLoaded();
  static uint64_t screenItem();
};

}  // namespace unityads
