// Animator: named bool, float, int and trigger parameters that game code sets
// and that animation components (a door swinging open) read each frame.
#pragma once
#include <map>
#include <set>
#include <string>

#include "platform/engine/component.h"

namespace eng {

class Animator : public Component {
 public:
  void SetBool(const std::string& n, bool v) { bools_[n] = v; }
  bool GetBool(const std::string& n) const {
    auto it = bools_.find(n);
    return it != bools_.end() && it->second;
  }
  void SetFloat(const std::string& n, float v) { floats_[n] = v; }
  float GetFloat(const std::string& n) const {
    auto it = floats_.find(n);
    return it == floats_.end() ? 0.f : it->second;
  }
  void SetInteger(const std::string& n, int v) { ints_[n] = v; }
  int GetInteger(const std::string& n) const {
    auto it = ints_.find(n);
    return it == ints_.end() ? 0 : it->second;
  }
  void SetTrigger(const std::string& n) { triggers_.insert(n); }
  void ResetTrigger(const std::string& n) { triggers_.erase(n); }
  // Reads and clears a trigger.
  bool ConsumeTrigger(const std::string& n) { return triggers_.erase(n) > 0; }

 private:
  std::map<std::string, bool> bools_;
  std::map<std::string, float> floats_;
  std::map<std::string, int> ints_;
  std::set<std::string> triggers_;
};

}  // namespace eng
