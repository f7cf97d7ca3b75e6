// The local sink every analytics client writes to: events kept in memory and
// appended as one JSON line each to analytics.jsonl in the data folder
// ({"service","name","value","frame","game_time"}), with a device-log line.
// Thread-safe.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace analytics {

struct Event {
  std::string service;          // "firebase", "facebook", "flurry"
  std::string name;
  std::optional<double> value;  // null in the file when absent
  uint64_t frame = 0;
  double gameTime = 0;
};

class EventLog {
 public:
  static void Record(const std::string& service, const std::string& name, std::optional<double> value = std::nullopt);
  static std::vector<Event> Events();
  static std::vector<Event> Events(const std::string& service);
  // Names logged to one service, in order.
  static std::vector<std::string> Names(const std::string& service);
  // analytics.jsonl in eng::Application::persistentDataPath().
  static std::string filePath();
  // Forgets the in-memory events (the file is left alone).
  static void ResetState();
};

}  // namespace analytics
