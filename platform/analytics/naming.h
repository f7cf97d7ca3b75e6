// The naming rules of the analytics services, checked as events are sent: a
// name (or parameter) that a service would reject or mangle logs one
// warning line the first time it is sent, and the event goes out as before.
//
//   Firebase  event and parameter names of 1 to 40 characters: letters,
//             digits and "_", starting with a letter; none of the prefixes
//             "firebase_", "google_", "ga_"; not one of the names the
//             service collects by itself ("first_open", "session_start",
//             ...); at most 25 parameters, text values up to 100 characters.
//   Facebook  app event and parameter names of 1 to 40 characters: letters,
//             digits, "_", "-" and spaces, not starting with "-" or a space;
//             at most 25 parameters, values up to 100 characters.
//   Flurry    event names of 1 to 255 characters; at most 10 parameters, keys
//             and values up to 255 characters; at most 300 distinct event
//             names in an app.
#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace analytics {

enum class Service { Firebase, Facebook, Flurry };
const char* ServiceName(Service s);   // "firebase", "facebook", "flurry" (as in analytics.jsonl)
const char* ServiceTitle(Service s);  // "Firebase", "Facebook app events", "Flurry"

using EventParameters = std::map<std::string, std::string>;

class EventNameRules {
 public:
  // What breaks the service's rules, one phrase each ("longer than 40
  // characters (41)"); empty when the event is fine.
  static std::vector<std::string> Problems(Service s, std::string_view name, const EventParameters& params = {});

  // Called by the clients for every event they send: the first time a name
  // breaks a rule of its service, a warning line
  //   Analytics: event "NAME" breaks the Firebase naming rules: PROBLEMS
  // is written (once per service and name). Thread-safe.
  static void Check(Service s, const std::string& name, const EventParameters& params = {});

  struct Warning {
    Service service;
    std::string name;
    std::vector<std::string> problems;
  };
  // The names warned about so far in this run, in order.
  static std::vector<Warning> Warnings();
  // Distinct names checked so far, per service (the inspector's summary).
  static size_t CheckedNames(Service s);

  static void ResetState();
};

}  // namespace analytics
