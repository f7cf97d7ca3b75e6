// The cipher of every configuration text: Base64(salt[32] | iv[32] | cipher)
// where cipher is Rijndael with a 256-bit block and key in CBC mode with
// PKCS7 padding, and the key is PBKDF2-HMAC-SHA1(pass phrase, salt, 1000, 32).
#pragma once
#include <array>
#include <stdexcept>
#include <string>

// Raised by Decrypt for anything that is not a message of this cipher under
// the given pass phrase. Derives from std::runtime_error so the ad layer's
// catch-all handles it like any other failure.
class CipherError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class StringCipher {
 public:
  static constexpr int Keysize = 256;  // bits, key and block
  static constexpr int DerivationIterations = 1000;

  // Fresh salt and vector per call. Throws CipherError only when the
  // random source fails.
  static std::string Encrypt(const std::string& plainText, const std::string& passPhrase);
  // Throws CipherError for invalid Base64, fewer than 64 + 32 bytes, a cipher
  // length that is not a multiple of 32, or bad padding (which is how a wrong
  // pass phrase shows). Invalid UTF-8 in the plain text comes back with
  // U+FFFD replacement characters.
  static std::string Decrypt(const std::string& cipherText, const std::string& passPhrase);
  static std::array<unsigned char, 32> Generate256BitsOfRandomEntropy();
};
