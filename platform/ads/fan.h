// Simulated Audience Network plugin: interstitials, rewarded videos,
// height-50 banner views, native ads with their texts, images, interaction
// areas and the AdChoices mark, and the pixel-to-layout-unit conversion.
// Ledger network "fan".
//
// Objects are made with Create() and held by shared pointer; their callbacks
// are set (one function each). An object registered with a scene object
// stays silent once that object is gone; Dispose() silences it and takes it
// off the screen. A full-screen ad disposed while on screen stays up until
// the viewer closes it.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/simulation.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace eng {
class GameObject;
}

namespace fan {

// Converts device pixels to the plugin's layout units (dp) and back.
class LayoutUnits {
 public:
  static double FromPixels(double pixels);
  static double ToPixels(double units);
  static double ScreenWidth();   // in layout units
  static double ScreenHeight();  // in layout units
};

// Common part of the plugin's objects: placement id, owner, life.
class AdObject {
 public:
  virtual ~AdObject() = default;
  const std::string& placementId() const { return placementId_; }
  // Ties the object to a scene object; callbacks stop when it is destroyed.
  void Register(eng::GameObject* owner);
  bool disposed() const { return disposed_; }
  // A load is on its way (its answer not in yet).
  bool loading() const { return Live() && loadingGen_ != 0 && loadingGen_ == gen_; }

 protected:
  explicit AdObject(std::string id) : placementId_(std::move(id)) {}
  bool Live() const;  // not disposed and the owner (if any) still exists
  // Loads an interstitial or rewarded video: the request now; on a later
  // frame, unless the ad went silent or was loaded again since, loaded_ and
  // didLoad on a fill, didFailWithError otherwise.
  template <class Ad>
  static void LoadFullScreen(Ad& ad, ads::Format format);
  // Disposed: not loaded, and pending loads void.
  void EndLife();
  std::string placementId_;
  bool registered_ = false;
  eng::Ref<eng::GameObject> owner_;
  bool disposed_ = false;
  bool loaded_ = false;
  uint64_t gen_ = 0;
  uint64_t loadingGen_ = 0;
};

class InterstitialAd : public AdObject, public std::enable_shared_from_this<InterstitialAd> {
 public:
  static std::shared_ptr<InterstitialAd> Create(const std::string& placementId);
  ~InterstitialAd() override;

  std::function<void()> didLoad;
  std::function<void(const std::string& error)> didFailWithError;
  std::function<void()> willLogImpression;
  std::function<void()> didClick;
  std::function<void()> willClose;
  std::function<void()> didClose;
  std::function<void()> activityDestroyed;  // the ad's activity ended without being closed

  void Load();
  bool isValid() const { return loaded_ && !disposed_; }
  // False (and nothing shown) unless a loaded ad is waiting and no other
  // full-screen ad is on screen; a refused ad stays loaded.
  bool Show();
  void Dispose();

 private:
  explicit InterstitialAd(const std::string& id) : AdObject(id) {}
};

class RewardedVideoAd : public AdObject, public std::enable_shared_from_this<RewardedVideoAd> {
 public:
  static std::shared_ptr<RewardedVideoAd> Create(const std::string& placementId);
  ~RewardedVideoAd() override;

  std::function<void()> didLoad;
  std::function<void(const std::string& error)> didFailWithError;
  std::function<void()> willLogImpression;
  std::function<void()> didClick;
  std::function<void()> complete;  // watched to the end: the reward is due
  std::function<void()> willClose;
  std::function<void()> didClose;

  void Load();
  bool isValid() const { return loaded_ && !disposed_; }
  // As InterstitialAd::Show.
  bool Show();
  void Dispose();

 private:
  explicit RewardedVideoAd(const std::string& id) : AdObject(id) {}
};

enum class AdSize { BannerHeight50, BannerHeight90, Rectangle250 };

// A banner view; stays off screen until shown at a position in layout units
// (top-left corner, from the top-left of the screen). Full screen width.
class AdView : public AdObject, public std::enable_shared_from_this<AdView> {
 public:
  static std::shared_ptr<AdView> Create(const std::string& placementId, AdSize size = AdSize::BannerHeight50);
  ~AdView() override;

  std::function<void()> didLoad;
  std::function<void(const std::string& error)> didFailWithError;
  std::function<void()> willLogImpression;
  std::function<void()> didClick;

  void Load();
  bool isLoaded() const { return loaded_ && !disposed_; }
  // False when nothing has loaded yet.
  bool Show(double x, double y);
  void Dispose();

  AdSize size() const { return size_; }
  double height() const;  // layout units
  bool visible() const { return shown_ && isLoaded(); }
  uint64_t screenItem() const { return item_; }

 private:
  AdView(const std::string& id, AdSize s) : AdObject(id), size_(s) {}
  void Clicked();
  AdSize size_;
  bool shown_ = false, impressionDue_ = false;
  double x_ = 0, y_ = 0;
  uint64_t item_ = 0;
};

// A native ad: texts and images to lay out in the game's own UI, and the
// areas of that UI that count as the ad (a click there is the ad's click).
class NativeAd : public AdObject, public std::enable_shared_from_this<NativeAd> {
 public:
  static std::shared_ptr<NativeAd> Create(const std::string& placementId);
  ~NativeAd() override;

  std::function<void()> onLoaded;
  std::function<void(const std::string& error)> onFailed;
  std::function<void()> onImpression;
  std::function<void()> onClick;

  void Load();
  bool isValid() const { return loaded_ && !disposed_; }

  // Texts of the loaded ad (empty before).
  const std::string& title() const { return title_; }
  const std::string& advertiserName() const { return advertiser_; }
  const std::string& body() const { return body_; }
  const std::string& socialContext() const { return social_; }
  const std::string& callToAction() const { return cta_; }
  const std::string& sponsoredLabel() const { return sponsored_; }
  const std::string& adChoicesText() const { return adChoicesText_; }
  const std::string& adChoicesLinkURL() const { return adChoicesUrl_; }
  // Pictures of the loaded ad, made in memory (null before).
  const std::shared_ptr<media::Texture2D>& iconImage() const { return icon_; }
  const std::shared_ptr<media::Texture2D>& coverImage() const { return cover_; }
  // The same pictures as PNG bytes.
  std::vector<uint8_t> iconImagePng() const;
  std::vector<uint8_t> coverImagePng() const;

  // The clickable areas: the media area (the cover is drawn there), the
  // call-to-action area and, optionally, the icon area (the icon is drawn
  // there). Replaces earlier registrations. The first registration of a
  // loaded ad logs the impression on a later frame.
  void RegisterGameObjectsForInteraction(eng::GameObject* mediaArea, eng::GameObject* callToAction,
                                         eng::GameObject* iconArea = nullptr);
  // Same with fixed screen rectangles (pixels, origin bottom-left).
  void RegisterInteractionRects(media::Rect mediaArea, media::Rect callToAction,
                                std::optional<media::Rect> iconArea = std::nullopt);
  void UnregisterInteraction();
  bool interactionRegistered() const { return !items_.empty(); }
  // A click on a registered area: records it and calls onClick on a later
  // frame. False when the object is not a registered area (or the ad is not live).
  bool Click(eng::GameObject* area);
  // A click at a screen point inside a registered area.
  bool ClickAt(eng::Vec2 screenPixels);

  // Releases the ad: off the screen, callbacks silent.
  void Dispose();

 private:
  explicit NativeAd(const std::string& id) : AdObject(id) {}
  void ClickArea(const std::string& area);
  void AfterRegister();
  bool impressionLogged_ = false;
  std::string title_, advertiser_, body_, social_, cta_, sponsored_, adChoicesText_, adChoicesUrl_;
  std::shared_ptr<media::Texture2D> icon_, cover_;
  struct Area {
    std::string name;
    eng::Ref<eng::GameObject> go;
    std::optional<media::Rect> rect;
    uint64_t item = 0;
  };
  std::vector<Area> items_;
};

// The AdChoices mark: a component on the scene object where the mark goes.
// Bound to a native ad it is drawn there (while the object is active) with
// the ad's AdChoices text; the game opens adChoicesLinkURL() on a tap.
class AdChoices : public eng::Component {
 public:
  void SetAd(const std::shared_ptr<NativeAd>& ad);
  std::shared_ptr<NativeAd> ad() const { return ad_.lock(); }
  bool bound() const { return !ad_.expired(); }
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Sync(bool show);
  std::weak_ptr<NativeAd> ad_;
  uint64_t item_ = 0;
};

}  // namespace fan
