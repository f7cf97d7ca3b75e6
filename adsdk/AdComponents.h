// What the startup and privacy screens call of the ad components built on
// top of this library: the mediation manager and two adapters, the house
// picture, the native-ad presenter and the pop-up dialog. The house-ads
// library installs the implementation that reaches the real components
// (app/ does it where the scenes are wired); until then the null one below
// stands in.
//
// Operations on a component's instance fail (raise) when it is absent, so
// the calling step ends with the ad layer's "Ads Not Initialized"; the two
// static flags are plain fields of their classes and are kept either way.
#pragma once
#include <stdexcept>
#include <string>

namespace adsdk {

// An instance that is not there, as a null reference would be.
struct ComponentMissing : std::runtime_error {
  explicit ComponentMissing(const std::string& what) : std::runtime_error(what + " is not there") {}
};

class AdComponents {
 public:
  virtual ~AdComponents() = default;

  // AdsMainManagerController.instance
  virtual void Load_Splash_Ad() = 0;
  virtual void hide_Banner() = 0;
  virtual void Load_Banner_Ad() = 0;
  // AdsManagerMainMenu.instance.request_interestitial()
  virtual void request_interestitial() = 0;
  // AdsFBInterstitialController.instance.LoadInterstitial()
  virtual void LoadInterstitial() = 0;
  // FuLLInster_ImageSaver.instance.is_firstAvailable
  virtual bool is_firstAvailable() = 0;
  // FuLLInster_ImageSaver.instance is still on its way to the first picture.
  virtual bool firstPicturePending() = 0;
  // FullInster_ImageController.isLoadingScene (static)
  virtual void set_isLoadingScene(bool v) = 0;
  // NativeAdTest.native_Start and NativeAdTest.NativeLoaded (static)
  virtual void set_native_Start(bool v) = 0;
  virtual bool NativeLoaded() = 0;
  // The disabling steps of NativeAdTest.native_ins
  virtual void disableNative() = 0;
  // PopupView.PopupView_ins
  virtual void OnDialogPopUp() = 0;
  virtual void HomeAd() = 0;
  virtual void FullScreenAd() = 0;

  // The installed components (the null ones until Install).
  static AdComponents& Current();
  // Installs `c` (not owned; it outlives its use); null puts fresh null
  // components back.
  static void Install(AdComponents* c);
  static void ResetState() { Install(nullptr); }
};

// No component is built: every instance operation raises ComponentMissing.
class NullAdComponents : public AdComponents {
 public:
  void Load_Splash_Ad() override { throw ComponentMissing("AdsMainManagerController.instance"); }
  void hide_Banner() override { throw ComponentMissing("AdsMainManagerController.instance"); }
  void Load_Banner_Ad() override { throw ComponentMissing("AdsMainManagerController.instance"); }
  void request_interestitial() override { throw ComponentMissing("AdsManagerMainMenu.instance"); }
  void LoadInterstitial() override { throw ComponentMissing("AdsFBInterstitialController.instance"); }
  bool is_firstAvailable() override { throw ComponentMissing("FuLLInster_ImageSaver.instance"); }
  bool firstPicturePending() override { throw ComponentMissing("FuLLInster_ImageSaver.instance"); }
  void set_isLoadingScene(bool v) override { isLoadingScene = v; }
  void set_native_Start(bool v) override { native_Start = v; }
  bool NativeLoaded() override { return false; }
  void disableNative() override { throw ComponentMissing("NativeAdTest.native_ins"); }
  void OnDialogPopUp() override { throw ComponentMissing("PopupView.PopupView_ins"); }
  void HomeAd() override { throw ComponentMissing("PopupView.PopupView_ins"); }
  void FullScreenAd() override { throw ComponentMissing("PopupView.PopupView_ins"); }

  bool isLoadingScene = false;
  bool native_Start = false;
};

}  // namespace adsdk
