// The native-ad presenter: one Audience Network native ad laid out inside a
// screen of the game (splash, loading screen, pause, success, fail and exit
// panels). It asks the mediation manager which network comes first for its
// screen, walks a chain of up to three unit ids, and falls back to the AdMob
// big banner or to the house GIF in its "GifSplash" child. The configuration
// decides per screen whether an ad is requested, which part of the ad is its
// clickable call to action, how long the success is delayed and whether the
// screen's own buttons wait while the ad comes up.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "houseads/NativeAdPresenter.h"
#include "platform/engine/math.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace fan {
class NativeAd;
class AdChoices;
}  // namespace fan
namespace ui {
class Text;
class Button;
class Image;
}  // namespace ui

// The kind of screen; chooses the unit ids.
enum class NativeAdtype {
  Simple = 0,
  Splashloading = 1,
  Panel = 2,
  StartSplash = 3,
  Levelloading = 4,
  Exit = 5,
  Success = 6,
  Fail = 7,
  Pause = 8,
  FullScreen = 9,
};

// Where on the screen; chooses the timing and the panel behaviour. Values 4
// to 9 are panel placements.
enum class Adplacementtype {
  SplashLeft = 0,
  SplashRight = 1,
  LoadingLeft = 2,
  LoadingRight = 3,
  Pause = 4,
  Success = 5,
  Fail = 6,
  Exit = 7,
  CommericalBreak = 8,
  TimeUp = 9,
  FullScreen = 10,
};

const char* NativeAdtypeName(NativeAdtype t);
const char* AdplacementtypeName(Adplacementtype p);

class NativeAdTest : public eng::Component {
 public:
  // Name of the house GIF child shown as the fallback.
  static constexpr const char* kGifChild = "GifSplash";
  // Delays, seconds of real time.
  static constexpr float kReadyDelay = 2.f;
  static constexpr float kSuccessPollStep = 0.3f;
  static constexpr float kButtonsHeldAtStart = 7.f;
  static constexpr float kButtonsAfterDelayedSuccess = 4.f;
  static constexpr float kButtonsAfterSuccess = 2.f;

  // The presenter that started most recently.
  static inline eng::Ref<NativeAdTest> native_ins;
  // Native ads may start (set by the startup controller and the main menu's ad component).
  static inline bool native_Start = false;
  // A showing was due while the house full-screen picture was up.
  static inline bool nativeShowing = false;
  // A presenter is enabled.
  static inline bool IsPanelShowing = false;
  // A native ad has loaded.
  static inline bool NativeLoaded = false;

  // Set in the scene.
  NativeAdtype nativetype = NativeAdtype::Simple;
  Adplacementtype Adplace = Adplacementtype::SplashLeft;
  eng::Ref<ui::Text> socialContext, advertiserName, body, sponsored;
  eng::Ref<eng::GameObject> mediaView, iconImage;
  eng::Ref<ui::Button> callToActionButton;
  eng::Ref<fan::AdChoices> adChoices;

  // Run-time state.
  std::shared_ptr<fan::NativeAd> nativeAd;
  std::string nativeID;
  bool check1 = false, check2 = false;
  bool admobFail = false;  // set by the AdMob adapter when the big banner failed
  bool fbFail = false;
  bool is_curr_panel = false;  // has shown on a panel placement; never cleared
  int temp_clickrate = 0;
  std::vector<eng::Ref<ui::Button>> btn_Array;
  int count_coverdelaytime = 0;
  bool reload = false;

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void LateUpdate() override;

  // Shows now: the click fill, the held buttons, then the request (or the
  // fallback) of this screen's kind.
  void showfbNative();
  // Waits 2 s of real time, then shows unless the house picture is up. The
  // AdMob adapter also runs it on itself when the big banner fails.
  eng::Routine ReadyToNative();
  // The house GIF in the "GifSplash" child.
  void showGif();
  // The disabling steps (also run by the splash as it leaves).
  void DisablingSteps();

  // Scene bindings.
  void openAdchoicelink();
  void on_smartbanner();
  void NextScene();

  // What the presenter is doing, for the ad inspector.
  struct Status {
    std::string object;    // scene object name
    std::string tag;       // "Splash", "Loading", "Panal"
    NativeAdtype type = NativeAdtype::Simple;
    Adplacementtype place = Adplacementtype::SplashLeft;
    std::string network;   // "fb", "admob" (big banner), "gif" (house GIF) or "" (nothing yet)
    std::string state;     // "idle", "waiting", "held back" (behind the house
                           // picture), "requesting", "loaded", "shown", "big banner", "house GIF", "failed", "off"
    std::string unitId;    // the current request's unit id
    int attempt = 0;       // 1 to 3 along the id chain; 0 before any request
    std::string lastError;  // the last failure text ("" none)
    bool partsShown = false;
    bool buttonsHeld = false;
  };
  Status status() const;
  // The ad placement the ledger counts this screen's requests for: "native
  // Loading" (and any tag but these), "native Splash", "native Panal".
  std::string LedgerPlacement() const;
  // Every presenter alive in the loaded scenes, in the order they came up.
  static std::vector<NativeAdTest*> Presenters();

  // The unit id of a request for a screen kind and chain position (the
  // current id is kept where the table has no entry).
  static std::string UnitIdFor(NativeAdtype type, bool check1, bool check2, const std::string& current);
  // A decimal integer as the percentage texts hold it; throws otherwise.
  static int ParsePercentage(const std::string& text);
  // The click-fill rule: a draw r in 0..10 and a percentage give the new
  // FBClickFill, or keep `current` for a percentage below 1.
  static bool ClickFillFor(int percentage, int r, bool current);
  // Background colours of the parts, in 8-bit components.
  static eng::Color ShownBackground(Adplacementtype place);
  static eng::Color HiddenBackground();

  static void ResetState();

 private:
  void Begin();
  void LoadAd();
  void OnLoaded(const std::shared_ptr<fan::NativeAd>& ad);
  void OnFailed(const std::shared_ptr<fan::NativeAd>& ad, const std::string& error);
  void FinalFailure(const std::string& reason);
  void RequestBigBanner(const char* why);
  void is_nativeadload();
  void event_sucessnativeAD();
  eng::Routine Call_nativeloadRoutine();
  eng::Routine CallOnBtnInteracableRoutine(float seconds);
  eng::Routine CallManageRoutine(float seconds);
  eng::Routine CallActionBtRoutine(float seconds);
  void HideParts();
  void ShowParts();
  void SetPartsActive(bool on);
  void HoldButtons();
  void ReleaseButtons();
  void RegisterInteraction();
  void ReleaseAd();
  eng::GameObject* GifChild() const;
  bool OnPanelPlacement() const;
  bool OnSplashScreen() const;
  void LengthenSplash(float seconds);

  bool started_ = false;
  bool loadedMark_ = false;
  bool partsShown_ = false;
  bool buttonsHeld_ = false;
  bool interactionRegistered_ = false;
  std::vector<float> registeredRects_;  // the screen rectangles last given to the plugin
  std::string network_, state_ = "idle", lastError_;
  int attempt_ = 0;
};

namespace houseads {

// The native-ad presenter interface served by NativeAdTest: its statics and
// the operations of native_ins (absent when no presenter has started).
class NativeAdTestPresenter : public NativeAdPresenter {
 public:
  void set_native_Start(bool v) override { NativeAdTest::native_Start = v; }
  bool native_Start() const override { return NativeAdTest::native_Start; }
  bool NativeLoaded() const override { return NativeAdTest::NativeLoaded; }
  bool nativeShowing() const override { return NativeAdTest::nativeShowing; }
  void showfbNative() override;
  void disable() override;
  void set_admobFail(bool v) override;
  bool fbFail() const override;
  void showGif() override;
  eng::Routine ReadyToNative() override;
  bool gone() const override { return !NativeAdTest::native_ins; }
};

// Installs NativeAdTest as the native-ad presenter.
void InstallNativeAdTest();

}  // namespace houseads
