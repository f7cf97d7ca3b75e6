// The scenes a run starts with: the consent screen (build index 0, "Consent")
// and the splash (build index 1, "Splash"), and the main menu's privacy,
// withdraw and consent panels.
#pragma once

namespace eng {
class GameObject;
}

namespace app {

// Registers "Consent" at 0 and "Splash" at 1.
void RegisterStartupScenes();

// The scenes' content, built into the scene being loaded (tests may call them
// from their own scene builders).
void BuildConsentScene();
void BuildSplashScene();

// Adds the privacy button (to the canvas's "TopBar" when it has one), the
// privacy and withdraw panels and their consent buttons under a menu canvas.
void AddPrivacyPanels(eng::GameObject* canvasRoot);

// Resource template of the ad-manager object the splash creates.
inline constexpr const char* kAdManagerTemplate = "AdsManager";

namespace startup_paths {
inline constexpr const char* kTick = "ConsentCanvas/UntickPanel/TickButton";
inline constexpr const char* kUntick = "ConsentCanvas/TickPanel/UntickButton";
inline constexpr const char* kOk = "ConsentCanvas/TickPanel/OkButton";
inline constexpr const char* kSplashCamera = "Main Camera";
inline constexpr const char* kLoadingText = "SplashCanvas/LoadingText";
inline constexpr const char* kDisclaimer = "SplashCanvas/Disclaimer";
inline constexpr const char* kPanelHomeAd = "SplashCanvas/PanelHomeAd";
// Under the main menu's canvas.
inline constexpr const char* kPrivacyRoot = "PrivacyPolicy";
inline constexpr const char* kPrivacyPanel = "PrivacyPolicy/PrivacyPanel";
inline constexpr const char* kPrivacyText = "PrivacyPolicy/PrivacyPanel/PrivacyText";
inline constexpr const char* kPrivacyClose = "PrivacyPolicy/PrivacyPanel/CloseButton";
inline constexpr const char* kOpenWithdraw = "PrivacyPolicy/PrivacyPanel/WithdrawButton";
inline constexpr const char* kWithdrawPanel = "PrivacyPolicy/WithdrawPanel";
inline constexpr const char* kWithdraw = "PrivacyPolicy/WithdrawPanel/WithdrawConsentButton";
inline constexpr const char* kGiveConsent = "PrivacyPolicy/WithdrawPanel/GiveConsentButton";
inline constexpr const char* kWithdrawBack = "PrivacyPolicy/WithdrawPanel/BackButton";
}  // namespace startup_paths

}  // namespace app
