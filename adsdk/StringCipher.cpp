// Message layout and key derivation around the Rijndael-256 CBC core; Base64,
// PBKDF2-HMAC-SHA1 and the random source come from OpenSSL.
#include "adsdk/StringCipher.h"

#include <cstring>
#include <vector>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include "adsdk/Rijndael.h"

namespace {

constexpr size_t kSaltBytes = 32;
constexpr size_t kIvBytes = 32;
constexpr size_t kKeyBytes = StringCipher::Keysize / 8;

// Wipes the derived key when it goes out of scope.
struct Key {
  // Exactly the 32 bytes that the derivation writes and the block cipher reads.
  unsigned char bytes[kKeyBytes];
  // A plain memset on a dying object may be optimised away, while OPENSSL_cleanse is not. As a
  // destructor it also runs when an exception leaves Encrypt or Decrypt.
  ~Key() { OPENSSL_cleanse(bytes, sizeof(bytes)); }
};

// The same pass phrase and salt give the same key, so Decrypt can rebuild it from the salt stored
// in the message. Changing the iteration count or the key size makes existing messages unreadable.
void DeriveKey(const std::string& passPhrase, const unsigned char* salt, Key& key) {
  if (PKCS5_PBKDF2_HMAC_SHA1(passPhrase.data(), int(passPhrase.size()), salt, int(kSaltBytes),
                             StringCipher::DerivationIterations, int(kKeyBytes), key.bytes) != 1)
    throw CipherError("StringCipher: key derivation failed");
}

std::string Base64Encode(const std::vector<uint8_t>& bytes) {
  // Four characters for each started group of three bytes: a 96-byte message gives 128.
  // EVP_EncodeBlock also writes a terminating zero, which lands on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), bytes.data(), int(bytes.size()));
  out.resize(size_t(n));
  return out;
}

int Base64Value(unsigned char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Standard alphabet with "=" padding; white space between characters is
// skipped (documents are often saved with a trailing line break). Anything
// else is an error.
bool Base64Decode(const std::string& text, std::vector<uint8_t>& out) {
  std::string clean;
  clean.reserve(text.size());
  for (unsigned char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    clean.push_back(char(c));
  }
  // Counted after white space is dropped. Empty text passes here and yields no bytes, which
  // Decrypt then refuses as too short.
  if (clean.size() % 4 != 0) return false;
  // At most two trailing "=" are taken as padding; a third, or one further forward, reaches
  // Base64Value and fails the decode.
  size_t pad = 0;
  while (pad < 2 && pad < clean.size() && clean[clean.size() - 1 - pad] == '=') ++pad;
  out.clear();
  out.reserve(clean.size() / 4 * 3);
  // acc holds the bits not yet output and bits counts them. For "TW", 19 and 22 make 1238 in 12
  // bits: the top 8 give 77 ("M") and the low 4 stay as 6 for the next character.
  uint32_t acc = 0;
  int bits = 0;
  for (size_t i = 0; i < clean.size() - pad; ++i) {
    int v = Base64Value(static_cast<unsigned char>(clean[i]));
    if (v < 0) return false;
    acc = (acc << 6) | uint32_t(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(uint8_t(acc >> bits));
      acc &= (1u << bits) - 1;
    }
  }
  // Leftover bits of the last group are ignored, as common decoders do.
  return true;
}

// Decodes UTF-8, putting U+FFFD in place of each maximal ill-formed
// subsequence (the usual decoder behaviour), so the result is valid UTF-8.
std::string ToValidUtf8(const std::vector<uint8_t>& b) {
  static const char kReplacement[] = "\xEF\xBF\xBD";
  std::string out;
  out.reserve(b.size());
  size_t i = 0, n = b.size();
  while (i < n) {
    uint8_t c = b[i];
    if (c < 0x80) {
      out.push_back(char(c));
      ++i;
      continue;
    }
    size_t need;
    // Range allowed for the second byte. The lead bytes below narrow it to shut out overlong forms
    // (E0, F0), surrogates (ED) and values above U+10FFFF (F4); later bytes use the full 80..BF.
    uint8_t lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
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
      // Stray continuation bytes, C0, C1 and F5..FF cannot start a character, so each is replaced
      // singly.
      out += kReplacement;
      ++i;
      continue;
    }
    size_t j = 1;
    // Stops at the first byte that does not fit or at the end of input, leaving j as the count of
    // bytes accepted, lead included.
    for (; j <= need && i + j < n; ++j) {
      uint8_t cc = b[i + j];
      uint8_t l = j == 1 ? lo : 0x80, h = j == 1 ? hi : 0xBF;
      if (cc < l || cc > h) break;
    }
    if (j == need + 1) {
      out.append(reinterpret_cast<const char*>(&b[i]), need + 1);
      i += need + 1;
    } else {
      out += kReplacement;
      // The byte that broke the sequence is not consumed: E2 82 41 gives one U+FFFD and then "A".
      // j is at least 1, so the loop always advances.
      i += j;  // the valid prefix is one maximal subpart
    }
  }
  return out;
}

}  // namespace

std::array<unsigned char, 32> StringCipher::Generate256BitsOfRandomEntropy() {
  std::array<unsigned char, 32> bytes{};
  if (RAND_bytes(bytes.data(), int(bytes.size())) != 1) throw CipherError("StringCipher: random source failed");
  return bytes;
}

std::string StringCipher::Encrypt(const std::string& plainText, const std::string& passPhrase) {
  // Fresh values make equal texts encrypt differently. Both travel unencrypted at the front of the
  // message, because Decrypt needs them before it can decipher anything.
  auto salt = Generate256BitsOfRandomEntropy();
  auto iv = Generate256BitsOfRandomEntropy();
  Key key;
  DeriveKey(passPhrase, salt.data(), key);
  std::vector<uint8_t> cipher = rijndael::CbcEncrypt(key.bytes, iv.data(),
                                                     reinterpret_cast<const uint8_t*>(plainText.data()), plainText.size());
  std::vector<uint8_t> message;
  // A 5-byte text pads to one block, 96 bytes in all; a 32-byte text gains a whole padding block
  // and makes 128.
  message.reserve(kSaltBytes + kIvBytes + cipher.size());
  message.insert(message.end(), salt.begin(), salt.end());
  message.insert(message.end(), iv.begin(), iv.end());
  message.insert(message.end(), cipher.begin(), cipher.end());
  return Base64Encode(message);
}

std::string StringCipher::Decrypt(const std::string& cipherText, const std::string& passPhrase) {
  std::vector<uint8_t> bytes;
  if (!Base64Decode(cipherText, bytes)) throw CipherError("StringCipher: the cipher text is not valid Base64");
  // Even an empty text has one padding block, hence the minimum. The check must precede the
  // subtraction and the pointer offsets below, which rely on it.
  if (bytes.size() < kSaltBytes + kIvBytes + rijndael::kBlockBytes)
    throw CipherError("StringCipher: the cipher text is too short (" + std::to_string(bytes.size()) +
                      " bytes, at least 96 needed)");
  size_t cipherSize = bytes.size() - kSaltBytes - kIvBytes;
  if (cipherSize % rijndael::kBlockBytes != 0)
    throw CipherError("StringCipher: the cipher length " + std::to_string(cipherSize) +
                      " is not a multiple of the 32-byte block");
  Key key;
  DeriveKey(passPhrase, bytes.data(), key);
  auto plain = rijndael::CbcDecrypt(key.bytes, bytes.data() + kSaltBytes, bytes.data() + kSaltBytes + kIvBytes,
                                    cipherSize);
  if (!plain) throw CipherError("StringCipher: padding is invalid (wrong pass phrase or damaged text)");
  // Conversion makes its own copy, so the decrypted buffer can be wiped before returning.
  std::string text = ToValidUtf8(*plain);
  OPENSSL_cleanse(plain->data(), plain->size());
  return text;
}
