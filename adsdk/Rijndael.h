// Rijndael with a 256-bit block and a 256-bit key (14 rounds), and CBC mode
// with PKCS7 padding over it. AES only covers the 128-bit block, so this is
// our own table-driven implementation.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace rijndael {

constexpr size_t kBlockBytes = 32;
constexpr size_t kKeyBytes = 32;
constexpr int kRounds = 14;

class Rijndael256 {
 public:
  explicit Rijndael256(const uint8_t key[kKeyBytes]);
  ~Rijndael256();
  Rijndael256(const Rijndael256&) = delete;
  Rijndael256& operator=(const Rijndael256&) = delete;

  void EncryptBlock(const uint8_t in[kBlockBytes], uint8_t out[kBlockBytes]) const;
  void DecryptBlock(const uint8_t in[kBlockBytes], uint8_t out[kBlockBytes]) const;

 private:
  // Round keys as columns: (kRounds + 1) * 8 words, encryption and the
  // equivalent-inverse decryption schedule.
  std::array<uint32_t, (kRounds + 1) * 8> ek_{};
  std::array<uint32_t, (kRounds + 1) * 8> dk_{};
};

// CBC with PKCS7 padding (1..32 bytes, always added).
std::vector<uint8_t> CbcEncrypt(const uint8_t key[kKeyBytes], const uint8_t iv[kBlockBytes], const uint8_t* data,
                                size_t size);
// Raw CBC without padding; size must be a multiple of the block.
std::vector<uint8_t> CbcEncryptRaw(const uint8_t key[kKeyBytes], const uint8_t iv[kBlockBytes], const uint8_t* data,
                                   size_t size);
std::vector<uint8_t> CbcDecryptRaw(const uint8_t key[kKeyBytes], const uint8_t iv[kBlockBytes], const uint8_t* data,
                                   size_t size);
// Empty optional when size is not a positive multiple of the block or the
// padding is malformed.
std::optional<std::vector<uint8_t>> CbcDecrypt(const uint8_t key[kKeyBytes], const uint8_t iv[kBlockBytes],
                                               const uint8_t* data, size_t size);

}  // namespace rijndael
