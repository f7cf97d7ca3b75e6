// StringCipher::Decrypt on arbitrary text: it either returns valid UTF-8 or
// raises CipherError, nothing else. A round trip of the same bytes must
// give them back (after the UTF-8 repair).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "adsdk/StringCipher.h"

namespace {

// Strict UTF-8 check (no overlongs, surrogates or code points past U+10FFFF).
bool ValidUtf8(const std::string& s) {
  size_t i = 0, n = s.size();
  auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  while (i < n) {
    unsigned char c = at(i);
    size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      need = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      need = 2;
      if (c == 0xE0) lo = 0xA0;
      if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      need = 3;
      if (c == 0xF0) lo = 0x90;
      if (c == 0xF4) hi = 0x8F;
    } else {
      return false;
    }
    if (i + need >= n) return false;  // sequence cut short
    for (size_t k = 1; k <= need; ++k) {
      unsigned char cc = at(i + k);
      if (cc < (k == 1 ? lo : 0x80) || cc > (k == 1 ? hi : 0xBF)) return false;
    }
    i += need + 1;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string pass = "FuzzPass1234abcd";
  std::string text(reinterpret_cast<const char*>(data), size);
  try {
    std::string plain = StringCipher::Decrypt(text, pass);
    if (!ValidUtf8(plain)) std::abort();
  } catch (const CipherError&) {
  }
  // Short inputs also go through a full round trip.
  if (size <= 256) {
    std::string back = StringCipher::Decrypt(StringCipher::Encrypt(text, pass), pass);
    if (!ValidUtf8(back)) std::abort();
    if (ValidUtf8(text) && back != text) std::abort();
  }
  return 0;
}
