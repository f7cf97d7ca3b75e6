// Components: the behaviour attached to scene objects, with the engine's
// lifecycle calls, routines and delayed calls.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/gameobject.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"

namespace eng {

class Collider;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject* gameObject() const { return gameObject_; }
  Transform* transform() const { return gameObject_->transform(); }
  const std::string& name() const { return gameObject_->name(); }
  const std::string& tag() const { return gameObject_->tag(); }
  bool CompareTag(const std::string& t) const { return gameObject_->CompareTag(t); }
  template <class T>
  T* GetComponent() const { return gameObject_->GetComponent<T>(); }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
  }

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool isActiveAndEnabled() const { return enabled_ && gameObject_ && gameObject_->activeInHierarchy(); }

  // Lifecycle, called by the engine in this order.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& other) {}
  // The app left the foreground (true) or came back (false); see
  // Application::SetPaused. Every awake, active and enabled component hears
  // it, in the loaded scenes and among the survivors of scene loads.
  virtual void OnApplicationPause(bool paused) {}

  // Routines run while the object is active; deactivating it stops them.
  RoutineHandle StartCoroutine(Routine r, const std::string& name = "");
  void StopCoroutine(const RoutineHandle& h);
  void StopCoroutine(const std::string& name);
  void StopAllCoroutines();

  // Delayed calls in game time, kept per component and cancelled by name.
  void Invoke(const std::string& name, float delaySeconds, std::function<void()> fn);
  void InvokeRepeating(const std::string& name, float delaySeconds, float rateSeconds, std::function<void()> fn);
  void CancelInvoke(const std::string& name);
  void CancelInvoke();
  bool IsInvoking(const std::string& name) const;

 private:
  friend class Engine;
  friend class BuildScope;
  friend class GameObject;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
  bool destroyedCalled_ = false;
  bool startQueued_ = false;
};

// Everything scripted input can press by object path (buttons, toggles, sliders).
class IScriptable {
 public:
  virtual ~IScriptable() = default;
  virtual bool ScriptClick() { return false; }
  virtual bool ScriptSetValue(float) { return false; }
};

}  // namespace eng
