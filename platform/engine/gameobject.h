// Scene objects: name, tag, layer, active flags, placement in the hierarchy
// and the components attached to them.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace eng {

class Component;
class GameObject;
class Scene;

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const { return parent_; }
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return int(children_.size()); }
  Transform* GetChild(int i) const;
  Transform* Find(const std::string& pathOrName) const;  // "a/b/c" below this one
  Transform* root();
  int GetSiblingIndex() const;
  void SetSiblingIndex(int i);
  void SetAsLastSibling();
  void SetAsFirstSibling();
  bool IsChildOf(const Transform* other) const;

  // Reparents; with worldPositionStays the world placement is kept.
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  void DetachChildren();

  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return math::ToEuler(localRotation_); }
  void setLocalEulerAngles(const Vec3& e) { setLocalRotation(math::Euler(e)); }

  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const { return math::ToEuler(rotation()); }
  void setEulerAngles(const Vec3& e) { setRotation(math::Euler(e)); }
  Vec3 lossyScale() const;

  Vec3 forward() const { return rotation() * math::Forward(); }
  Vec3 right() const { return rotation() * math::Right(); }
  Vec3 up() const { return rotation() * math::Up(); }

  // Kept from call to call and made again only once this transform or one
  // above it has moved (see version()).
  const Mat4& localToWorldMatrix() const;
  // The same, with the version() it belongs to (one walk up for both).
  const Mat4& localToWorldMatrix(uint64_t& version) const;
  Vec3 TransformPoint(const Vec3& p) const;
  Vec3 InverseTransformPoint(const Vec3& p) const;
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }

  void Translate(const Vec3& delta) { setPosition(position() + delta); }
  void Rotate(const Vec3& eulerDegrees);  // in local space
  void LookAt(const Vec3& target, const Vec3& up = math::Up());

  // Bumped whenever this transform or one above it moves; physics and
  // rendering use it to notice changes made by game code.
  uint64_t version() const;

 private:
  friend class GameObject;
  friend class Engine;
  void Touch();
  // Forgets the kept world matrices here and below (the chain above changed).
  void ForgetWorldMatrices();
  GameObject* owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  uint64_t version_ = 1;
  // The world matrix and the version() it was made at; 0 = none kept. Within
  // one parent chain version() only grows, so an equal value means nothing
  // above or here has moved; a new parent chain forgets the kept matrix.
  mutable Mat4 world_{1};
  mutable uint64_t worldVersion_ = 0;
};

class GameObject : public Object {
 public:
  // Creates an object in the scene being built, else in the active scene.
  static GameObject* Create(const std::string& name = "GameObject", GameObject* parent = nullptr);
  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(const std::string& n) { name_ = n; }
  const std::string& tag() const { return tag_; }
  void setTag(const std::string& t) { tag_ = t; }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void setLayer(int l) { layer_ = l; }
  void SetLayerRecursively(int l);

  Transform* transform() { return &transform_; }
  const Transform* transform() const { return &transform_; }
  Scene* scene() const { return scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first, this object first; inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    VisitDown(includeInactive, [&](const GameObject* g) {
      if (!found) found = g->GetComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    VisitDown(includeInactive, [&](const GameObject* g) {
      for (auto* t : g->GetComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const Transform* t = &transform_; t; t = t->parent())
      if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Path from the scene root, "Canvas/Panel/Button".
  std::string path() const;

  // Lookups across every loaded scene. Find and the tag lookups see active objects only.
  static GameObject* Find(const std::string& nameOrPath);
  static GameObject* FindWithTag(const std::string& tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(const std::string& tag);
  // Also finds inactive objects; by path from a scene root or by plain name.
  static GameObject* FindIncludingInactive(const std::string& nameOrPath);

 private:
  friend class Engine;
  friend class Scene;
  friend class SceneManager;
  friend class Transform;
  explicit GameObject(const std::string& name);
  void Attach(std::unique_ptr<Component> c);
  void VisitDown(bool includeInactive, const std::function<bool(const GameObject*)>& fn) const;
  bool VisitDownImpl(bool includeInactive, const std::function<bool(const GameObject*)>& fn) const;
  void UpdateActiveInHierarchy(bool parentActive);
  static void MoveToScene(GameObject* go, Scene* to);

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  Transform transform_;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace eng
