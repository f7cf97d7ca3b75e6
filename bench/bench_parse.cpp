// Cost of reading the global configuration document: the parse alone, and
// decrypt + parse as a fetch result goes through it.
#include <benchmark/benchmark.h>

#include <string>

#include "adsdk/AGameUtils.h"
#include "adsdk/AdIDs.h"
#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "adsdk/StringCipher.h"
#include "bench/bench_support.h"
#include "platform/engine/log.h"

namespace {

std::string GlobalDocument() { return benchsupport::ConfigDocument("global.xml"); }

using benchsupport::Scratch;

// The parser takes only the text, so the document kind is set beforehand through the shared
// Quorvanelocal::xmltype. Clearing the captured log each time keeps it from piling up over the
// iterations, and is timed too.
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
  // The parse result lands in the static QuorvaneAds::ni, not in a return value, so its size is
  // read from there.
  benchmark::DoNotOptimize(QuorvaneAds::ni.idnetowrk.adnetwork.size());
}
BENCHMARK(BM_ParseGlobal)->Unit(benchmark::kMicrosecond);

void BM_DecryptAndParseGlobal(benchmark::State& state) {
  Scratch s;
  // Encrypted once, outside the loop; subtracting BM_ParseGlobal's time leaves roughly the cost of
  // decryption.
  const std::string enc = StringCipher::Encrypt(GlobalDocument(), AGameUtils::Cipher_Passwords);
  for (auto _ : state) ParseOnce(StringCipher::Decrypt(enc, AGameUtils::Cipher_Passwords));
  benchmark::DoNotOptimize(QuorvaneAds::ni.idnetowrk.adnetwork.size());
}
BENCHMARK(BM_DecryptAndParseGlobal)->Unit(benchmark::kMicrosecond);

}  // namespace
