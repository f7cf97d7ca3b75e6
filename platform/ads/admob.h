// Simulated AdMob plugin: banner views, interstitials, the one shared
// rewarded-video object and the request builder. Loads are answered by the
// fill policy on later frames; shown ads are drawn by the overlay and
// watched by the viewer (see simulation.h). Every outcome is written to the
// ad ledger with network "admob".
//
// Objects are made with Create() and held by shared pointer. Destroy() takes
// a view off the screen and silences its handlers; an interstitial that is on
// screen when destroyed stays up until the viewer closes it (as the real
// full-screen activity would), its handlers silent.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ads/signal.h"
#include "platform/ads/simulation.h"

namespace admob {

// Banner sizes in dp. A full-width size spans the screen; its height follows
// the screen height (32, 50 or 90 dp).
struct AdSize {
  int width = 320;
  int height = 50;
  bool fullWidth = false;
  static AdSize Banner() { return {320, 50, false}; }           // standard 320x50
  static AdSize SmartBanner() { return {0, 0, true}; }          // full screen width
  static AdSize MediumRectangle() { return {300, 250, false}; }  // 300x250
  static AdSize LargeBanner() { return {320, 100, false}; }
  static AdSize Leaderboard() { return {728, 90, false}; }
  bool operator==(const AdSize&) const = default;
};

// Anchored banner positions.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// A request. The app sends them empty: no test devices, keywords or extras.
class Request {
 public:
  const std::vector<std::string>& testDevices() const { return testDevices_; }
  const std::vector<std::string>& keywords() const { return keywords_; }
  const std::map<std::string, std::string>& extras() const { return extras_; }
  bool empty() const { return testDevices_.empty() && keywords_.empty() && extras_.empty(); }

 private:
  friend class RequestBuilder;
  std::vector<std::string> testDevices_, keywords_;
  std::map<std::string, std::string> extras_;
};

class RequestBuilder {
 public:
  RequestBuilder& AddTestDevice(const std::string& id);
  RequestBuilder& AddKeyword(const std::string& word);
  RequestBuilder& AddExtra(const std::string& key, const std::string& value);
  Request Build() const { return r_; }

 private:
  Request r_;
};

struct LoadError {
  std::string message;
};

struct Reward {
  std::string type = "coins";
  double amount = 1;
};

// A banner. It becomes visible by itself once loaded, unless hidden.
class BannerView : public std::enable_shared_from_this<BannerView> {
 public:
  static std::shared_ptr<BannerView> Create(const std::string& unitId, AdSize size, AdPosition position);
  // Top-left corner at (x, y) dp.
  static std::shared_ptr<BannerView> Create(const std::string& unitId, AdSize size, int xDp, int yDp);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  ads::Signal<> onLoaded;
  ads::Signal<const LoadError&> onFailedToLoad;
  ads::Signal<> onOpening;          // a click opened the ad
  ads::Signal<> onClosed;           // back from the opened ad
  ads::Signal<> onLeftApplication;  // the click left the app

  void Load(const Request& request);
  void Show();
  void Hide();
  void Destroy();

  const std::string& unitId() const { return unitId_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }
  bool loaded() const { return loaded_; }
  bool hidden() const { return hidden_; }
  bool destroyed() const { return destroyed_; }
  bool visible() const { return loaded_ && !hidden_ && !destroyed_; }
  // A load is on its way (its answer not in yet).
  bool loading() const { return !destroyed_ && loadingGen_ != 0 && loadingGen_ == gen_; }
  // Size on screen in pixels.
  float widthInPixels() const;
  float heightInPixels() const;
  // Screen item while drawn (0 when not on screen).
  uint64_t screenItem() const { return item_; }

 private:
  BannerView(const std::string& unitId, AdSize size, AdPosition position);
  void Sync();
  void Deliver(uint64_t gen, ads::Simulation::LoadOutcome o);
  void Clicked();
  std::string unitId_;
  AdSize size_;
  AdPosition position_;
  std::optional<eng::Vec2> customPos_;
  bool loaded_ = false, hidden_ = false, destroyed_ = false;
  bool impressionDue_ = false;  // the loaded ad has not been seen yet
  uint64_t gen_ = 0;
  uint64_t loadingGen_ = 0;  // the load on its way
  uint64_t item_ = 0;
};

// A full-screen interstitial.
class Interstitial : public std::enable_shared_from_this<Interstitial> {
 public:
  static std::shared_ptr<Interstitial> Create(const std::string& unitId);
  ~Interstitial();
  Interstitial(const Interstitial&) = delete;
  Interstitial& operator=(const Interstitial&) = delete;

  ads::Signal<> onLoaded;
  ads::Signal<const LoadError&> onFailedToLoad;
  ads::Signal<> onOpening;
  ads::Signal<> onClosed;
  ads::Signal<> onLeftApplication;
  // The show was refused (another full-screen ad is on screen); the ad stays loaded.
  ads::Signal<const LoadError&> onFailedToShow;

  void Load(const Request& request);
  bool IsLoaded() const { return loaded_ && !destroyed_; }
  // Shows a loaded ad (on a later frame); does nothing otherwise.
  void Show();
  void Destroy();

  const std::string& unitId() const { return unitId_; }
  bool destroyed() const { return destroyed_; }
  bool showing() const { return showing_; }
  bool loading() const { return !destroyed_ && loadingGen_ != 0 && loadingGen_ == gen_; }

 private:
  explicit Interstitial(const std::string& unitId) : unitId_(unitId) {}
  std::string unitId_;
  bool loaded_ = false, destroyed_ = false, showing_ = false;
  uint64_t gen_ = 0;
  uint64_t loadingGen_ = 0;
};

// The one rewarded-video object of the plugin. Its handlers stay attached
// for the run (until ads::Simulation::ResetState()).
class RewardedVideo {
 public:
  static RewardedVideo& Shared();
  // An object of its own beside the shared one, for a test of the network
  // that must not reach the shared object's handlers (the app's adapter
  // pays a reward from them).
  static std::shared_ptr<RewardedVideo> CreateSeparate();
  ~RewardedVideo();
  RewardedVideo(const RewardedVideo&) = delete;
  RewardedVideo& operator=(const RewardedVideo&) = delete;

  ads::Signal<> onLoaded;
  ads::Signal<const LoadError&> onFailedToLoad;
  ads::Signal<> onOpening;
  ads::Signal<> onStarted;
  ads::Signal<> onClosed;
  ads::Signal<const Reward&> onRewarded;
  ads::Signal<> onLeftApplication;
  // The show was refused (another full-screen ad is on screen); the video stays loaded.
  ads::Signal<const LoadError&> onFailedToShow;

  void Load(const Request& request, const std::string& unitId);
  bool IsLoaded() const { return loaded_; }
  void Show();

  const std::string& unitId() const { return unitId_; }
  bool showing() const { return showing_; }
  bool loading() const { return loadingGen_ != 0 && loadingGen_ == gen_; }

 private:
  RewardedVideo() = default;
  void ResetState();
  std::string unitId_;
  bool loaded_ = false, showing_ = false;
  uint64_t gen_ = 0;
  uint64_t loadingGen_ = 0;
  // Outcomes posted for this object stop when it goes (separate objects).
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace admob
