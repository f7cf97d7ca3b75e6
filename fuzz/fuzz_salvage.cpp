// The stored-settings salvage reader on arbitrary bytes (a store file and
// its log, the first four bytes giving the file's length): it never reads
// outside them and returns each key at most once, typed as stored.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/prefs/salvage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  size_t dbSize = size_t(data[0]) | size_t(data[1]) << 8 | size_t(data[2]) << 16 | size_t(data[3]) << 24;
  std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);
  if (dbSize > rest.size()) dbSize = rest.size();
  // Own copies, so the sanitizer sees any read past either buffer.
  const std::string db(rest.substr(0, dbSize)), wal(rest.substr(dbSize));
  auto r = eng::prefs_salvage::Scan(db, wal);
  std::set<std::string> keys;
  for (const auto& row : r.rows) {
    if (!keys.insert(row.key).second || row.type < 0 || row.type > 2) std::abort();
    if (size_t(row.type) != row.value.index()) std::abort();
  }
  return 0;
}
