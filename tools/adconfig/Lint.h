// `adconfig lint`: runs the game's parser on a fresh model and reports what
// the game would make of a document.
#pragma once
#include <string>
#include <vector>

#include "adsdk/XML.h"

namespace adconfig {

struct LintOptions {
  XML kind = XML::Local;
  std::string text;          // the document as read from the file
  bool encrypted = false;    // text is cipher text under passPhrase
  std::string passPhrase;
  bool android = true;       // platform profile the URL filter runs on
  std::string installedApps; // comma-separated packages installed on the emulated device
};

struct SwitchReading {
  std::string attribute;
  bool present = false;
  std::string raw;
  std::string reading;  // "yes", "no", "unchanged", "missing (required)"
  std::string note;     // why
};

struct OrderReading {
  int placement = 0;
  std::string attribute;
  bool fromDefault = false;
  std::vector<std::string> networks;
  std::vector<std::string> unknown;  // names no adapter understands
};

struct UrlReading {
  std::string attribute;
  std::string url;
  bool kept = false;
  std::string reason;
};

struct LintReport {
  bool ok = false;
  std::string kind;
  std::string error;  // the parser's error, exactly as the game raises it
  int records = 0;
  std::vector<std::string> log;  // device-log lines the parse wrote
  std::vector<SwitchReading> switches;
  std::vector<OrderReading> orders;
  std::vector<UrlReading> urls;
  std::vector<std::pair<std::string, std::string>> model;  // field -> value after the parse
};

LintReport Lint(const LintOptions& opt);
std::string FormatText(const LintReport& r);
std::string FormatJson(const LintReport& r);

}  // namespace adconfig
