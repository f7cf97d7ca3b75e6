// The analytics services' naming rules and the once-per-name warning.
#include "platform/analytics/naming.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <set>
#include <utility>

#include "platform/engine/log.h"

namespace analytics {

namespace {

// Judges event names and parameters against fixed limits for each service and logs a warning line
// for an offending name. Problems is stateless and builds its phrases through FirebaseName and
// FacebookName, or inline for Flurry. Check adds the memory: a set of service and name pairs
// already seen, a count per service and a list of warnings, all behind one mutex that the
// accessors and ResetState also take. Check returns nothing, so a caller's event is not held back
// by the result.
constexpr size_t kFirebaseNameMax = 40;
constexpr size_t kFirebaseParamsMax = 25;
constexpr size_t kFirebaseValueMax = 100;
constexpr size_t kFacebookNameMax = 40;
constexpr size_t kFacebookParamsMax = 25;
constexpr size_t kFacebookValueMax = 100;
// Bounds parameter keys and values as well as event names.
constexpr size_t kFlurryNameMax = 255;
constexpr size_t kFlurryParamsMax = 10;
// Applied in Check rather than in Problems, because it needs the running count of names.
constexpr size_t kFlurryDistinctMax = 300;

constexpr std::array<const char*, 3> kFirebaseReservedPrefixes = {"firebase_", "google_", "ga_"};

// Events Firebase collects by itself; an app may not log them.
constexpr std::array<const char*, 32> kFirebaseReservedNames = {
    "ad_activeview", "ad_click", "ad_exposure", "ad_query", "ad_reward", "adunit_exposure", "app_background",
    "app_clear_data", "app_exception", "app_remove", "app_store_refund", "app_store_subscription_cancel",
    "app_store_subscription_convert", "app_store_subscription_renew", "app_uninstall", "app_update", "app_upgrade",
    "dynamic_link_app_open", "dynamic_link_app_update", "dynamic_link_first_open", "error", "first_open",
    "first_visit", "in_app_purchase", "notification_dismiss", "notification_foreground", "notification_open",
    "notification_receive", "os_update", "session_start", "session_start_with_rollout", "user_engagement"};

// Plain ASCII ranges, so the answer does not depend on the locale.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string Quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

// TooLong(40, 41) gives "longer than 40 characters (41)"; the callers put the subject in front.
std::string TooLong(size_t max, size_t n) {
  return "longer than " + std::to_string(max) + " characters (" + std::to_string(n) + ")";
}

// The first character of `s` that `ok` refuses, as a phrase; empty when none.
template <class Ok>
std::string BadCharacter(std::string_view s, Ok ok) {
  // Stops at the first refused character, so a name with several bad ones yields a single phrase.
  for (char c : s)
    if (!ok(c)) {
      if (c == ' ') return "contains a space";
      // The cast makes bytes above 0x7f compare as 128 to 255 whether char is signed or not. These
      // and control characters get a general phrase, so no fragment of a multi-byte character
      // lands in the warning line.
      if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f)
        return "contains a character outside letters, digits and \"_\"";
      return std::string("contains \"") + c + "\"";
    }
  return "";
}

// A Firebase event or parameter name; `what` names it in the phrases.
void FirebaseName(std::string_view name, const std::string& what, std::vector<std::string>& out) {
  // Must return here: front() below is undefined on an empty view.
  if (name.empty()) {
    out.push_back(what + "is empty");
    return;
  }
  // The checks from here on are independent and can add up: "1 a" gets one phrase for its first
  // character and another for the space.
  if (name.size() > kFirebaseNameMax) out.push_back(what + TooLong(kFirebaseNameMax, name.size()));
  if (!IsLetter(name.front())) out.push_back(what + "does not start with a letter");
  std::string bad = BadCharacter(name, [](char c) { return IsLetter(c) || IsDigit(c) || c == '_'; });
  if (!bad.empty()) out.push_back(what + bad);
  // substr clamps to the length of the name, so a name shorter than the prefix just compares
  // unequal. The match is case-sensitive.
  for (const char* p : kFirebaseReservedPrefixes)
    if (name.substr(0, std::string_view(p).size()) == p) out.push_back(what + "starts with the reserved prefix " + Quoted(p));
}

void FacebookName(std::string_view name, const std::string& what, std::vector<std::string>& out) {
  if (name.empty()) {
    out.push_back(what + "is empty");
    return;
  }
  if (name.size() > kFacebookNameMax) out.push_back(what + TooLong(kFacebookNameMax, name.size()));
  // "-" and the space are legal further in, so BadCharacter lets them pass and the first position
  // needs its own test. A leading digit or "_" is accepted.
  if (name.front() == '-' || name.front() == ' ') out.push_back(what + "starts with \"-\" or a space");
  std::string bad = BadCharacter(name, [](char c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '-' || c == ' '; });
  if (!bad.empty()) out.push_back(what + bad);
}

// The pairs in seen hold the service as an int, so one name is judged separately for each service.
// distinct is indexed by the same int and must grow if Service gains a value.
struct CheckState {
  std::mutex mu;
  std::set<std::pair<int, std::string>> seen;
  size_t distinct[3] = {0, 0, 0};
  std::vector<EventNameRules::Warning> warnings;
};

// Built on first use, which C++ makes thread-safe, so the mutex exists before anyone locks it.
CheckState& St() {
  static CheckState s;
  return s;
}

}  // namespace

const char* ServiceName(Service s) {
  switch (s) {
    case Service::Firebase: return "firebase";
    case Service::Facebook: return "facebook";
    case Service::Flurry: return "flurry";
  }
  // Reached only by a value outside the enum.
  return "";
}

const char* ServiceTitle(Service s) {
  switch (s) {
    case Service::Firebase: return "Firebase";
    case Service::Facebook: return "Facebook app events";
    case Service::Flurry: return "Flurry";
  }
  return "";
}

// Phrases come in a fixed order: the event name first, then the parameter count, then the
// parameters in key order, since EventParameters is a sorted map.
std::vector<std::string> EventNameRules::Problems(Service s, std::string_view name, const EventParameters& params) {
  std::vector<std::string> out;
  switch (s) {
    case Service::Firebase:
      FirebaseName(name, "", out);
      // Compares by content, as name is a string_view; only an exact match counts.
      if (std::find(kFirebaseReservedNames.begin(), kFirebaseReservedNames.end(), name) != kFirebaseReservedNames.end())
        out.push_back("is a name the service keeps for its own events");
      if (params.size() > kFirebaseParamsMax)
        out.push_back("more than " + std::to_string(kFirebaseParamsMax) + " parameters (" + std::to_string(params.size()) + ")");
      for (auto& [key, value] : params) {
        // The key goes into the prefix, so the key "a b" reads: parameter "a b" contains a space.
        FirebaseName(key, "parameter " + Quoted(key) + " ", out);
        if (value.size() > kFirebaseValueMax)
          out.push_back("value of parameter " + Quoted(key) + " " + TooLong(kFirebaseValueMax, value.size()));
      }
      break;
    case Service::Facebook:
      FacebookName(name, "", out);
      if (params.size() > kFacebookParamsMax)
        out.push_back("more than " + std::to_string(kFacebookParamsMax) + " parameters (" + std::to_string(params.size()) + ")");
      for (auto& [key, value] : params) {
        FacebookName(key, "parameter " + Quoted(key) + " ", out);
        if (value.size() > kFacebookValueMax)
          out.push_back("value of parameter " + Quoted(key) + " " + TooLong(kFacebookValueMax, value.size()));
      }
      break;
    case Service::Flurry:
      if (name.empty()) out.push_back("is empty");
      // No character set is enforced for Flurry, only emptiness and length.
      if (name.size() > kFlurryNameMax) out.push_back(TooLong(kFlurryNameMax, name.size()));
      if (params.size() > kFlurryParamsMax)
        out.push_back("more than " + std::to_string(kFlurryParamsMax) + " parameters (" + std::to_string(params.size()) + ")");
      for (auto& [key, value] : params) {
        if (key.empty()) out.push_back("a parameter name is empty");
        if (key.size() > kFlurryNameMax) out.push_back("parameter name " + TooLong(kFlurryNameMax, key.size()));
        if (value.size() > kFlurryNameMax)
          out.push_back("value of parameter " + Quoted(key) + " " + TooLong(kFlurryNameMax, value.size()));
      }
      break;
  }
  return out;
}

// Runs Problems before taking the lock, since it touches no shared state.
void EventNameRules::Check(Service s, const std::string& name, const EventParameters& params) {
  std::vector<std::string> problems = Problems(s, name, params);
  std::string line;
  {
    auto& st = St();
    std::lock_guard<std::mutex> lk(st.mu);
    // insert reports false for a known pair, so counting, storing and logging happen once per
    // service and name until ResetState.
    if (!st.seen.insert({int(s), name}).second) return;
    size_t& distinct = st.distinct[int(s)];
    ++distinct;
    // The count already includes this name: the 300th distinct name passes, the 301st and each new
    // one after it get the phrase.
    if (s == Service::Flurry && distinct > kFlurryDistinctMax)
      problems.push_back("more than " + std::to_string(kFlurryDistinctMax) + " distinct event names in this app");
    if (problems.empty()) return;
    line = "Analytics: event " + Quoted(name) + " breaks the " + ServiceTitle(s) + " naming rules: ";
    for (size_t i = 0; i < problems.size(); ++i) line += (i ? "; " : "") + problems[i];
    // Moves problems away, so the line has to be built before this.
    st.warnings.push_back({s, name, std::move(problems)});
  }
  // Logged after the lock is released, so slow output does not block other threads.
  eng::Log::Warning(line);
}

// Returns a copy made under the lock, so the caller can read it while Check goes on appending.
std::vector<EventNameRules::Warning> EventNameRules::Warnings() {
  std::lock_guard<std::mutex> lk(St().mu);
  return St().warnings;
}

// Counts names that passed as well as those warned about.
size_t EventNameRules::CheckedNames(Service s) {
  std::lock_guard<std::mutex> lk(St().mu);
  return St().distinct[int(s)];
}

// Clears everything under one lock, so a concurrent Check cannot see the set emptied but the
// counts still standing.
void EventNameRules::ResetState() {
  auto& st = St();
  std::lock_guard<std::mutex> lk(st.mu);
  st.seen.clear();
  st.warnings.clear();
  for (size_t& d : st.distinct) d = 0;
}

}  // namespace analytics
