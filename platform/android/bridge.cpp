// The bridge's class table and its call dispatch.
#include "platform/android/bridge.h"

#include <map>

#include "platform/android/device.h"
#include "platform/engine/application.h"

namespace android {
namespace detail {
// Keeps the table of emulated Java classes and dispatches calls and field access to it by name.
// Class lookups go through FindClass, which boots the device, then tries the defined classes and
// last the packaged ones. Call, CallStatic and GetStatic log the access in a bounded list before
// they look for the member. JavaVM::ResetState also forgets the device's boot, so the next lookup
// defines the classes afresh.
void ForgetBoot();  // device.cpp
}
namespace {

constexpr size_t kMaxCallRecords = 1024;

// std::map keeps element addresses stable on insertion, so a ClassDef reference stays valid while
// further classes are defined. It ends with ResetState, which empties classes but leaves packaged
// alone.
struct VmState {
  std::map<std::string, JavaVM::ClassDef> classes;
  std::map<std::string, std::function<void(JavaVM::ClassDef&)>> packaged;
  std::vector<JavaVM::CallRecord> calls;
};

VmState& St() {
  static VmState s;
  return s;
}

void Record(const std::string& cls, const std::string& member, const JavaArgs& args) {
  auto& calls = St().calls;
  // At 1024 records the oldest 512 go, and the new one makes 513, so the cost of shifting is paid
  // once in 512 calls.
  if (calls.size() >= kMaxCallRecords) calls.erase(calls.begin(), calls.begin() + kMaxCallRecords / 2);
  calls.push_back({cls, member, args});
}

JavaVM::ClassDef& Require(const std::string& cls) {
  JavaVM::ClassDef* def = JavaVM::FindClass(cls);
  if (!def) throw JavaException("java.lang.ClassNotFoundException", cls);
  return *def;
}

JavaInstance& RequireInstance(const JavaObject& obj) {
  if (obj.isNull()) throw JavaException("java.lang.NullPointerException", "call on a null object reference");
  return *obj.instance();
}

}  // namespace

const std::string& JavaObject::className() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string empty;
  return inst_ ? inst_->className : empty;
}

JavaVM::ClassDef& JavaVM::DefineClass(const std::string& name) {
  auto& classes = St().classes;
  auto it = classes.find(name);
  if (it == classes.end()) {
    it = classes.emplace(name, ClassDef{}).first;
    it->second.name = name;
  }
  return it->second;
}

JavaVM::ClassDef* JavaVM::FindClass(const std::string& name) {
  // Boot may itself come back here through the definitions; its flag is set by then, so the nested
  // call returns at once.
  Device::Boot();
  auto& s = St();
  auto it = s.classes.find(name);
  if (it != s.classes.end()) return &it->second;
  auto p = s.packaged.find(name);
  if (p == s.packaged.end()) return nullptr;
  // The class enters the table before its definer runs, so a definer that looks up its own class
  // finds it instead of recursing.
  ClassDef& def = DefineClass(name);
  p->second(def);
  return &def;
}

void JavaVM::RegisterPackagedClass(const std::string& name, std::function<void(ClassDef&)> define) {
  // Only stores the definer, replacing an earlier one; a class already defined keeps its
  // definition until the reset.
  St().packaged[name] = std::move(define);
}

// The class name is not looked up here; an unknown one shows up as ClassNotFoundException on the
// first Call.
JavaObject JavaVM::NewObject(const std::string& className) {
  auto inst = std::make_shared<JavaInstance>();
  inst->className = className;
  return JavaObject(std::move(inst));
}

JavaValue JavaVM::CallStatic(const std::string& cls, const std::string& method, const JavaArgs& args) {
  ClassDef& def = Require(cls);
  // Recorded before the method is looked up, so a call that ends in NoSuchMethodError is still
  // listed.
  Record(cls, method, args);
  auto it = def.staticMethods.find(method);
  if (it == def.staticMethods.end()) throw JavaException("java.lang.NoSuchMethodError", cls + "." + method);
  return it->second(args);
}

JavaValue JavaVM::GetStatic(const std::string& cls, const std::string& field) {
  ClassDef& def = Require(cls);
  Record(cls, field, {});
  auto it = def.staticFields.find(field);
  if (it == def.staticFields.end()) throw JavaException("java.lang.NoSuchFieldError", cls + "." + field);
  return it->second;
}

void JavaVM::SetStatic(const std::string& cls, const std::string& field, JavaValue v) {
  // Creates the field if it is absent, whereas GetStatic throws for one.
  Require(cls).staticFields[field] = std::move(v);
}

JavaValue JavaVM::Call(const JavaObject& obj, const std::string& method, const JavaArgs& args) {
  JavaInstance& self = RequireInstance(obj);
  ClassDef& def = Require(self.className);
  Record(self.className, method, args);
  auto it = def.methods.find(method);
  if (it == def.methods.end()) throw JavaException("java.lang.NoSuchMethodError", self.className + "." + method);
  return it->second(self, args);
}

// Reads the instance alone, so the class need not be defined.
JavaValue JavaVM::GetField(const JavaObject& obj, const std::string& field) {
  JavaInstance& self = RequireInstance(obj);
  auto it = self.fields.find(field);
  if (it == self.fields.end()) throw JavaException("java.lang.NoSuchFieldError", self.className + "." + field);
  return it->second;
}

void JavaVM::SetField(const JavaObject& obj, const std::string& field, JavaValue v) {
  RequireInstance(obj).fields[field] = std::move(v);
}

const std::vector<JavaVM::CallRecord>& JavaVM::calls() { return St().calls; }

void JavaVM::ResetState() {
  // Without this, Boot would return early and the device classes would stay missing after the
  // clear.
  detail::ForgetBoot();
  St().classes.clear();
  St().calls.clear();
}

JavaClass::JavaClass(std::string name) : name_(std::move(name)) {
  // Tested before the lookup, which would otherwise boot the device on a platform without a
  // bridge.
  if (!eng::Application::isAndroid())
    throw JavaException("java.lang.UnsupportedOperationException", "no Android bridge on this platform");
  if (!JavaVM::FindClass(name_)) throw JavaException("java.lang.ClassNotFoundException", name_);
}

}  // namespace android
