// The Java-style bridge to the emulated Android device: classes with static
// fields and methods, objects with fields and methods, values passed by copy.
// Game code reaches Java only through JavaClass and JavaObject; the device
// and the plugins define what the classes do through JavaVM.
// Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace android {

// A Java exception surfaced on the game side (ClassNotFoundException,
// NoSuchMethodError, PackageManager$NameNotFoundException, ...).
class JavaException : public std::runtime_error {
 public:
  JavaException(std::string javaClass, const std::string& message)
      : std::runtime_error(javaClass + ": " + message), javaClass_(std::move(javaClass)) {}
  const std::string& javaClass() const { return javaClass_; }

 private:
  std::string javaClass_;
};

struct JavaInstance;
struct JavaValueBox;

// A reference to a Java object (or null). Copies share the object.
class JavaObject {
 public:
  JavaObject() = default;
  explicit JavaObject(std::shared_ptr<JavaInstance> inst) : inst_(std::move(inst)) {}

  bool isNull() const { return !inst_; }
  explicit operator bool() const { return bool(inst_); }
  const std::string& className() const;  // "" for null
  JavaInstance* instance() const { return inst_.get(); }
  const std::shared_ptr<JavaInstance>& shared() const { return inst_; }

  // Instance methods and fields; throws JavaException (NullPointerException
  // on a null or released reference).
  template <class R = void, class... A>
  R Call(const std::string& method, A&&... args) const;
  template <class R>
  R Get(const std::string& field) const;
  void Set(const std::string& field, const JavaValueBox& v) const;

  // Drops this reference (the bridge's release of a Java reference).
  void Dispose() { inst_.reset(); }

  bool operator==(const JavaObject& o) const { return inst_ == o.inst_; }

 private:
  std::shared_ptr<JavaInstance> inst_;
};

// What crosses the bridge: nothing (void / null), boolean, int, long, double,
// String or an object.
using JavaValue = std::variant<std::monostate, bool, int, int64_t, double, std::string, JavaObject>;
using JavaArgs = std::vector<JavaValue>;

// C++ values as the bridge carries them: text as String, float as double,
// other integers as int or long.
template <class T>
JavaValue ToJava(T&& x) {
  using D = std::decay_t<T>;
  if constexpr (std::is_same_v<D, JavaValue> || std::is_same_v<D, JavaObject> || std::is_same_v<D, std::string> ||
                std::is_same_v<D, bool> || std::is_same_v<D, int> || std::is_same_v<D, int64_t> ||
                std::is_same_v<D, double>) {
    return JavaValue(std::forward<T>(x));
  } else if constexpr (std::is_convertible_v<T, std::string>) {
    return JavaValue(std::string(std::forward<T>(x)));
  } else if constexpr (std::is_floating_point_v<D>) {
    return JavaValue(double(x));
  } else if constexpr (std::is_integral_v<D> && sizeof(D) <= sizeof(int)) {
    return JavaValue(int(x));
  } else if constexpr (std::is_integral_v<D>) {
    return JavaValue(int64_t(x));
  } else {
    static_assert(!sizeof(D*), "type not carried by the bridge");
  }
}

// Argument adapter for setters taking any bridge-carried value.
struct JavaValueBox {
  JavaValue v;
  template <class T>
  JavaValueBox(T&& x) : v(ToJava(std::forward<T>(x))) {}  // NOLINT(google-explicit-constructor)
};

// Converts a bridge value to the type the caller asked for; throws
// JavaException("java.lang.ClassCastException") on a mismatch.
template <class R>
R FromJava(const JavaValue& v);

struct JavaInstance {
  std::string className;
  std::map<std::string, JavaValue> fields;
  // Host-side state of plugin objects.
  std::shared_ptr<void> native;
};

class JavaVM {
 public:
  using StaticMethod = std::function<JavaValue(const JavaArgs&)>;
  using Method = std::function<JavaValue(JavaInstance& self, const JavaArgs&)>;

  struct ClassDef {
    std::string name;
    std::map<std::string, JavaValue> staticFields;
    std::map<std::string, StaticMethod> staticMethods;
    std::map<std::string, Method> methods;
  };

  // Defines (or returns the existing definition of) a class.
  static ClassDef& DefineClass(const std::string& name);
  // nullptr when the class is unknown; classes packaged with the app are
  // defined on their first lookup.
  static ClassDef* FindClass(const std::string& name);
  // A class shipped inside the app package: `define` runs on the class's
  // first lookup after every reset, so the package survives ResetState.
  static void RegisterPackagedClass(const std::string& name, std::function<void(ClassDef&)> define);

  static JavaObject NewObject(const std::string& className);

  static JavaValue CallStatic(const std::string& cls, const std::string& method, const JavaArgs& args);
  static JavaValue GetStatic(const std::string& cls, const std::string& field);
  static void SetStatic(const std::string& cls, const std::string& field, JavaValue v);
  static JavaValue Call(const JavaObject& obj, const std::string& method, const JavaArgs& args);
  static JavaValue GetField(const JavaObject& obj, const std::string& field);
  static void SetField(const JavaObject& obj, const std::string& field, JavaValue v);

  // Every bridge call made (class or object class, member), for tests.
  struct CallRecord {
    std::string className;
    std::string member;
    JavaArgs args;
  };
  static const std::vector<CallRecord>& calls();

  // Forgets every defined class and recorded call (packaged classes return on lookup).
  static void ResetState();
};

// A Java class seen from the game: static fields and methods. Throws
// JavaException("java.lang.ClassNotFoundException") for an unknown class.
class JavaClass {
 public:
  explicit JavaClass(std::string name);
  const std::string& name() const { return name_; }

  template <class R = void, class... A>
  R CallStatic(const std::string& method, A&&... args) const {
    CheckLive();
    JavaArgs a{ToJava(std::forward<A>(args))...};
    JavaValue r = JavaVM::CallStatic(name_, method, a);
    if constexpr (!std::is_void_v<R>) return FromJava<R>(r);
  }
  template <class R>
  R GetStatic(const std::string& field) const {
    CheckLive();
    return FromJava<R>(JavaVM::GetStatic(name_, field));
  }
  void SetStatic(const std::string& field, const JavaValueBox& v) const {
    CheckLive();
    JavaVM::SetStatic(name_, field, v.v);
  }

  // The bridge's release of the class reference; later calls throw.
  void Dispose() { disposed_ = true; }

 private:
  void CheckLive() const {
    if (disposed_) throw JavaException("java.lang.IllegalStateException", "class reference released: " + name_);
  }
  std::string name_;
  bool disposed_ = false;
};

template <class R, class... A>
R JavaObject::Call(const std::string& method, A&&... args) const {
  JavaArgs a{ToJava(std::forward<A>(args))...};
  JavaValue r = JavaVM::Call(*this, method, a);
  if constexpr (!std::is_void_v<R>) return FromJava<R>(r);
}

template <class R>
R JavaObject::Get(const std::string& field) const {
  return FromJava<R>(JavaVM::GetField(*this, field));
}

inline void JavaObject::Set(const std::string& field, const JavaValueBox& v) const { JavaVM::SetField(*this, field, v.v); }

template <class R>
R FromJava(const JavaValue& v) {
  if constexpr (std::is_same_v<R, JavaValue>) {
    return v;
  } else if constexpr (std::is_same_v<R, JavaObject>) {
    if (std::holds_alternative<std::monostate>(v)) return JavaObject();
    if (auto* o = std::get_if<JavaObject>(&v)) return *o;
  } else if constexpr (std::is_same_v<R, std::string>) {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
  } else if constexpr (std::is_same_v<R, bool>) {
    if (auto* b = std::get_if<bool>(&v)) return *b;
  } else if constexpr (std::is_same_v<R, int>) {
    if (auto* i = std::get_if<int>(&v)) return *i;
  } else if constexpr (std::is_same_v<R, int64_t>) {
    if (auto* i = std::get_if<int64_t>(&v)) return *i;
    if (auto* i = std::get_if<int>(&v)) return *i;
  } else if constexpr (std::is_same_v<R, double>) {
    if (auto* d = std::get_if<double>(&v)) return *d;
  } else {
    static_assert(!sizeof(R*), "type not carried by the bridge");
  }
  throw JavaException("java.lang.ClassCastException", "bridge value of another type");
}

}  // namespace android
