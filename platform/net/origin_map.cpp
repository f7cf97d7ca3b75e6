// The origin overrides, applied to every web request's address.
#include "platform/net/origin_map.h"

#include <cctype>
#include <mutex>
#include <utility>
#include <vector>

namespace eng {

namespace {

struct Entry {
  std::string from, to;
};

struct Map {
  std::mutex mu;
  std::vector<Entry> entries;
};

Map& M() {
  static Map* m = new Map;  // requests in other static objects may outlive it
  return *m;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void OriginMap::Set(const std::string& from, const std::string& to) {
  Map& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  std::string key = Lower(from);
  for (Entry& e : m.entries)
    if (e.from == key) {
      e.to = to;
      return;
    }
  m.entries.push_back({std::move(key), to});
}

void OriginMap::Clear() {
  Map& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  m.entries.clear();
}

std::string OriginMap::Apply(const std::string& url) {
  Map& m = M();
  std::lock_guard<std::mutex> lk(m.mu);
  if (m.entries.empty()) return url;
  const std::string lower = Lower(url);
  for (const Entry& e : m.entries) {
    if (lower.compare(0, e.from.size(), e.from) != 0) continue;
    if (url.size() > e.from.size()) {
      char next = url[e.from.size()];
      if (next != '/' && next != '?' && next != '#') continue;  // 127.0.0.1:87650 is another origin
    }
    return e.to + url.substr(e.from.size());
  }
  return url;
}

}  // namespace eng
