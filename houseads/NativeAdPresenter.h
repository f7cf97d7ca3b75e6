// What the house ads, the startup screen and the mediation layer use of the
// native-ad presenter (NativeAdTest): its process-wide flags and the
// operations of the presenter on screen. The native-ad component installs
// itself here; until it does, the null presenter answers every call with a
// log line of its own and the startup's native step shows nothing.
#pragma once
#include <string>

#include "platform/engine/routine.h"

namespace houseads {

class NativeAdPresenter {
 public:
  virtual ~NativeAdPresenter() = default;

  // NativeAdTest.native_Start: a native ad may be started on the next screen.
  virtual void set_native_Start(bool v) = 0;
  virtual bool native_Start() const = 0;
  // NativeAdTest.NativeLoaded: a native ad is loaded.
  virtual bool NativeLoaded() const = 0;
  // NativeAdTest.nativeShowing: a showing was held back while a house picture was up.
  virtual bool nativeShowing() const = 0;

  // The presenter of the current screen (NativeAdTest.native_ins).
  virtual void showfbNative() = 0;
  // The disabling steps the splash runs when it leaves.
  virtual void disable() = 0;
  virtual void set_admobFail(bool v) = 0;
  virtual bool fbFail() const = 0;
  virtual void showGif() = 0;
  virtual eng::Routine ReadyToNative() = 0;
  // No presenter is left to act for (native_ins is absent or destroyed).
  virtual bool gone() const = 0;

  // The installed presenter (the null one until another is installed).
  static NativeAdPresenter& Current();
  // Installs `p` (not owned; it outlives its use); null puts a fresh null
  // presenter back.
  static void Install(NativeAdPresenter* p);
  static void ResetState() { Install(nullptr); }
};

// Stands in while no native-ad component is built: keeps the flags, shows
// nothing, and says so in the log.
class NullNativeAdPresenter : public NativeAdPresenter {
 public:
  void set_native_Start(bool v) override;
  bool native_Start() const override { return nativeStart_; }
  bool NativeLoaded() const override { return false; }
  bool nativeShowing() const override { return false; }
  void showfbNative() override;
  void disable() override;
  void set_admobFail(bool v) override;
  bool fbFail() const override { return true; }
  void showGif() override;
  eng::Routine ReadyToNative() override;
  bool gone() const override { return false; }  // the null presenter stands in for one

 private:
  bool nativeStart_ = false;
};

}  // namespace houseads
