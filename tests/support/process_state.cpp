/*
 * Puts the process-wide state of the program back to its start, so that tests sharing one process
 * do not see what an earlier one left. It works upwards from the platform through the ad SDK and
 * the ad layer to the game, then wires the layers together again. Types with a reset function are
 * reset through it, and loose statics are assigned directly. A fixture calls this before it sets
 * its own paths, creates its engine and registers its scenes.
 */
#include "tests/support/process_state.h"

#include "adsdk/AGameUtils.h"
#include "adsdk/AdComponents.h"
#include "adsdk/AdIDs.h"
#include "adsdk/ConfigRecord.h"
#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "adsdk/UtilsKvtSdk.h"
#include "app/level_scene.h"
#include "app/wiring.h"
#include "controls/MenuPanels.h"
#include "houseads/AdsConsentFirstController.h"
#include "houseads/FullInster_ImageController.h"
#include "houseads/NativeAdPresenter.h"
#include "houseads/NativeAdTest.h"
#include "houseads/PrivacyTextGetter.h"
#include "houseads/Privacy_PolicyUIText.h"
#include "inspector/SingleNetworkTest.h"
#include "mediation/HouseAdComponents.h"
#include "mediation/Mediation.h"
#include "menu/DailyRewardController.h"
#include "menu/PlayerCars.h"
#include "menu/RewardData.h"
#include "menu/VehicleCatalog.h"
#include "platform/ads/ledger.h"
#include "platform/ads/simulation.h"
#include "platform/analytics/event_log.h"
#include "platform/analytics/facebook.h"
#include "platform/analytics/flurry.h"
#include "platform/analytics/naming.h"
#include "platform/android/device.h"
#include "platform/audio/audio.h"
#include "platform/carcontroller/camera.h"
#include "platform/carcontroller/settings.h"
#include "platform/dialogs/native_dialog.h"
#include "platform/engine/application.h"
#include "platform/engine/back_key.h"
#include "platform/engine/clock.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/report.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/movie/movie_player.h"
#include "platform/physics/physics.h"
#include "platform/render/model_library.h"
#include "platform/render/render_settings.h"

namespace testsupport {

// `seed` goes only to the ad SDK's random source, so a test that passes the same number starts
// from the same sequence. A new static that outlives a test needs a line here, or its value leaks
// into the next test.
void ResetProcessState(uint32_t seed) {
  // platform
  eng::Log::SetEcho(false);
  // Tests count and search captured lines, so a line left by an earlier test could satisfy or
  // break a check.
  eng::Log::ClearCapture();
  eng::Application::ResetState();
  eng::SceneManager::ResetState();
  eng::Resources::ResetState();
  eng::ScriptedInput::ResetState();
  eng::Input::ResetState();
  eng::BackKey::ResetState();
  eng::LocalClock::ResetState();
  movie::ResetState();
  eng::SessionReport::runs().clear();
  eng::Physics::ResetState();
  car::Settings::ResetState();
  car::VehicleCamera::ResetState();
  render::RenderSettings::ResetState();
  // Set after the reset, so that it holds whatever value the reset leaves.
  render::RenderSettings::instancing = true;
  render::ModelLibrary::ResetState();
  audio::ResetState();
  android::Device::ResetState();
  analytics::EventLog::ResetState();
  analytics::FacebookSdk::ResetState();
  analytics::Flurry::ResetState();
  analytics::EventNameRules::ResetState();
  ads::Ledger::SetPath("");
  ads::Simulation::ResetState();
  dialogs::NativeDialogPlugin::ResetState();
  // ad SDK
  AGameUtils::ResetState();
  AdIDs::ResetState();
  QuorvaneAds::ResetState();
  Quorvanelocal::ResetState();
  adsdk::AdComponents::ResetState();
  adsdk::ConfigRecord::ResetState();
  UtilsKvtSdk::isDebugOn = false;
  // Seeded after the reset of the same class, so that nothing in that reset can disturb the
  // sequence.
  QuorvaneAds::seedRandom(seed);
  // ad layer
  mediation::ResetState();
  mediation::HouseAdComponents::ResetState();
  houseads::NativeAdPresenter::ResetState();
  NativeAdTest::ResetState();
  // These flags and texts are assigned one by one, so a static added to one of these classes needs
  // its own line here.
  FullInster_ImageController::isLoadingScene = false;
  FullInster_ImageController::HomeadIsShowing = false;
  AdsConsentFirstController::firstcount = 0;
  Privacy_PolicyUIText::check = false;
  Privacy_PolicyUIText::result = "";
  PrivacyTextGetter::privacy_Content = "";
  inspector::SingleNetworkTest::ResetState();
  // game
  MenuPanels::ResetState();
  menu::VehicleCatalog::ResetState();
  PlayerCars::ResetState();
  menu::RewardFile::ResetState();
  DailyRewardController::ResetState();
  app::ResetState();
  // Must stay last: the wiring then starts from layers already at their start state, and no later
  // reset can undo it.
  app::WireLayers();
}

}  // namespace testsupport
