// The splash's costs: its heaviest step (the local document decrypted and
// parsed), and an engine brought up to the splash's first frame (scene built,
// controllers started, the local document read and parsed off the phone).
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "adsdk/AGameUtils.h"
#include "adsdk/AdIDs.h"
#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "adsdk/StringCipher.h"
#include "app/startup_scenes.h"
#include "bench/bench_support.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace {

std::string LocalDocument() { return benchsupport::ConfigDocument("local.xml"); }

// The scratch folder is also the streaming folder, holding the enciphered
// local document as the phone ships it.
struct Scratch : benchsupport::Scratch {
  Scratch() {
    eng::Application::setStreamingAssetsPath(dir);
    std::ofstream(dir + "/UserDetails.xml") << StringCipher::Encrypt(LocalDocument(), AGameUtils::Cipher_Passwords);
  }
};

void Fresh() {
  eng::Log::ClearCapture();
  AdIDs::ResetState();
  QuorvaneAds::ResetState();
  Quorvanelocal::ResetState();
}

void BM_LocalDocumentDecryptAndParse(benchmark::State& state) {
  Scratch s;
  const std::string cipher = StringCipher::Encrypt(LocalDocument(), AGameUtils::Cipher_Passwords);
  for (auto _ : state) {
    state.PauseTiming();
    Fresh();
    state.ResumeTiming();
    QuorvaneAds::temp_parsingxml(StringCipher::Decrypt(cipher, AGameUtils::Cipher_Passwords));
  }
}
BENCHMARK(BM_LocalDocumentDecryptAndParse)->Unit(benchmark::kMicrosecond);

void BM_EngineToFirstSplashFrame(benchmark::State& state) {
  Scratch s;
  eng::Application::setPlatform(eng::RuntimePlatform::Desktop);
  for (auto _ : state) {
    state.PauseTiming();
    Fresh();
    eng::SceneManager::ResetState();
    state.ResumeTiming();
    {
      eng::Engine engine;
      app::RegisterStartupScenes();
      eng::SceneManager::LoadScene(1);
      engine.Step();  // the scene is built at the end of this frame
      engine.Step();  // first splash frame: Start reads and parses the local document
      state.PauseTiming();
      if (Quorvanelocal::xmltype != XML::AGlobal) state.SkipWithError("the local document was not parsed");
    }
    state.ResumeTiming();
  }
}
BENCHMARK(BM_EngineToFirstSplashFrame)->Unit(benchmark::kMillisecond);

}  // namespace
