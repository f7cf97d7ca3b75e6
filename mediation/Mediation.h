// Entry points of the mediation layer for the scene builders: the templates
// (the ad-manager object the splash creates, the "AdLoading" panel) and the
// call-point components of the main menu and the level scene.
#pragma once
#include <string>

namespace eng {
class GameObject;
}

namespace mediation {

// Name of the ad-manager template: the manager with its adapters.
inline constexpr const char* kAdManagerTemplate = "AdsManager";

// Registers "AdsManager" and "AdLoading" with the resources (idempotent).
void RegisterTemplates();

// Fills a fresh object with the manager, the adapters and the banner
// positions the startup screen uses until a scene sets its own.
void BuildAdManager(eng::GameObject* root);

// Main menu: the scene's request helper, banner positions, Unity Ads banner
// and menu component on an object of their own, and a rewarded-video button
// ("WatchVideoButton") in `buttonParent` (a full-screen UI panel) that pays
// into "TotalEarning". The level-screen component (`LevelPlayerPrefab`, a
// GP interstitial when its screen first shows) goes on
// `levelLoadingScreen`, the screen shown while a level is on its way.
// Returns the button object.
eng::GameObject* AttachMenuCallPoints(eng::GameObject* buttonParent, eng::GameObject* levelLoadingScreen = nullptr);

// Level scene: the request helper and banner positions and the
// driving-screen component on the gameplay panel. The level flow asks for
// the level-end and pause interstitials itself; no screen component of the
// level scene does, since one that sets the time scale to 1 when it starts
// would run a finished level's clock again behind its end panel.
void AttachLevelCallPoints(eng::GameObject* gameplayPanel);

// Real seconds from a screen's interstitial request until the ad is up: the
// configured delay and a little more. A scripted player stays that long on a
// screen so that the request is not cut off by the next scene.
float AdRequestSeconds();

// Puts the process-wide state of this layer back to its start values.
void ResetState();

}  // namespace mediation
