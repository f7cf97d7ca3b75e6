// The inspector's pages as lines of text, laid out for a fixed-width font in
// a given number of columns (longer lines are wrapped with an indent), made
// from the snapshot document (InspectorState.h).
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace inspector {

enum class Page { Placements, Networks, Decisions, Config, Test };
constexpr int kPageCount = 5;
const char* PageTitle(Page p);  // "Placements", ...
// The page of a lower-case name ("placements", "networks", "decisions", "config", "test").
bool PageFromName(const std::string& name, Page& out);

// What the test page has chosen.
struct TestChoice {
  std::string placement = "GP";
  std::string network = "fb";
};

std::vector<std::string> FormatPage(Page page, const nlohmann::json& snapshot, int columns,
                                    const TestChoice& choice = {});

// Characters (code points) of a UTF-8 text.
size_t TextWidth(const std::string& utf8);
// Breaks a line into lines of at most `columns` characters, at spaces where
// it can; continuation lines start with `indent` spaces.
std::vector<std::string> WrapLine(const std::string& line, int columns, int indent = 4);

}  // namespace inspector
