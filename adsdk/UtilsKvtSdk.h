// The ad SDK's shared utilities: its debug log with a switch, the network
// reachability test and typed stored-value helpers over the settings store.
#pragma once
#include <string>

class UtilsKvtSdk {
 public:
  static inline bool isDebugOn = false;
  static inline std::string appRateKey = "KVTAppRatedOrNot";

  // Information line while isDebugOn; nothing otherwise.
  static void Log(const std::string& msg);
  static bool isInternetConnected();

  static bool getBooleanValue(const std::string& name);
  static void setBooleanValue(const std::string& name, bool value);
  static std::string getStringValue(const std::string& name);
  static void setStringValue(const std::string& name, const std::string& value);
  static int getIntValue(const std::string& name);
  static void setIntValue(const std::string& name, int value);
  static std::string getAdID(const std::string& adName);
  static void setAdID(const std::string& adName, const std::string& adID);
  static bool isRated();
  static void setRating();
};
