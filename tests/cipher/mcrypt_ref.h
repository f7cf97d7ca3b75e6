// libmcrypt's rijndael-256 in CBC mode: the independent implementation our
// cipher is checked against (tests and benchmarks only).
#pragma once
#include <mcrypt.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace mcrypt_ref {

// Owns one libmcrypt module handle from construction to destruction, and gives every call its own
// init, in-place transform and deinit, so no chaining state passes from one message to the next.
// Input must already fill whole 32-byte blocks: Pkcs7Pad gets text there, and Decrypt returns the
// padding still attached.
class Rijndael256Cbc {
 public:
  Rijndael256Cbc() {
    td_ = mcrypt_module_open(const_cast<char*>("rijndael-256"), nullptr, const_cast<char*>("cbc"), nullptr);
    if (td_ == MCRYPT_FAILED) throw std::runtime_error("libmcrypt: rijndael-256/cbc not available");
    if (mcrypt_enc_get_block_size(td_) != 32) throw std::runtime_error("libmcrypt: unexpected block size");
  }
  ~Rijndael256Cbc() { mcrypt_module_close(td_); }
  // Two copies would close the same handle twice.
  Rijndael256Cbc(const Rijndael256Cbc&) = delete;
  Rijndael256Cbc& operator=(const Rijndael256Cbc&) = delete;

  // Raw CBC over whole blocks, no padding.
  std::vector<uint8_t> Encrypt(const uint8_t* key, const uint8_t* iv, std::vector<uint8_t> data) {
    Init(key, iv);
    // An empty buffer goes back as it came, without a library call.
    if (!data.empty() && mcrypt_generic(td_, data.data(), int(data.size())) != 0)
      throw std::runtime_error("libmcrypt: encrypt failed");
    mcrypt_generic_deinit(td_);
    return data;
  }
  std::vector<uint8_t> Decrypt(const uint8_t* key, const uint8_t* iv, std::vector<uint8_t> data) {
    Init(key, iv);
    if (!data.empty() && mdecrypt_generic(td_, data.data(), int(data.size())) != 0)
      throw std::runtime_error("libmcrypt: decrypt failed");
    mcrypt_generic_deinit(td_);
    return data;
  }

 private:
  void Init(const uint8_t* key, const uint8_t* iv) {
    if (mcrypt_generic_init(td_, const_cast<uint8_t*>(key), 32, const_cast<uint8_t*>(iv)) < 0)
      throw std::runtime_error("libmcrypt: init failed");
  }
  MCRYPT td_;
};

inline std::vector<uint8_t> Pkcs7Pad(const std::string& s) {
  // The pad is 1 to 32 bytes, each holding the pad length: 5 characters get 27 bytes of value 27,
  // while 32 characters get a whole extra block.
  size_t pad = 32 - s.size() % 32;
  std::vector<uint8_t> v(s.begin(), s.end());
  v.insert(v.end(), pad, uint8_t(pad));
  return v;
}

}  // namespace mcrypt_ref
