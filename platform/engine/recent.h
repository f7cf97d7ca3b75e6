// The last few thousand entries of a stream that only grows (device log
// lines, analytics events, ad ledger entries), kept in memory for tests and
// tools while the files keep everything. The oldest quarter is dropped at
// once, so keeping costs O(1) per entry on average.
#pragma once
#include <cstddef>
#include <utility>
#include <vector>

namespace eng {

template <class T>
class Recent {
 public:
  static constexpr size_t kKeep = 4096;

  explicit Recent(size_t keep = kKeep) : keep_(keep ? keep : 1) {}

  void push_back(T v) {
    items_.push_back(std::move(v));
    ++total_;
    if (items_.size() >= keep_ + keep_ / 4 + 1) items_.erase(items_.begin(), items_.end() - ptrdiff_t(keep_));
  }
  // At least the last min(total, keep) entries, oldest first.
  const std::vector<T>& items() const { return items_; }
  // Entries ever pushed since the last clear.
  size_t total() const { return total_; }
  void clear() {
    items_.clear();
    total_ = 0;
  }

 private:
  size_t keep_;
  size_t total_ = 0;
  std::vector<T> items_;
};

}  // namespace eng
