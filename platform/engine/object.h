// Base of everything that lives in a scene, and the weak reference that reads
// as empty once its target has been destroyed.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace eng {

class Object;

// Shared between an object and every Ref to it; cleared when the object dies.
struct ObjectLife {
  Object* ptr = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint64_t id() const { return id_; }
  // True once Destroy has been asked for; the object still exists until the end of the frame.
  bool destroyPending() const { return destroyPending_; }
  const std::shared_ptr<ObjectLife>& life() const { return life_; }

 protected:
  friend class Engine;
  bool destroyPending_ = false;

 private:
  uint64_t id_;
  std::shared_ptr<ObjectLife> life_;
};

// Weak reference. Empty when never set or once the target is gone.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { reset(p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) {
    reset(o.get());
  }

  void reset(T* p = nullptr) {
    ptr_ = p;
    life_ = p ? static_cast<const Object*>(p)->life() : nullptr;
  }
  T* get() const { return (life_ && life_->ptr) ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  T* ptr_ = nullptr;
  std::shared_ptr<ObjectLife> life_;
};

}  // namespace eng
