// Facebook SDK app-events client: application id list, initialise with a
// completion, activate the app, and app events with a value to sum.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace analytics {

class FacebookSdk {
 public:
  // The SDK's application id list; the first entry is the one in use.
  static std::vector<std::string>& AppIds();
  static std::string AppId();

  static bool IsInitialized();
  // Completes on a later frame when an engine runs (at once otherwise);
  // `onInitComplete` then runs on the main thread.
  static void Init(std::function<void()> onInitComplete = {});
  static void ActivateApp();
  static bool IsActivated();

  // Ignored (with a warning line) while not initialised.
  static void LogAppEvent(const std::string& name, std::optional<float> valueToSum = std::nullopt,
                          const std::map<std::string, std::string>& parameters = {});

  static void ResetState();
};

}  // namespace analytics
