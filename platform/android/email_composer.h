// The e-mail compose plugin on the Java side. Its class (build setting
// email_plugin_class) has a static field "instance" whose "sendEmail"
// takes four Strings: product name, package id, version text, recipient.
// The emulated plugin records every request and writes one device-log line.
#pragma once
#include <string>
#include <vector>

namespace android {

struct EmailRequest {
  std::string productName;
  std::string packageName;
  std::string version;
  std::string recipient;
};

class EmailComposer {
 public:
  // Defines the plugin class on the bridge (part of Device::Boot).
  static void Define();
  static const std::vector<EmailRequest>& requests();
  static void ResetState();
};

}  // namespace android
