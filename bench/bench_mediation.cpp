// Cost of one interstitial placement call when no network has an ad: the
// nine-entry order is walked three times (every known network asked, and
// told to load), then the house-ad rotation runs its six tries.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "adsdk/AdIDs.h"
#include "adsdk/QuorvaneAds.h"
#include "mediation/AdsMainManagerController.h"
#include "mediation/Mediation.h"
#include "platform/ads/ledger.h"
#include "platform/ads/simulation.h"
#include "platform/analytics/event_log.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/prefs/prefs.h"

namespace {

constexpr const char* kNothingFills = R"({"defaults": {"fill": 0, "latency": 0.1},
  "unityads": {"supported": true, "placements": {"video": {"fill": 0}, "rewardedVideo": {"fill": 0}}}})";

void BM_InterstitialWalkNothingReady(benchmark::State& state) {
  eng::Log::SetEcho(false);
  char tmpl[] = "/tmp/parkade-bench-med-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  eng::Application::setPersistentDataPath(dir);
  eng::PlayerPrefs::Open(dir + "/prefs.sqlite3");
  ads::Ledger::SetPath(dir + "/ads.jsonl");
  QuorvaneAds::ResetState();
  AdIDs::ResetState();
#define PARKADE_BENCH_ID(name) AdIDs::name = std::string(#name);
  PARKADE_ADIDS_TEXT_FIELDS(PARKADE_BENCH_ID)
#undef PARKADE_BENCH_ID
  QuorvaneAds::AdmobFill = true;
  QuorvaneAds::setdata_orderstring(1, "admob,fb,unityad,startapp,chartboost,ironsource,applovin,admob,fb");
  ads::Simulation::ConfigureFromText(kNothingFills, 1, true);
  auto engine = std::make_unique<eng::Engine>();
  ads::Simulation::Install(*engine);
  eng::SceneManager::ResetState();
  eng::SceneManager::Register(0, "Bench", [](eng::Scene&) { eng::GameObject::Create("BenchRoot"); });
  eng::SceneManager::LoadScene(0);
  engine->Step();
  mediation::RegisterTemplates();
  eng::Instantiate(mediation::kAdManagerTemplate);
  engine->RunSeconds(1);
  AdsMainManagerController* m = AdsMainManagerController::instance.get();
  if (!m) {
    state.SkipWithError("no ad manager");
    return;
  }
  int64_t calls = 0;
  for (auto _ : state) {
    m->Load_Instertitial_GP_Ad();
    // The outcomes of the loads it started arrive on later frames; let them
    // come (untimed) so the pending work does not pile up.
    if (++calls % 64 == 0) {
      state.PauseTiming();
      engine->RunFrames(30);
      eng::Log::ClearCapture();
      analytics::EventLog::ResetState();
      ads::Ledger::ResetState();
      state.ResumeTiming();
    }
  }
  state.SetItemsProcessed(calls);
  engine.reset();
  eng::PlayerPrefs::Close();
  eng::Resources::ResetState();
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_InterstitialWalkNothingReady)->Unit(benchmark::kMicrosecond);

}  // namespace
