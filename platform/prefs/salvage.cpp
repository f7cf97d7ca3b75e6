// Raw reader of the SQLite file format, limited to what a prefs file holds:
// the schema table on page 1, the WITHOUT ROWID prefs table (an index-format
// b-tree whose cells are the rows), the freelist and overflow chains, and the
// committed frames of the write-ahead log laid over the file's pages.
#include "platform/prefs/salvage.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace eng::prefs_salvage {
namespace {

using Bytes = std::string_view;

uint32_t U8(Bytes b, size_t at) { return uint8_t(b[at]); }
uint32_t Be16(Bytes b, size_t at) { return (U8(b, at) << 8) | U8(b, at + 1); }
uint32_t Be32(Bytes b, size_t at) { return (Be16(b, at) << 16) | Be16(b, at + 2); }

// SQLite's variable-length integer; nullopt when it runs past the end.
std::optional<uint64_t> Varint(Bytes b, size_t* at) {
  uint64_t v = 0;
  for (int i = 0; i < 9; ++i) {
    if (*at >= b.size()) return std::nullopt;
    uint8_t c = uint8_t(b[(*at)++]);
    if (i == 8) return (v << 8) | c;
    v = (v << 7) | (c & 0x7f);
    if (!(c & 0x80)) return v;
  }
  return v;
}

bool ValidPageSize(uint32_t n) { return n >= 512 && n <= 65536 && (n & (n - 1)) == 0; }

// The pages of the database as SQLite would see them: the file, with each
// page's newest committed copy from the log in its place.
class Pages {
 public:
  Pages(Bytes db, Bytes wal) : db_(db) {
    constexpr char kMagic[] = "SQLite format 3";
    bool header = db.size() >= 100 && std::memcmp(db.data(), kMagic, 16) == 0;
    uint32_t walPage = wal.size() >= 32 ? Be32(wal, 8) : 0;
    if (header) {
      uint32_t n = Be16(db, 16);
      pageSize_ = n == 1 ? 65536 : n;
      reserved_ = U8(db, 20);
    }
    if (!ValidPageSize(pageSize_)) {
      pageSize_ = ValidPageSize(walPage) ? walPage : 4096;
      reserved_ = 0;
    }
    if (pageSize_ - reserved_ < 480) reserved_ = 0;
    usable_ = pageSize_ - reserved_;
    headerIntact_ = header;
    count_ = uint32_t(db.size() / pageSize_);
    if (walPage == pageSize_) ReadLog(wal);
  }

  uint32_t count() const { return count_; }
  uint32_t usable() const { return usable_; }
  bool headerIntact() const { return headerIntact_; }

  // The page's usable bytes, or empty when it does not exist.
  Bytes Get(uint32_t n) const {
    if (n == 0 || n > count_) return {};
    auto it = wal_.find(n);
    if (it != wal_.end()) return it->second.substr(0, usable_);
    size_t at = size_t(n - 1) * pageSize_;
    if (at + pageSize_ > db_.size()) return {};
    return db_.substr(at, usable_);
  }

 private:
  // Frames count only up to the last commit frame whose salts and running
  // checksum hold, as SQLite's own recovery decides.
  void ReadLog(Bytes wal) {
    uint32_t magic = Be32(wal, 0);
    if (magic != 0x377f0682 && magic != 0x377f0683) return;
    bool bigEndian = magic & 1;
    uint32_t s0 = 0, s1 = 0;
    auto sum = [&](Bytes b) {
      for (size_t i = 0; i + 8 <= b.size(); i += 8) {
        uint32_t x0, x1;
        if (bigEndian) {
          x0 = Be32(b, i);
          x1 = Be32(b, i + 4);
        } else {
          x0 = U8(b, i) | U8(b, i + 1) << 8 | U8(b, i + 2) << 16 | U8(b, i + 3) << 24;
          x1 = U8(b, i + 4) | U8(b, i + 5) << 8 | U8(b, i + 6) << 16 | U8(b, i + 7) << 24;
        }
        s0 += x0 + s1;
        s1 += x1 + s0;
      }
    };
    sum(wal.substr(0, 24));
    if (s0 != Be32(wal, 24) || s1 != Be32(wal, 28)) return;
    uint32_t salt1 = Be32(wal, 16), salt2 = Be32(wal, 20);
    std::unordered_map<uint32_t, Bytes> uncommitted;
    const size_t frame = 24 + size_t(pageSize_);
    for (size_t at = 32; at + frame <= wal.size(); at += frame) {
      Bytes f = wal.substr(at, frame);
      uint32_t page = Be32(f, 0), commitSize = Be32(f, 4);
      if (page == 0 || Be32(f, 8) != salt1 || Be32(f, 12) != salt2) break;
      sum(f.substr(0, 8));
      sum(f.substr(24));
      if (s0 != Be32(f, 16) || s1 != Be32(f, 20)) break;
      uncommitted[page] = f.substr(24);
      if (commitSize != 0) {
        for (auto& [n, b] : uncommitted) wal_[n] = b;
        uncommitted.clear();
        count_ = commitSize;
      }
    }
  }

  Bytes db_;
  uint32_t pageSize_ = 0, reserved_ = 0, usable_ = 0, count_ = 0;
  bool headerIntact_ = false;
  std::unordered_map<uint32_t, Bytes> wal_;
};

struct Field {
  enum Kind { kNull, kInt, kReal, kText, kBlob } kind = kNull;
  int64_t i = 0;
  double r = 0;
  Bytes text;
};

// A record (header of serial types, then the values); nullopt when it does
// not fit its payload.
std::optional<std::vector<Field>> DecodeRecord(Bytes p) {
  size_t at = 0;
  auto hdr = Varint(p, &at);
  if (!hdr || *hdr > p.size() || *hdr < at) return std::nullopt;
  const size_t end = size_t(*hdr);  // of the header; the values follow
  size_t body = end;
  std::vector<Field> out;
  while (at < end) {
    auto t = Varint(p, &at);
    if (!t || at > end) return std::nullopt;
    Field f;
    uint64_t n = *t;
    size_t len = 0;
    static const size_t kIntLen[] = {0, 1, 2, 3, 4, 6, 8};
    if (n >= 1 && n <= 6) {
      len = kIntLen[n];
      f.kind = Field::kInt;
    } else if (n == 7) {
      len = 8;
      f.kind = Field::kReal;
    } else if (n == 8 || n == 9) {
      f.kind = Field::kInt;
      f.i = int64_t(n - 8);
    } else if (n >= 12) {
      len = size_t((n - 12) / 2);
      f.kind = n & 1 ? Field::kText : Field::kBlob;
    } else if (n != 0) {
      return std::nullopt;  // 10 and 11 are reserved
    }
    if (len > p.size() - body) return std::nullopt;
    Bytes v = p.substr(body, len);
    body += len;
    if (f.kind == Field::kInt && len > 0) {
      uint64_t u = U8(v, 0) & 0x80 ? ~uint64_t(0) : 0;
      for (char c : v) u = (u << 8) | uint8_t(c);
      f.i = int64_t(u);
    } else if (f.kind == Field::kReal) {
      uint64_t u = 0;
      for (char c : v) u = (u << 8) | uint8_t(c);
      std::memcpy(&f.r, &u, sizeof f.r);
    } else if (f.kind == Field::kText || f.kind == Field::kBlob) {
      f.text = v;
    }
    out.push_back(f);
  }
  return out;
}

// A row of the prefs table, when the record has its shape.
std::optional<Row> AsRow(const std::vector<Field>& f) {
  if (f.size() != 3 || f[0].kind != Field::kText || f[1].kind != Field::kInt) return std::nullopt;
  Row r;
  r.key = std::string(f[0].text);
  r.type = int(f[1].i);
  const Field& v = f[2];
  switch (f[1].i) {
    case 0:
      if (v.kind != Field::kInt) return std::nullopt;
      r.value = v.i;
      return r;
    case 1:
      if (v.kind == Field::kReal)
        r.value = v.r;
      else if (v.kind == Field::kInt)
        r.value = double(v.i);
      else if (v.kind == Field::kNull)
        r.value = std::numeric_limits<double>::quiet_NaN();
      else
        return std::nullopt;
      return r;
    case 2:
      if (v.kind == Field::kText)
        r.value = std::string(v.text);
      else if (v.kind == Field::kNull)
        r.value = std::string();
      else
        return std::nullopt;
      return r;
    default:
      return std::nullopt;
  }
}

class Reader {
 public:
  Reader(Bytes db, Bytes wal) : pages_(db, wal) {}

  Result Run() {
    Result res;
    std::optional<uint32_t> root = FindPrefsRoot();
    bool intact = root.has_value();
    if (root) intact = Walk(*root) && intact;
    if (!intact) {
      MarkFreelist();
      for (uint32_t n = 2; n <= pages_.count(); ++n) {
        if (walked_.count(n) || skip_.count(n)) continue;
        Bytes p = pages_.Get(n);
        if (p.empty() || (p[0] != 0x02 && p[0] != 0x0a)) continue;
        ++res.pagesScanned;
        ReadCells(n, p, nullptr);
      }
    }
    res.intact = intact;
    res.rows = std::move(rows_);
    return res;
  }

 private:
  // The payload of a cell whose local part starts at `at`, following its
  // overflow chain; nullopt when any of it is missing.
  std::optional<std::string> Payload(Bytes page, size_t at, uint64_t size, bool indexPage) {
    const uint64_t u = pages_.usable();
    if (size > (uint64_t(1) << 30)) return std::nullopt;
    uint64_t x = indexPage ? ((u - 12) * 64 / 255) - 23 : u - 35;
    uint64_t m = ((u - 12) * 32 / 255) - 23;
    uint64_t local = size;
    if (size > x) {
      uint64_t k = m + ((size - m) % (u - 4));
      local = k <= x ? k : m;
    }
    if (at + local > page.size()) return std::nullopt;
    std::string out(page.substr(at, size_t(local)));
    if (local == size) return out;
    if (at + local + 4 > page.size()) return std::nullopt;
    uint32_t next = Be32(page, size_t(at + local));
    std::unordered_set<uint32_t> seen;
    while (out.size() < size) {
      Bytes o = pages_.Get(next);
      if (o.size() < 8 || !seen.insert(next).second) return std::nullopt;
      skip_.insert(next);
      size_t take = size_t(std::min<uint64_t>(size - out.size(), o.size() - 4));
      out.append(o.substr(4, take));
      next = Be32(o, 0);
    }
    return out;
  }

  // The cell offsets of a b-tree page, each checked to lie in the page;
  // *complete is false when some were not.
  std::vector<size_t> Cells(uint32_t n, Bytes p, bool* interior, uint32_t* right, bool* complete = nullptr) {
    std::vector<size_t> out;
    size_t h = n == 1 ? 100 : 0;
    if (complete) *complete = false;
    if (p.size() < h + 12) return out;
    uint8_t type = uint8_t(p[h]);
    *interior = type == 0x02 || type == 0x05;
    size_t ptrs = h + (*interior ? 12 : 8);
    *right = *interior ? Be32(p, h + 8) : 0;
    size_t cells = Be16(p, h + 3);
    if (ptrs + 2 * cells > p.size()) return out;
    for (size_t i = 0; i < cells; ++i) {
      size_t at = Be16(p, ptrs + 2 * i);
      if (at >= ptrs + 2 * cells && at < p.size()) out.push_back(at);
    }
    if (complete) *complete = out.size() == cells;
    return out;
  }

  // Rows of one page of the prefs tree; children are pushed on `stack` when
  // walking. False when a cell could not be read.
  bool ReadCells(uint32_t n, Bytes p, std::vector<uint32_t>* stack) {
    bool interior = false;
    uint32_t right = 0;
    bool ok = false;
    std::vector<size_t> cells = Cells(n, p, &interior, &right, &ok);
    for (size_t at : cells) {
      if (interior) {
        if (at + 4 > p.size()) {
          ok = false;
          continue;
        }
        if (stack) stack->push_back(Be32(p, at));
        at += 4;
      }
      auto size = Varint(p, &at);
      std::optional<std::string> payload;
      if (size) payload = Payload(p, at, *size, true);
      std::optional<std::vector<Field>> rec;
      if (payload) rec = DecodeRecord(*payload);
      std::optional<Row> row;
      if (rec) row = AsRow(*rec);
      if (!row) {
        ok = false;
        continue;
      }
      if (keys_.insert(row->key).second) rows_.push_back(std::move(*row));
    }
    if (interior && stack) stack->push_back(right);
    return ok;
  }

  // Walks the prefs tree from its root; false on any fault.
  bool Walk(uint32_t root) {
    bool ok = true;
    std::vector<uint32_t> stack{root};
    while (!stack.empty()) {
      uint32_t n = stack.back();
      stack.pop_back();
      Bytes p = pages_.Get(n);
      if (n == 1 || p.empty() || !walked_.insert(n).second || (p[0] != 0x02 && p[0] != 0x0a)) {
        ok = false;
        continue;
      }
      ok = ReadCells(n, p, &stack) && ok;
    }
    return ok;
  }

  // The schema table (a rowid table rooted at page 1) names the prefs
  // table's root page.
  std::optional<uint32_t> FindPrefsRoot() {
    if (!pages_.headerIntact()) return std::nullopt;
    std::vector<uint32_t> stack{1};
    std::unordered_set<uint32_t> seen;
    while (!stack.empty()) {
      uint32_t n = stack.back();
      stack.pop_back();
      Bytes p = pages_.Get(n);
      if (p.empty() || !seen.insert(n).second) continue;
      skip_.insert(n);
      size_t h = n == 1 ? 100 : 0;
      if (p.size() <= h) continue;
      uint8_t type = uint8_t(p[h]);
      if (type != 0x05 && type != 0x0d) continue;
      bool interior = false;
      uint32_t right = 0;
      for (size_t at : Cells(n, p, &interior, &right)) {
        if (interior) {
          if (at + 4 <= p.size()) stack.push_back(Be32(p, at));
          continue;
        }
        auto size = Varint(p, &at);
        if (!size || !Varint(p, &at)) continue;  // the rowid
        auto payload = Payload(p, at, *size, false);
        if (!payload) continue;
        auto rec = DecodeRecord(*payload);
        if (!rec || rec->size() < 4) continue;
        const auto& f = *rec;
        if (f[0].kind == Field::kText && f[0].text == "table" && f[1].kind == Field::kText && f[1].text == "prefs" &&
            f[3].kind == Field::kInt && f[3].i > 1 && f[3].i <= int64_t(pages_.count()))
          return uint32_t(f[3].i);
      }
      if (interior) stack.push_back(right);
    }
    return std::nullopt;
  }

  // Free pages may still hold rows that were since moved or deleted.
  void MarkFreelist() {
    Bytes first = pages_.Get(1);
    if (!pages_.headerIntact() || first.size() < 40) return;
    uint32_t trunk = Be32(first, 32);
    std::unordered_set<uint32_t> seen;
    while (trunk != 0 && seen.insert(trunk).second) {
      Bytes t = pages_.Get(trunk);
      if (t.size() < 8) return;
      skip_.insert(trunk);
      uint32_t leaves = Be32(t, 4);
      for (uint32_t i = 0; i < leaves && 8 + 4 * size_t(i) + 4 <= t.size(); ++i) skip_.insert(Be32(t, 8 + 4 * i));
      trunk = Be32(t, 0);
    }
  }

  Pages pages_;
  std::unordered_set<uint32_t> walked_, skip_;
  std::unordered_set<std::string> keys_;
  std::vector<Row> rows_;
};

}  // namespace

Result Scan(std::string_view db, std::string_view wal) { return Reader(db, wal).Run(); }

}  // namespace eng::prefs_salvage
