// Cost of reading the global configuration document: the parse alone, and
// decrypt + parse as a fetch result goes through it.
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
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"

namespace {

std::string GlobalDocument() {
  std::ifstream in(std::string(PARKADE_SOURCE_DIR) + "/assets/config/global.xml", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct Scratch {
  Scratch() {
    eng::Log::SetEcho(false);
    std::string t = (std::filesystem::temp_directory_path() / "parkade-bench-XXXXXX").string();
    if (mkdtemp(t.data())) dir = t;
    eng::Application::setPersistentDataPath(dir);
    eng::PlayerPrefs::Open(dir + "/prefs.sqlite3");
  }
  ~Scratch() {
    eng::PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
};

void ParseOnce(const std::string& text) {
  Quorvanelocal::xmltype = XML::Global;
  QuorvaneAds::temp_parsingxml(text);
  eng::Log::ClearCapture();
}

void BM_ParseGlobal(benchmark::State& state) {
  Scratch s;
  const std::string doc = GlobalDocument();
  for (auto _ : state) ParseOnce(doc);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
  benchmark::DoNotOptimize(QuorvaneAds::ni.idnetowrk.adnetwork.size());
}
BENCHMARK(BM_ParseGlobal)->Unit(benchmark::kMicrosecond);

void BM_DecryptAndParseGlobal(benchmark::State& state) {
  Scratch s;
  const std::string enc = StringCipher::Encrypt(GlobalDocument(), AGameUtils::Cipher_Passwords);
  for (auto _ : state) ParseOnce(StringCipher::Decrypt(enc, AGameUtils::Cipher_Passwords));
  benchmark::DoNotOptimize(QuorvaneAds::ni.idnetowrk.adnetwork.size());
}
BENCHMARK(BM_DecryptAndParseGlobal)->Unit(benchmark::kMicrosecond);

}  // namespace
