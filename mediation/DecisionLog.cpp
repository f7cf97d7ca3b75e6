// The kept decisions and their reasons in words.
#include "mediation/DecisionLog.h"

#include "platform/engine/time.h"

namespace mediation {

namespace {

// Records ad decisions in one process-wide state: Begin opens an entry, Step appends what each
// candidate answered, and End closes it and moves it into a queue of at most kKept. A depth
// counter lets nested Begin/End pairs share the outermost entry, so each Begin needs its End, or
// later decisions would pile into the one left open. Text puts an entry into one line with the
// help of Phrase and CounterChange.
struct LogState {
  std::deque<Decision> kept;
  Decision open;
  int depth = 0;
  uint64_t total = 0;
};

LogState& S() {
  static LogState s;
  return s;
}

// House ads come first because an outcome such as "full-screen ad up" is worded differently for
// them than for a network. Outcomes without a phrase of their own fall through to name plus
// outcome, as in "fb not ready".
std::string Phrase(const DecisionStep& s) {
  const std::string& o = s.outcome;
  if (s.who == "house ad") {
    if (o == "gif") return "house ad: GIF shown";
    if (o == "full screen") return "house ad: full-screen picture shown";
    if (o == "none available") return "house ads: none available";
    if (o == "full-screen ad up") return "house ads: a full-screen ad is up";
    return "house ad: " + o;
  }
  if (o == "shown") return s.who + " ready → shown";
  if (o == "full-screen ad up") return s.who + " ready but a full-screen ad is up";
  if (o == "no such network") return s.who + " is no network the manager knows";
  if (o == "no network") return "no network";
  if (o == "error") return s.who + " failed with an error";
  return s.who + " " + o;
}

// An empty `out` marks the first change, which opens the bracket that Text closes. Changes of 0 to
// 1 and 2 to 3 build " [count_Network 0→1, max_attempt 2→3"; an unchanged counter adds nothing.
void CounterChange(std::string& out, const char* name, int before, int after) {
  if (before == after) return;
  out += out.empty() ? " [" : ", ";
  out += std::string(name) + " " + std::to_string(before) + "→" + std::to_string(after);
}

}  // namespace

std::string Decision::Text() const {
  std::string t = placement + ":";
  if (!mode.empty()) t += " " + mode;
  int pass = 1;
  for (size_t i = 0; i < steps.size(); ++i) {
    const DecisionStep& s = steps[i];
    t += i == 0 ? " " : " → ";
    const bool network = s.who != "house ad" && s.outcome != "nothing shown";
    // A pass is announced only when it rises above the last one announced, so pass 1 stays silent.
    // Steps with passes 1, 1, 2, 2 print "pass 2: " once, before the third step.
    if (network && mode == "list" && s.pass > pass) {
      pass = s.pass;
      t += "pass " + std::to_string(pass) + ": ";
    }
    if (network && (mode == "round-robin" || mode == "banner step") && s.position >= 0)
      t += (mode == "round-robin" ? "slot " : "step ") + std::to_string(s.position) + " ";
    t += s.outcome == "nothing shown" ? "nothing shown" : Phrase(s);
  }
  // The result is printed only when there are no steps; otherwise the steps already tell how the
  // call ended.
  if (steps.empty()) t += " " + result;
  std::string counters;
  CounterChange(counters, "count_Network", before.count_Network, after.count_Network);
  CounterChange(counters, "max_attempt", before.max_attempt, after.max_attempt);
  CounterChange(counters, "lastattempt", before.lastattempt, after.lastattempt);
  CounterChange(counters, "countlastattempt", before.countlastattempt, after.countlastattempt);
  CounterChange(counters, "ban_attempt", before.ban_attempt, after.ban_attempt);
  if (!counters.empty()) t += counters + "]";
  return t;
}

bool DecisionLog::Begin(const std::string& placement, int mp_id, const std::string& mode, const WalkCounters& now) {
  auto& s = S();
  // The old depth is tested: 0 opens a new entry, while anything higher only counts the nesting
  // and keeps the outer placement, mode and counters.
  if (s.depth++ > 0) return false;
  s.open = Decision{};
  // Counted at opening, so Total includes a decision that is still open.
  s.open.seq = ++s.total;
  s.open.frame = eng::Time::frameCount();
  s.open.realTime = eng::Time::realtimeSinceStartup();
  s.open.placement = placement;
  s.open.mp_id = mp_id;
  s.open.mode = mode;
  s.open.before = now;
  return true;
}

void DecisionLog::Step(DecisionStep step) {
  auto& s = S();
  // A step reported while nothing is open is dropped.
  if (s.depth > 0) s.open.steps.push_back(std::move(step));
}

void DecisionLog::End(const WalkCounters& now, const std::string& result) {
  auto& s = S();
  // An End without an open decision is ignored. An inner End only lowers the depth: its counters
  // and result are discarded, and the outermost End settles the entry.
  if (s.depth == 0 || --s.depth > 0) return;
  Decision& d = s.open;
  d.after = now;
  d.result = result;
  if (d.result.empty()) {
    d.result = "nothing shown";
    // The loop runs on after a match, so the last step that showed something decides the result.
    for (const DecisionStep& st : d.steps) {
      if (st.outcome == "shown") d.result = "shown: " + st.who;
      if (st.who == "house ad" && (st.outcome == "gif" || st.outcome == "full screen")) d.result = "house ad: " + st.outcome;
    }
  }
  // The open entry is left moved-from here; Begin assigns a fresh Decision before it is used
  // again.
  s.kept.push_back(std::move(d));
  while (s.kept.size() > kKept) s.kept.pop_front();
}

bool DecisionLog::open() { return S().depth > 0; }

std::vector<Decision> DecisionLog::Recent() { return {S().kept.begin(), S().kept.end()}; }
uint64_t DecisionLog::Total() { return S().total; }
// Also forgets an open decision and its depth, so an End that arrives afterwards does nothing.
void DecisionLog::ResetState() { S() = LogState{}; }

}  // namespace mediation
