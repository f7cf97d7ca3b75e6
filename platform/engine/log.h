// Device log: information, warning and error lines, written exactly as given to
// stderr and to device.log in the data folder, with an in-memory capture of
// the last few thousand lines for tests and tools.
#pragma once
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Text from outside (an address, a request path) made safe to put in a
  // line: control characters and backslashes become \xNN escapes, so such
  // text can never start a line of its own.
  static std::string Printable(std::string_view text);

  // Opens (appending) the log file; an empty path closes it.
  static void SetFile(const std::string& path);
  static void SetEcho(bool toStderr);

  // Capture for tests and tools: the last few thousand lines.
  static std::vector<LogLine> Lines();
  static bool Contains(std::string_view text);
  static size_t Count(std::string_view text);
  static void ClearCapture();
};

}  // namespace eng
