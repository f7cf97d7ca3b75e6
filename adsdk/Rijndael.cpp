// Rijndael-256/256: tables built at compile time from the field arithmetic,
// state held as eight big-endian column words. With an eight-column block the
// rows shift by 1, 3 and 4 columns (not AES's 1, 2, 3).
#include "adsdk/Rijndael.h"

#include <cstring>

#include <openssl/crypto.h>

namespace rijndael {
namespace {

// Encrypts and decrypts 32-byte blocks under a 32-byte key and chains them in CBC mode. Lookup
// tables are made once and shared; each Rijndael256 object expands its key into an encryption and
// a decryption schedule, which the block methods only read. The Raw functions handle whole blocks
// without padding, and CbcEncrypt and CbcDecrypt add and check the padding around them. Because
// the block is 32 bytes, the result does not interchange with AES, whose block is 16.
constexpr uint8_t XTime(uint8_t x) { return uint8_t((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

// Multiplies by shift and add: a is doubled for each bit of b and added with XOR where the bit is
// set. GfMul(0x57, 3) is 0x57 ^ 0xae = 0xf9.
constexpr uint8_t GfMul(uint8_t a, uint8_t b) {
  uint8_t r = 0;
  while (b) {
    if (b & 1) r ^= a;
    a = XTime(a);
    b >>= 1;
  }
  return r;
}

// sbox and inv undo each other. A te entry joins the S-box with MixColumns for one byte, a td
// entry joins the inverse S-box with InvMixColumns; the first index is the row the byte comes
// from.
struct Tables {
  uint8_t sbox[256]{};
  uint8_t inv[256]{};
  uint32_t te[4][256]{};
  uint32_t td[4][256]{};
};

// Moves a column's contribution down one row, which turns the table for one row into that for the
// next.
constexpr uint32_t Rotr8(uint32_t w) { return (w >> 8) | (w << 24); }

constexpr Tables MakeTables() {
  Tables t{};
  for (int x = 0; x < 256; ++x) {
    // Multiplicative inverse (0 maps to 0), then the affine transform.
    uint8_t invx = 0;
    // Zero has no inverse, so the search is skipped and invx stays 0.
    if (x != 0) {
      for (int y = 1; y < 256; ++y)
        if (GfMul(uint8_t(x), uint8_t(y)) == 1) {
          invx = uint8_t(y);
          break;
        }
    }
    uint8_t s = invx;
    uint8_t r = s;
    // XORs the value with its rotations by 1 to 4 bits. For x = 1 this gives 0x1f, and with 0x63
    // the entry is 0x7c; for x = 0 it is 0x63.
    for (int i = 0; i < 4; ++i) {
      r = uint8_t((r << 1) | (r >> 7));
      s ^= r;
    }
    s ^= 0x63;
    t.sbox[x] = s;
    // The S-box is a permutation, so this fills all of inv by the end of the loop. The second loop
    // relies on that.
    t.inv[s] = uint8_t(x);
  }
  for (int x = 0; x < 256; ++x) {
    uint8_t s = t.sbox[x];
    // The factors 2, 1, 1, 3 from the top byte down. For x = 0 the S-box gives 0x63 and the word
    // is 0xc66363a5.
    uint32_t e = (uint32_t(GfMul(s, 2)) << 24) | (uint32_t(s) << 16) | (uint32_t(s) << 8) | GfMul(s, 3);
    uint8_t i = t.inv[x];
    uint32_t d = (uint32_t(GfMul(i, 14)) << 24) | (uint32_t(GfMul(i, 9)) << 16) | (uint32_t(GfMul(i, 13)) << 8) |
                 GfMul(i, 11);
    for (int k = 0; k < 4; ++k) {
      t.te[k][x] = e;
      t.td[k][x] = d;
      e = Rotr8(e);
      d = Rotr8(d);
    }
  }
  return t;
}

// Built once on first use (the inverse search is too long for constant
// evaluation limits).
const Tables& T() {
  // A function-local static is initialised once, even when several threads arrive together.
  static const Tables t = MakeTables();
  return t;
}

constexpr int kNb = 8;
// Column offsets of rows 1..3 for a 256-bit block.
constexpr int kC1 = 1, kC2 = 3, kC3 = 4;

// Bytes 01 02 03 04 become 0x01020304 on any host, and the pointer needs no alignment.
inline uint32_t Load(const uint8_t* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
inline void Store(uint8_t* p, uint32_t w) {
  p[0] = uint8_t(w >> 24);
  p[1] = uint8_t(w >> 16);
  p[2] = uint8_t(w >> 8);
  p[3] = uint8_t(w);
}
inline uint32_t SubWord(const Tables& t, uint32_t w) {
  return (uint32_t(t.sbox[w >> 24]) << 24) | (uint32_t(t.sbox[(w >> 16) & 0xff]) << 16) |
         (uint32_t(t.sbox[(w >> 8) & 0xff]) << 8) | t.sbox[w & 0xff];
}

}  // namespace

// Expands the key to eight words for the first key addition and eight more per round: 120 words
// for 14 rounds.
Rijndael256::Rijndael256(const uint8_t key[kKeyBytes]) {
  const Tables& t = T();
  constexpr int nk = 8;
  constexpr int total = kNb * (kRounds + 1);
  for (int i = 0; i < nk; ++i) ek_[i] = Load(key + 4 * i);
  uint8_t rcon = 1;
  for (int i = nk; i < total; ++i) {
    uint32_t w = ek_[i - 1];
    if (i % nk == 0) {
      // Every eighth word is rotated by one byte, substituted and given a round constant. The
      // 32-byte block needs 14 constants, so XTime has to carry the sequence past 0x80 to 0x1b and
      // on.
      w = SubWord(t, (w << 8) | (w >> 24)) ^ (uint32_t(rcon) << 24);
      rcon = XTime(rcon);
    } else if (i % nk == 4) {
      // The extra substitution halfway through each group of eight belongs to 32-byte keys; it has
      // neither rotation nor constant.
      w = SubWord(t, w);
    }
    ek_[i] = ek_[i - nk] ^ w;
  }
  // Equivalent inverse cipher: round keys in reverse order, the inner ones
  // passed through InvMixColumns.
  for (int r = 0; r <= kRounds; ++r) {
    for (int j = 0; j < kNb; ++j) {
      // Group 0 of dk_ takes the last group of ek_, words 112 to 119.
      uint32_t w = ek_[(kRounds - r) * kNb + j];
      if (r > 0 && r < kRounds) {
        // The sbox lookup cancels the inverse S-box inside td, leaving InvMixColumns alone. The
        // inner keys need it because the decryption rounds mix columns before they add the key;
        // the first and last keys meet no mixing and stay as they are.
        w = t.td[0][t.sbox[w >> 24]] ^ t.td[1][t.sbox[(w >> 16) & 0xff]] ^ t.td[2][t.sbox[(w >> 8) & 0xff]] ^
            t.td[3][t.sbox[w & 0xff]];
      }
      dk_[r * kNb + j] = w;
    }
  }
}

Rijndael256::~Rijndael256() {
  // A plain memset on an object about to die may be optimised away; OPENSSL_cleanse is not.
  OPENSSL_cleanse(ek_.data(), sizeof(ek_));
  OPENSSL_cleanse(dk_.data(), sizeof(dk_));
}

// The state lives in sixteen scalars (two alternating sets of eight columns)
// so the compiler keeps it in registers. Column j of a round takes row r from
// column j + shift(r) when encrypting and j - shift(r) when decrypting.
#define PK_ENC_ROUND(o, i, rk)                                                                                   \
  o##0 = te0[i##0 >> 24] ^ te1[(i##1 >> 16) & 0xff] ^ te2[(i##3 >> 8) & 0xff] ^ te3[i##4 & 0xff] ^ (rk)[0];      \
  o##1 = te0[i##1 >> 24] ^ te1[(i##2 >> 16) & 0xff] ^ te2[(i##4 >> 8) & 0xff] ^ te3[i##5 & 0xff] ^ (rk)[1];      \
  o##2 = te0[i##2 >> 24] ^ te1[(i##3 >> 16) & 0xff] ^ te2[(i##5 >> 8) & 0xff] ^ te3[i##6 & 0xff] ^ (rk)[2];      \
  o##3 = te0[i##3 >> 24] ^ te1[(i##4 >> 16) & 0xff] ^ te2[(i##6 >> 8) & 0xff] ^ te3[i##7 & 0xff] ^ (rk)[3];      \
  o##4 = te0[i##4 >> 24] ^ te1[(i##5 >> 16) & 0xff] ^ te2[(i##7 >> 8) & 0xff] ^ te3[i##0 & 0xff] ^ (rk)[4];      \
  o##5 = te0[i##5 >> 24] ^ te1[(i##6 >> 16) & 0xff] ^ te2[(i##0 >> 8) & 0xff] ^ te3[i##1 & 0xff] ^ (rk)[5];      \
  o##6 = te0[i##6 >> 24] ^ te1[(i##7 >> 16) & 0xff] ^ te2[(i##1 >> 8) & 0xff] ^ te3[i##2 & 0xff] ^ (rk)[6];      \
  o##7 = te0[i##7 >> 24] ^ te1[(i##0 >> 16) & 0xff] ^ te2[(i##2 >> 8) & 0xff] ^ te3[i##3 & 0xff] ^ (rk)[7]
// Column 0 takes its rows from columns 0, 7, 5 and 4. The names o and i are pasted to the digits 0
// to 7 and must be different sets, since each input column is read by four outputs.
#define PK_DEC_ROUND(o, i, rk)                                                                                   \
  o##0 = td0[i##0 >> 24] ^ td1[(i##7 >> 16) & 0xff] ^ td2[(i##5 >> 8) & 0xff] ^ td3[i##4 & 0xff] ^ (rk)[0];      \
  o##1 = td0[i##1 >> 24] ^ td1[(i##0 >> 16) & 0xff] ^ td2[(i##6 >> 8) & 0xff] ^ td3[i##5 & 0xff] ^ (rk)[1];      \
  o##2 = td0[i##2 >> 24] ^ td1[(i##1 >> 16) & 0xff] ^ td2[(i##7 >> 8) & 0xff] ^ td3[i##6 & 0xff] ^ (rk)[2];      \
  o##3 = td0[i##3 >> 24] ^ td1[(i##2 >> 16) & 0xff] ^ td2[(i##0 >> 8) & 0xff] ^ td3[i##7 & 0xff] ^ (rk)[3];      \
  o##4 = td0[i##4 >> 24] ^ td1[(i##3 >> 16) & 0xff] ^ td2[(i##1 >> 8) & 0xff] ^ td3[i##0 & 0xff] ^ (rk)[4];      \
  o##5 = td0[i##5 >> 24] ^ td1[(i##4 >> 16) & 0xff] ^ td2[(i##2 >> 8) & 0xff] ^ td3[i##1 & 0xff] ^ (rk)[5];      \
  o##6 = td0[i##6 >> 24] ^ td1[(i##5 >> 16) & 0xff] ^ td2[(i##3 >> 8) & 0xff] ^ td3[i##2 & 0xff] ^ (rk)[6];      \
  o##7 = td0[i##7 >> 24] ^ td1[(i##6 >> 16) & 0xff] ^ td2[(i##4 >> 8) & 0xff] ^ td3[i##3 & 0xff] ^ (rk)[7]

// The input is loaded completely before the first byte is stored, so in and out may be the same
// buffer. DecryptBlock works the same way.
void Rijndael256::EncryptBlock(const uint8_t in[kBlockBytes], uint8_t out[kBlockBytes]) const {
  const Tables& t = T();
  const uint32_t *te0 = t.te[0], *te1 = t.te[1], *te2 = t.te[2], *te3 = t.te[3];
  const uint32_t* rk = ek_.data();
  uint32_t s0 = Load(in) ^ rk[0], s1 = Load(in + 4) ^ rk[1], s2 = Load(in + 8) ^ rk[2], s3 = Load(in + 12) ^ rk[3],
           s4 = Load(in + 16) ^ rk[4], s5 = Load(in + 20) ^ rk[5], s6 = Load(in + 24) ^ rk[6],
           s7 = Load(in + 28) ^ rk[7];
  uint32_t t0, t1, t2, t3, t4, t5, t6, t7;
  // Rounds 1..12 in pairs, then round 13; round 14 has no MixColumns.
  for (int r = 1; r < kRounds - 1; r += 2) {
    // Each pass goes from s to t and back, so s holds the state whenever the loop test is made.
    PK_ENC_ROUND(t, s, rk + r * kNb);
    PK_ENC_ROUND(s, t, rk + (r + 1) * kNb);
  }
  // The odd round leaves the state in t, from where it is copied into an array so the last round
  // can index its columns.
  PK_ENC_ROUND(t, s, rk + (kRounds - 1) * kNb);
  const uint32_t st[kNb] = {t0, t1, t2, t3, t4, t5, t6, t7};
  const uint32_t* last = rk + kRounds * kNb;
  for (int j = 0; j < kNb; ++j) {
    // Uses the plain S-box, as the te tables would mix columns. The modulo wraps the shift: for
    // column 7, row 1 comes from column 0.
    uint32_t w = (uint32_t(t.sbox[st[j] >> 24]) << 24) | (uint32_t(t.sbox[(st[(j + kC1) % kNb] >> 16) & 0xff]) << 16) |
                 (uint32_t(t.sbox[(st[(j + kC2) % kNb] >> 8) & 0xff]) << 8) | t.sbox[st[(j + kC3) % kNb] & 0xff];
    Store(out + 4 * j, w ^ last[j]);
  }
}

void Rijndael256::DecryptBlock(const uint8_t in[kBlockBytes], uint8_t out[kBlockBytes]) const {
  const Tables& t = T();
  const uint32_t *td0 = t.td[0], *td1 = t.td[1], *td2 = t.td[2], *td3 = t.td[3];
  // The reversed schedule lets this method walk forward through its keys just as encryption does.
  const uint32_t* rk = dk_.data();
  uint32_t s0 = Load(in) ^ rk[0], s1 = Load(in + 4) ^ rk[1], s2 = Load(in + 8) ^ rk[2], s3 = Load(in + 12) ^ rk[3],
           s4 = Load(in + 16) ^ rk[4], s5 = Load(in + 20) ^ rk[5], s6 = Load(in + 24) ^ rk[6],
           s7 = Load(in + 28) ^ rk[7];
  uint32_t t0, t1, t2, t3, t4, t5, t6, t7;
  for (int r = 1; r < kRounds - 1; r += 2) {
    PK_DEC_ROUND(t, s, rk + r * kNb);
    PK_DEC_ROUND(s, t, rk + (r + 1) * kNb);
  }
  PK_DEC_ROUND(t, s, rk + (kRounds - 1) * kNb);
  const uint32_t st[kNb] = {t0, t1, t2, t3, t4, t5, t6, t7};
  const uint32_t* last = rk + kRounds * kNb;
  for (int j = 0; j < kNb; ++j) {
    // kNb is added before subtracting so the index cannot go below zero: for column 0, row 2 comes
    // from (0 + 8 - 3) % 8 = 5.
    uint32_t w = (uint32_t(t.inv[st[j] >> 24]) << 24) |
                 (uint32_t(t.inv[(st[(j + kNb - kC1) % kNb] >> 16) & 0xff]) << 16) |
                 (uint32_t(t.inv[(st[(j + kNb - kC2) % kNb] >> 8) & 0xff]) << 8) | t.inv[st[(j + kNb - kC3) % kNb] & 0xff];
    Store(out + 4 * j, w ^ last[j]);
  }
}

#undef PK_ENC_ROUND
#undef PK_DEC_ROUND

// Takes whole blocks only: bytes after the last full block are left out, so a size of 70 gives 64
// bytes.
std::vector<uint8_t> CbcEncryptRaw(const uint8_t key[kKeyBytes], const uint8_t iv[kBlockBytes], const uint8_t* data,
                                   size_t size) {
  Rijndael256 c(key);
  std::vector<uint8_t> out(size - size % kBlockBytes);
  uint8_t chain[kBlockBytes], block[kBlockBytes];
  std::memcpy(chain, iv, kBlockBytes);
  for (size_t off = 0; off + kBlockBytes <= size; off += kBlockBytes) {
    for (size_t i = 0; i < kBlockBytes; ++i) block[i] = data[off + i] ^ chain[i];
    // The ciphertext goes straight into chain, which is both this block's output and the XOR value
    // for the next one.
    c.EncryptBlock(block, chain);
    std::memcpy(out.data() + off, chain, kBlockBytes);
  }
  // block still holds the last plaintext mixed with the chain value.
  OPENSSL_cleanse(block, sizeof(block));
  return out;
}

std::vector<uint8_t> CbcDecryptRaw(const uint8_t key[kKeyBytes], const uint8_t iv[kBlockBytes], const uint8_t* data,
                                   size_t size) {
  Rijndael256 c(key);
  std::vector<uint8_t> out(size - size % kBlockBytes);
  // Points into the caller's ciphertext, which needs no copy because the output is a separate
  // vector.
  const uint8_t* prev = iv;
  uint8_t block[kBlockBytes];
  for (size_t off = 0; off + kBlockBytes <= size; off += kBlockBytes) {
    c.DecryptBlock(data + off, block);
    for (size_t i = 0; i < kBlockBytes; ++i) out[off + i] = block[i] ^ prev[i];
    prev = data + off;
  }
  OPENSSL_cleanse(block, sizeof(block));
  return out;
}

std::vector<uint8_t> CbcEncrypt(const uint8_t key[kKeyBytes], const uint8_t iv[kBlockBytes], const uint8_t* data,
                                size_t size) {
  // Always 1 to 32 bytes: a size of 45 gets 19, and a size of 32 gets a full 32, so the last byte
  // of the padded text is a pad count in every case.
  size_t pad = kBlockBytes - size % kBlockBytes;
  std::vector<uint8_t> padded(size + pad, uint8_t(pad));
  // An empty input may come with a null pointer, which memcpy must not be given.
  if (size) std::memcpy(padded.data(), data, size);
  std::vector<uint8_t> out = CbcEncryptRaw(key, iv, padded.data(), padded.size());
  OPENSSL_cleanse(padded.data(), padded.size());
  return out;
}

std::optional<std::vector<uint8_t>> CbcDecrypt(const uint8_t key[kKeyBytes], const uint8_t iv[kBlockBytes],
                                               const uint8_t* data, size_t size) {
  // Padded output is never empty, so size 0 cannot be valid; the test also ensures that
  // plain.back() below has a byte to read.
  if (size == 0 || size % kBlockBytes != 0) return std::nullopt;
  std::vector<uint8_t> plain = CbcDecryptRaw(key, iv, data, size);
  uint8_t pad = plain.back();
  // Checked before the loop: with pad at most 32 and at least one block present, plain.size() -
  // pad cannot wrap.
  bool ok = pad >= 1 && pad <= kBlockBytes;
  if (ok) {
    for (size_t i = plain.size() - pad; i < plain.size(); ++i) ok = ok && plain[i] == pad;
  }
  if (!ok) {
    // Rejected plaintext is wiped and the caller gets no bytes of it.
    OPENSSL_cleanse(plain.data(), plain.size());
    return std::nullopt;
  }
  // A pad of 32 on a single block leaves an empty vector, a valid result distinct from nullopt.
  plain.resize(plain.size() - pad);
  return plain;
}

}  // namespace rijndael
