// Device log sinks.
#include "platform/engine/log.h"

#include <iostream>

#include "platform/engine/recent.h"

namespace eng {
namespace {
// Sends each log line to memory, to stderr while echo is on, and to a file while one is set, all
// under a single mutex. Info, Warning and Error only pick the level for Write; the query methods
// read the memory copy, never the file. The mutex is not recursive, so a method holding it must
// not call one that locks, which is why Contains leaves the locking to Count.
struct LogState {
  std::mutex mu;
  std::FILE* file = nullptr;
  bool echo = true;
  Recent<LogLine> lines;  // device.log keeps every line
};
LogState& S() {
  static LogState s;
  return s;
}
const char* Prefix(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "I";
    case LogLevel::Warning: return "W";
    case LogLevel::Error: return "E";
  }
  return "?";
}
}  // namespace

void Log::Info(std::string_view t) { Write(LogLevel::Info, t); }
void Log::Warning(std::string_view t) { Write(LogLevel::Warning, t); }
void Log::Error(std::string_view t) { Write(LogLevel::Error, t); }

void Log::Write(LogLevel level, std::string_view text) {
  auto& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.lines.push_back({level, std::string(text)});
  if (s.echo) {
    // The explicit length is needed because a string_view need not end in a null character.
    std::fprintf(stderr, "%s/Parkade: %.*s\n", Prefix(level), int(text.size()), text.data());
  }
  if (s.file) {
    std::fprintf(s.file, "%s %.*s\n", Prefix(level), int(text.size()), text.data());
    // Flushed per line so that the lines before a crash are already out of the process.
    std::fflush(s.file);
  }
}

std::string Log::Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    // The unsigned type keeps UTF-8 bytes from 0x80 up out of the control range. Escaping the
    // backslash too keeps a literal \x0a distinct from an escaped newline.
    if (c < 0x20 || c == 0x7f || c == '\\') {
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out += char(c);
    }
  }
  return out;
}

void Log::SetFile(const std::string& path) {
  auto& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  if (s.file) std::fclose(s.file);
  s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
}

void Log::SetEcho(bool e) {
  auto& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.echo = e;
}

std::vector<LogLine> Log::Lines() {
  auto& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  // Copied while the lock is held, so the caller can walk the result as other threads log.
  return s.lines.items();
}

bool Log::Contains(std::string_view text) { return Count(text) > 0; }

size_t Log::Count(std::string_view text) {
  auto& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  size_t n = 0;
  for (auto& l : s.lines.items())
    if (l.text.find(text) != std::string::npos) ++n;
  return n;
}

void Log::ClearCapture() {
  auto& s = S();
  std::lock_guard<std::mutex> lk(s.mu);
  s.lines.clear();
}

}  // namespace eng
