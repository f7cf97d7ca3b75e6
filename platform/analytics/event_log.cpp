// In-memory event list and the analytics.jsonl file.
#include "platform/analytics/event_log.h"

#include <cstdio>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

namespace analytics {
namespace {

struct LogState {
  std::mutex mu;
  std::vector<Event> events;
};

LogState& St() {
  static LogState s;
  return s;
}

}  // namespace

std::string EventLog::filePath() { return eng::Application::persistentDataPath() + "/analytics.jsonl"; }

void EventLog::Record(const std::string& service, const std::string& name, std::optional<double> value) {
  Event e{service, name, value, eng::Time::frameCount(), eng::Time::time()};
  nlohmann::json j;
  j["service"] = e.service;
  // Names come from documents and callers: keep the line valid JSON whatever bytes they hold.
  j["name"] = e.name;
  j["value"] = value ? nlohmann::json(*value) : nlohmann::json(nullptr);
  j["frame"] = e.frame;
  j["game_time"] = e.gameTime;
  std::string line = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string path = filePath();
  bool written = false;
  {
    std::lock_guard<std::mutex> lk(St().mu);
    St().events.push_back(std::move(e));
    if (FILE* f = std::fopen(path.c_str(), "ab")) {
      std::string out = line + "\n";
      written = std::fwrite(out.data(), 1, out.size(), f) == out.size();
      written = (std::fclose(f) == 0) && written;
    }
  }
  eng::Log::Info("Analytics event " + line);
  if (!written) eng::Log::Warning("Analytics: cannot append to " + path);
}

std::vector<Event> EventLog::Events() {
  std::lock_guard<std::mutex> lk(St().mu);
  return St().events;
}

std::vector<Event> EventLog::Events(const std::string& service) {
  std::vector<Event> out;
  for (auto& e : Events())
    if (e.service == service) out.push_back(e);
  return out;
}

std::vector<std::string> EventLog::Names(const std::string& service) {
  std::vector<std::string> out;
  for (auto& e : Events(service)) out.push_back(e.name);
  return out;
}

void EventLog::ResetState() {
  std::lock_guard<std::mutex> lk(St().mu);
  St().events.clear();
}

}  // namespace analytics
