// In-memory event list and the analytics.jsonl file, kept open while the
// data folder stays the same.
#include "platform/analytics/event_log.h"

#include <cstdio>
#include <mutex>

#include <nlohmann/json.hpp>

#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/recent.h"
#include "platform/engine/time.h"

namespace analytics {
namespace {

struct LogState {
  std::mutex mu;
  eng::Recent<Event> events;
  std::FILE* file = nullptr;
  std::string filePath;  // what `file` was opened as
  std::string failedPath;  // reported once

  ~LogState() { CloseFile(); }
  void CloseFile() {
    if (file) std::fclose(file);
    file = nullptr;
    filePath.clear();
  }
  // Appends one line and flushes it, so a killed process keeps every event.
  bool Append(const std::string& path, const std::string& line) {
    if (!file || filePath != path) {
      CloseFile();
      file = std::fopen(path.c_str(), "ab");
      if (!file) return false;
      filePath = path;
    }
    bool ok = std::fwrite(line.data(), 1, line.size(), file) == line.size() && std::fputc('\n', file) != EOF;
    ok = std::fflush(file) == 0 && ok;
    // A write error (a full disk) leaves the stream failed: open afresh next time.
    if (!ok) CloseFile();
    return ok;
  }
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
  bool report = false;
  {
    LogState& s = St();
    std::lock_guard<std::mutex> lk(s.mu);
    s.events.push_back(std::move(e));
    if (s.Append(path, line)) {
      s.failedPath.clear();
    } else if (s.failedPath != path) {
      s.failedPath = path;
      report = true;
    }
  }
  eng::Log::Info("Analytics event " + line);
  if (report) eng::Log::Warning("Analytics: cannot append to " + path);
}

std::vector<Event> EventLog::Events() {
  std::lock_guard<std::mutex> lk(St().mu);
  return St().events.items();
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

void EventLog::Close() {
  std::lock_guard<std::mutex> lk(St().mu);
  St().CloseFile();
}

void EventLog::ResetState() {
  std::lock_guard<std::mutex> lk(St().mu);
  St().events.clear();
  St().CloseFile();
  St().failedPath.clear();
}

}  // namespace analytics
