// What the mediation manager and the AdMob adapter use of the house-ad and
// native-ad components, which are built on top of this library: whether a
// house GIF or house picture can be shown, the two static flags the menu's
// ad component sets, and the native-ad presenter that takes over the big
// banner's slot. The house-ads library installs the implementation (app/
// does it where the scenes are wired); until then the null one stands in.
//
// As with every ad component, an absent instance raises, so the calling
// operation ends with "Ads Not Initialized"; static flags are kept.
#pragma once
#include "adsdk/AdComponents.h"
#include "platform/engine/routine.h"

namespace mediation {

class HouseAdComponents {
 public:
  virtual ~HouseAdComponents() = default;

  // MyGifHandler.instance.Gifs.allGifs is not empty.
  virtual bool gifsAvailable() = 0;
  // FuLLInster_ImageSaver.instance.is_firstAvailable
  virtual bool fullScreenFirstAvailable() = 0;
  // NativeAdTest.native_Start and FullInster_ImageController.isLoadingScene (static)
  virtual void set_native_Start(bool v) = 0;
  virtual void set_isLoadingScene(bool v) = 0;
  // NativeAdTest.native_ins
  virtual void set_admobFail(bool v) = 0;
  virtual bool fbFail() = 0;
  virtual void showGif() = 0;
  virtual eng::Routine ReadyToNative() = 0;
  // The native-ad component is there but no presenter is left (the screen
  // that asked for the big banner has closed); false without the component.
  virtual bool nativePresenterGone() = 0;

  static HouseAdComponents& Current();
  // Installs `c` (not owned; it outlives its use); null puts fresh null
  // components back.
  static void Install(HouseAdComponents* c);
  static void ResetState() { Install(nullptr); }
};

class NullHouseAdComponents : public HouseAdComponents {
 public:
  bool gifsAvailable() override { throw adsdk::ComponentMissing("MyGifHandler.instance"); }
  bool fullScreenFirstAvailable() override { throw adsdk::ComponentMissing("FuLLInster_ImageSaver.instance"); }
  void set_native_Start(bool v) override { native_Start = v; }
  void set_isLoadingScene(bool v) override { isLoadingScene = v; }
  void set_admobFail(bool) override { throw adsdk::ComponentMissing("NativeAdTest.native_ins"); }
  bool fbFail() override { throw adsdk::ComponentMissing("NativeAdTest.native_ins"); }
  void showGif() override { throw adsdk::ComponentMissing("NativeAdTest.native_ins"); }
  eng::Routine ReadyToNative() override { throw adsdk::ComponentMissing("NativeAdTest.native_ins"); }
  bool nativePresenterGone() override { return false; }

  bool native_Start = false;
  bool isLoadingScene = false;
};

}  // namespace mediation
