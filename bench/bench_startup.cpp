// The splash's costs: its heaviest step (the local document decrypted and
// parsed), and an engine brought up to the splash's first frame (scene built,
// controllers started, the local document read and parsed off the phone).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "adsdk/AGameUtils.h"
#include "adsdk/AdIDs.h"
#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "adsdk/StringCipher.h"
#include "app/startup_scenes.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"
#include "platform/prefs/prefs.h"

namespace {

std::string LocalDocument() {
  std::ifstream in(std::string(PARKADE_SOURCE_DIR) + "/assets/config/local.xml", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Scratch {
  Scratch() {
    eng::Log::SetEcho(false);
    std::string t = (std::filesystem::temp_directory_path() / "parkade-bench-XXXXXX").string();
    if (mkdtemp(t.data())) dir = t;
    eng::Application::setPersistentDataPath(dir);
    eng::Application::setStreamingAssetsPath(dir);
    eng::PlayerPrefs::Open(dir + "/prefs.sqlite3");
    std::ofstream(dir + "/UserDetails.xml") << StringCipher::Encrypt(LocalDocument(), AGameUtils::Cipher_Passwords);
  }
  ~Scratch() {
    eng::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

void Fresh() {
  eng::Log::ClearCapture();
  AdIDs::ResetToStartValues();
  QuorvaneAds::ResetToStartValues();
  Quorvanelocal::ResetStaticsToStartValues();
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
    eng::SceneManager::ClearRegistry();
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
