// The null native-ad presenter and the installed one.
#include "houseads/NativeAdPresenter.h"

#include "platform/engine/log.h"

namespace houseads {

namespace {

void Say(const std::string& what) {
  eng::Log::Info("Native ads: no native-ad presenter in this build; " + what);
}

// Built on first use and kept until the process ends, so Current() has an object to return before
// any Install call.
NullNativeAdPresenter& Null() {
  static NullNativeAdPresenter p;
  return p;
}

// Held without ownership; null makes Current() fall back to the null presenter.
NativeAdPresenter* g_installed = nullptr;

}  // namespace

void NullNativeAdPresenter::set_native_Start(bool v) {
  nativeStart_ = v;
  if (v) Say("the next screen shows no native ad");
}

void NullNativeAdPresenter::showfbNative() { Say("no native ad to show"); }
void NullNativeAdPresenter::disable() { Say("nothing to disable"); }
void NullNativeAdPresenter::set_admobFail(bool) { Say("the big banner's slot stays empty"); }
void NullNativeAdPresenter::showGif() { Say("no house GIF in the native slot"); }

eng::Routine NullNativeAdPresenter::ReadyToNative() {
  Say("no native ad to wait for");
  co_return;
}

NativeAdPresenter& NativeAdPresenter::Current() { return g_installed ? *g_installed : Null(); }

void NativeAdPresenter::Install(NativeAdPresenter* p) {
  g_installed = p;
  // Assigning over the same object resets nativeStart_ to false in place, so references handed out
  // earlier by Current() stay valid.
  if (!p) Null() = NullNativeAdPresenter();
}

}  // namespace houseads
