// What a session did, for the --summary line printed at exit: level runs.
#pragma once
#include <string>
#include <vector>

namespace eng {

struct LevelRun {
  int level = 0;
  std::string result;  // "success" or "fail"
  double gameTime = 0;
};

class SessionReport {
 public:
  static void AddLevelRun(int level, const std::string& result, double gameTime) {
    runs().push_back({level, result, gameTime});
  }
  static std::vector<LevelRun>& runs() {
    static std::vector<LevelRun> r;
    return r;
  }
};

}  // namespace eng
