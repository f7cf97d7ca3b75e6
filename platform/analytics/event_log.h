// The local sink every analytics client writes to: the last few thousand
// events kept in memory, and every event appended as one JSON line to
// analytics.jsonl in the data folder ({"service","name","value","frame",
// "game_time"}), with a device-log line. The file stays open (each line is
// flushed as it is written) until Close, a reset or another data folder.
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
  // The last few thousand events, oldest first.
  static std::vector<Event> Events();
  static std::vector<Event> Events(const std::string& service);
  // Names logged to one service, in order.
  static std::vector<std::string> Names(const std::string& service);
  // analytics.jsonl in eng::Application::persistentDataPath().
  static std::string filePath();
  // Closes the file (at exit); the next event opens it again.
  static void Close();
  // Forgets the in-memory events and closes the file (which keeps its lines).
  static void ResetState();
};

}  // namespace analytics
