// StringCipher round trips of configuration-sized documents, and raw
// Rijndael-256-CBC throughput of ours against libmcrypt in the same run.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "adsdk/Rijndael.h"
#include "adsdk/StringCipher.h"
#include "tests/cipher/mcrypt_ref.h"

namespace {

// Each benchmark builds its input once from a generator with a constant seed, outside the timed
// loop, then encrypts and decrypts it in every iteration. Equal sizes give equal bytes on every
// run, so the two Rijndael benchmarks work on identical key, IV and data and their rates can be
// compared. The decrypted result goes to DoNotOptimize so that the compiler keeps the work.
std::string Document(size_t n) {
  std::mt19937 rng(11);
  std::string s(n, ' ');
  for (auto& c : s) c = char('a' + rng() % 26);
  return s;
}

void BM_StringCipherEncryptDecrypt(benchmark::State& state) {
  const std::string doc = Document(size_t(state.range(0)));
  const std::string pass = "BenchPass1234xyz";
  for (auto _ : state) {
    std::string enc = StringCipher::Encrypt(doc, pass);
    std::string dec = StringCipher::Decrypt(enc, pass);
    benchmark::DoNotOptimize(dec.data());
  }
  // Doubled because each byte is processed twice, once per direction: Arg(4096) counts 8192 bytes
  // an iteration.
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 2);
}
BENCHMARK(BM_StringCipherEncryptDecrypt)->Arg(4096)->Arg(65536)->Unit(benchmark::kMicrosecond);

struct Input {
  uint8_t key[32], iv[32];
  std::vector<uint8_t> data;
  // Key, IV and data are drawn in turn from one generator, so reordering these loops changes all
  // three.
  explicit Input(size_t n) : data(n) {
    std::mt19937 rng(5);
    for (auto& b : key) b = uint8_t(rng());
    for (auto& b : iv) b = uint8_t(rng());
    for (auto& b : data) b = uint8_t(rng());
  }
};

void BM_Rijndael256Cbc_Ours(benchmark::State& state) {
  Input in(size_t(state.range(0)));
  for (auto _ : state) {
    auto c = rijndael::CbcEncryptRaw(in.key, in.iv, in.data.data(), in.data.size());
    auto p = rijndael::CbcDecryptRaw(in.key, in.iv, c.data(), c.size());
    benchmark::DoNotOptimize(p.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 2);
}
// 65536 bytes make 2048 whole blocks of 32 bytes.
BENCHMARK(BM_Rijndael256Cbc_Ours)->Arg(65536);

void BM_Rijndael256Cbc_Libmcrypt(benchmark::State& state) {
  Input in(size_t(state.range(0)));
  mcrypt_ref::Rijndael256Cbc ref;
  for (auto _ : state) {
    auto c = ref.Encrypt(in.key, in.iv, in.data);
    auto p = ref.Decrypt(in.key, in.iv, c);
    benchmark::DoNotOptimize(p.data());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0) * 2);
}
BENCHMARK(BM_Rijndael256Cbc_Libmcrypt)->Arg(65536);

}  // namespace
