// The emulated e-mail compose plugin: records each request instead of
// opening a mail app.
#include "platform/android/email_composer.h"

#include "build_settings.h"
#include "platform/android/bridge.h"
#include "platform/engine/log.h"

namespace android {
namespace {

// The list lives in a function-local static, built on first use; Define's handler appends to it
// and ResetState empties it.
std::vector<EmailRequest>& Requests() {
  static std::vector<EmailRequest> r;
  return r;
}

}  // namespace

void EmailComposer::Define() {
  const std::string cls = build_settings::kEmailPluginClass;
  JavaVM::ClassDef& def = JavaVM::DefineClass(cls);
  def.methods["sendEmail"] = [](JavaInstance&, const JavaArgs& args) -> JavaValue {
    // Both checks throw before anything is recorded, so a rejected call leaves the request list as
    // it was.
    if (args.size() != 4) throw JavaException("java.lang.NoSuchMethodError", "sendEmail takes four Strings");
    std::string a[4];
    for (size_t i = 0; i < 4; ++i) {
      if (!std::holds_alternative<std::string>(args[i]))
        throw JavaException("java.lang.IllegalArgumentException", "sendEmail takes four Strings");
      a[i] = std::get<std::string>(args[i]);
    }
    // The order must follow EmailRequest's fields: product name, package name, version, recipient.
    // The log line below picks by the same indices.
    Requests().push_back({a[0], a[1], a[2], a[3]});
    eng::Log::Info("EmailComposer: compose mail to " + a[3] + " about " + a[0] + " " + a[2] + " (" + a[1] + ")");
    return {};
  };
  def.staticFields["instance"] = JavaVM::NewObject(cls);
}

const std::vector<EmailRequest>& EmailComposer::requests() { return Requests(); }
void EmailComposer::ResetState() { Requests().clear(); }

}  // namespace android
