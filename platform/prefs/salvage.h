// Reads stored-settings rows straight from the bytes of a store file and its
// write-ahead log, without SQLite: the last resort when SQLite cannot open a
// file (a read-only folder with no shared-memory file) or stops at the first
// damaged page. Every page is looked at, so rows on either side of damage,
// and rows whose parent pages are gone, are still found.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng::prefs_salvage {

// One row of the prefs table as stored: type 0 int, 1 float, 2 string. An
// int value is any 64-bit integer (the caller range-checks it); a float read
// from NULL is NaN, as SQLite keeps NaN.
struct Row {
  std::string key;
  int type = 0;
  std::variant<int64_t, double, std::string> value;
};

struct Result {
  std::vector<Row> rows;   // each key at most once
  bool intact = false;     // the table's tree was walked with no fault
  size_t pagesScanned = 0; // pages looked at outside the tree walk
};

// db: the store file's bytes; wal: its log's bytes (may be empty). Never
// throws and never reads outside the two buffers, whatever they hold.
Result Scan(std::string_view db, std::string_view wal);

}  // namespace eng::prefs_salvage
