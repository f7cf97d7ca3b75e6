// Transform hierarchy and scene objects.
#include "platform/engine/gameobject.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "platform/engine/component.h"
#include "platform/engine/engine_impl.h"
#include "platform/engine/log.h"
#include "platform/engine/scene.h"

namespace eng {

// ---- Transform ----

Transform* Transform::GetChild(int i) const {
  return (i >= 0 && i < int(children_.size())) ? children_[i] : nullptr;
}

// Goes down one path segment at a time, taking the first child with that name in sibling order and
// never backing up. For "a/b" with two children named "a", only the first is searched for "b".
// Inactive children match; ones pending destroy don't.
Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    const Transform* next = nullptr;
    for (auto* c : cur->children_)
      if (c->owner_->name() == part && !c->owner_->destroyPending()) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}

Transform* Transform::root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return t;
}

// A root's index is its place in the scene's root list, which leaves out objects pending destroy;
// a child's is its place among all its siblings. Returns 0 when there is no scene or the root
// isn't listed.
int Transform::GetSiblingIndex() const {
  if (!parent_) {
    if (!owner_->scene()) return 0;
    auto roots = owner_->scene()->GetRootGameObjects();
    for (size_t i = 0; i < roots.size(); ++i)
      if (roots[i] == owner_) return int(i);
    return 0;
  }
  auto& v = parent_->children_;
  return int(std::find(v.begin(), v.end(), this) - v.begin());
}

// Does nothing for roots, whose order isn't held in a children list.
void Transform::SetSiblingIndex(int i) {
  if (!parent_) return;
  auto& v = parent_->children_;
  v.erase(std::find(v.begin(), v.end(), this));
  // Clamped after the erase, so the top index is one below the old count: with 3 children, asking
  // for 5 gives 2, the last place. SetAsLastSibling's huge index relies on this.
  i = std::clamp(i, 0, int(v.size()));
  v.insert(v.begin() + i, this);
  Touch();
}
void Transform::SetAsLastSibling() { SetSiblingIndex(1 << 30); }
void Transform::SetAsFirstSibling() { SetSiblingIndex(0); }

// Counts the transform itself as its own child, which is how SetParent also refuses an object as
// its own parent.
bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::SetParent(Transform* np, bool worldPositionStays) {
  if (np == parent_) return;
  if (np && np->IsChildOf(this)) {
    Log::Error("Transform::SetParent: cannot parent an object under its own child");
    return;
  }
  // World placement must be read while the old parent is still linked; after the relink these
  // getters would answer for the new chain.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  if (parent_) {
    auto& v = parent_->children_;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
  }
  parent_ = np;
  if (np) np->children_.push_back(this);
  // Versions are sums along the parent chain, so two chains can give the same number. Own version
  // 3 under a parent at 5 makes 8; under a new parent at 4, one Touch makes 4 + 4 = 8 again, and
  // the old matrix would pass as current.
  ForgetWorldMatrices();
  // Objects follow their new parent's scene.
  if (np && np->owner_->scene_ != owner_->scene_) GameObject::MoveToScene(owner_, np->owner_->scene_);
  if (worldPositionStays) {
    setPosition(wp);
    setRotation(wr);
    // Turns the kept world scale into a local one, axis by axis: world 4 under a parent scale of 2
    // gives local 2. A zero parent axis can't be divided by, so the world value is used as it is.
    Vec3 ps = np ? np->lossyScale() : Vec3(1);
    localScale_ = Vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                       ps.z != 0 ? ws.z / ps.z : ws.z);
  }
  Touch();
  // Comes last because it can run lifecycle calls, which then see the finished links and
  // placement. A new root counts as having an active parent.
  owner_->UpdateActiveInHierarchy(np ? np->owner_->activeInHierarchy() : true);
}

void Transform::DetachChildren() {
  // A copy, since each SetParent call erases from children_ during the loop.
  auto kids = children_;
  for (auto* c : kids) c->SetParent(nullptr, true);
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  Touch();
}
void Transform::setLocalRotation(const Quat& q) {
  localRotation_ = glm::normalize(q);
  Touch();
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  Touch();
}

const Mat4& Transform::localToWorldMatrix() const {
  uint64_t v;
  return localToWorldMatrix(v);
}

const Mat4& Transform::localToWorldMatrix(uint64_t& v) const {
  v = version();
  // Every version_ starts at 1 and only rises, so a sum is never 0 and can't match the "none kept"
  // mark.
  if (v == worldVersion_) return world_;
  // Translation * rotation * scale, written out: the same values as the
  // three matrices multiplied.
  Mat4 m = glm::mat4_cast(localRotation_);
  // Scaling each rotation column by one factor equals multiplying by the scale matrix on the
  // right, so scale applies before rotation.
  m[0] *= localScale_.x;
  m[1] *= localScale_.y;
  m[2] *= localScale_.z;
  m[3] = Vec4(localPosition_, 1);
  world_ = parent_ ? parent_->localToWorldMatrix() * m : m;
  worldVersion_ = v;
  return world_;
}

void Transform::ForgetWorldMatrices() {
  worldVersion_ = 0;
  for (Transform* c : children_) c->ForgetWorldMatrices();
}

// Goes through the parent's matrix only, since an object's own rotation and scale don't move its
// origin.
Vec3 Transform::position() const {
  if (!parent_) return localPosition_;
  return Vec3(parent_->localToWorldMatrix() * Vec4(localPosition_, 1));
}

void Transform::setPosition(const Vec3& p) {
  if (!parent_) {
    setLocalPosition(p);
    return;
  }
  // The parent's matrix needs an inverse, so no zero scale on any axis up the chain.
  setLocalPosition(Vec3(glm::inverse(parent_->localToWorldMatrix()) * Vec4(p, 1)));
}

Quat Transform::rotation() const {
  return parent_ ? parent_->rotation() * localRotation_ : localRotation_;
}

void Transform::setRotation(const Quat& q) {
  // Takes the parent's rotation off the left: under a parent turned 90 degrees about Y, a world
  // turn of 120 becomes a local one of 30.
  setLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

// Multiplies scales per axis and ignores rotations between levels, so it is exact only when those
// don't mix unevenly scaled axes.
Vec3 Transform::lossyScale() const {
  return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

Vec3 Transform::TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
Vec3 Transform::InverseTransformPoint(const Vec3& p) const {
  return Vec3(glm::inverse(localToWorldMatrix()) * Vec4(p, 1));
}

// Multiplying on the right turns about the object's own axes; on the left it would turn about the
// parent's.
void Transform::Rotate(const Vec3& e) { setLocalRotation(localRotation_ * math::Euler(e)); }

void Transform::LookAt(const Vec3& target, const Vec3& up) {
  Vec3 d = target - position();
  // A target at the object's own position gives no direction, so the rotation stays as it was.
  if (glm::length(d) < 1e-6f) return;
  d = glm::normalize(d);
  Vec3 u = up;
  // An up vector within about 0.8 degrees of the view line can't fix the roll. World Y replaces
  // it, or Z when the view itself is close to vertical.
  if (std::fabs(glm::dot(d, glm::normalize(u))) > 0.9999f) u = std::fabs(d.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(0, 0, 1);
  setRotation(glm::quatLookAtLH(d, u));
}

// Each counter only grows, so a move anywhere up the chain raises the sum. Touch therefore bumps a
// single counter and needn't walk down to the children.
uint64_t Transform::version() const {
  uint64_t v = version_;
  for (const Transform* t = parent_; t; t = t->parent_) v += t->version_;
  return v;
}

void Transform::Touch() { ++version_; }

// ---- GameObject ----

GameObject::GameObject(const std::string& name) : name_(name), transform_(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(const std::string& name, GameObject* parent) {
  Engine::Impl* im = CurrentImpl();
  if (!im) {
    Log::Error("GameObject::Create needs a running engine");
    return nullptr;
  }
  // A parent decides the scene, so an object and its parent start out in the same one.
  Scene* s = parent ? parent->scene_ : im->TargetSceneForNewObject();
  auto owned = std::unique_ptr<GameObject>(new GameObject(name));
  GameObject* go = owned.get();
  go->scene_ = s;
  // The scene owns the object from here on; callers only get a plain pointer.
  s->objects_.push_back(std::move(owned));
  if (parent) {
    go->transform_.parent_ = &parent->transform_;
    parent->transform_.children_.push_back(&go->transform_);
    // Copied directly, as there are no components yet to notify. Under an inactive parent the new
    // object starts inactive, and components attached to it wait.
    go->activeInHierarchy_ = parent->activeInHierarchy_;
  }
  return go;
}

// Hands ownership of the whole subtree, inactive objects included, to the other scene. The objects
// stay where they are in memory, so pointers to them hold. They join the end of the target's list,
// parents before children.
void GameObject::MoveToScene(GameObject* go, Scene* to) {
  Scene* from = go->scene_;
  if (from == to || !from || !to) return;
  std::vector<GameObject*> subtree;
  go->VisitDown(true, [&](const GameObject* g) {
    subtree.push_back(const_cast<GameObject*>(g));
    return true;
  });
  for (auto* g : subtree) {
    auto it = std::find_if(from->objects_.begin(), from->objects_.end(),
                           [g](auto& p) { return p.get() == g; });
    if (it == from->objects_.end()) continue;
    // Moved out before the erase, so the erased slot is empty and the object isn't deleted with
    // it.
    to->objects_.push_back(std::move(*it));
    from->objects_.erase(it);
    g->scene_ = to;
  }
}

void GameObject::SetLayerRecursively(int l) {
  layer_ = l;
  for (auto* c : transform_.children()) c->gameObject()->SetLayerRecursively(l);
}

void GameObject::SetActive(bool active) {
  // Compares the object's own flag only. Under an inactive parent, SetActive(true) is just
  // recorded and takes effect once the parent becomes active.
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  Transform* p = transform_.parent();
  UpdateActiveInHierarchy(p ? p->gameObject()->activeInHierarchy() : true);
}

void GameObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  bool was = activeInHierarchy_;
  Engine::Impl* im = CurrentImpl();
  // The children's state depends on this value, so when it is unchanged nothing below needs a
  // visit.
  if (now == was) {
    return;
  }
  // Set before the lifecycle calls so that code run from them reads the new state.
  activeInHierarchy_ = now;
  if (im) {
    if (now) {
      if (im->buildDepth > 0) {
        // Only this object is queued; children whose state changes queue themselves through the
        // recursion below.
        im->deferredActivation.emplace_back(this);
      } else {
        // Loops by index because Awake or OnEnable code may attach components, and growing the
        // vector would break iterators.
        for (size_t i = 0; i < components_.size(); ++i) im->AwakeAndEnable(components_[i].get());
      }
    } else {
      // Two passes: every component is disabled before the routines of any are stopped.
      for (size_t i = 0; i < components_.size(); ++i) im->DisableComponent(components_[i].get());
      for (size_t i = 0; i < components_.size(); ++i) im->StopRoutinesOf(components_[i].get());
    }
  }
  // Copied because lifecycle code may reparent children while the loop runs. This object's
  // components are handled before those of its children, both when activating and when
  // deactivating.
  auto kids = transform_.children();
  for (auto* c : kids) c->gameObject()->UpdateActiveInHierarchy(now);
}

// The back pointer is set and the component registered before it can wake. On an inactive object
// it waits for UpdateActiveInHierarchy; inside a BuildScope the object is queued once per
// component attached, so it can be queued repeatedly.
void GameObject::Attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->gameObject_ = this;
  components_.push_back(std::move(c));
  Engine::Impl* im = CurrentImpl();
  if (!im) return;
  im->components.push_back(raw);
  if (activeInHierarchy_) {
    if (im->buildDepth > 0)
      im->deferredActivation.emplace_back(this);
    else
      im->AwakeAndEnable(raw);
  }
}

void GameObject::VisitDown(bool includeInactive, const std::function<bool(const GameObject*)>& fn) const {
  VisitDownImpl(includeInactive, fn);
}

bool GameObject::VisitDownImpl(bool includeInactive, const std::function<bool(const GameObject*)>& fn) const {
  // Skips an inactive object with all below it but returns true, so its siblings are still
  // visited. False means fn asked to stop and ends the whole walk.
  if (!includeInactive && !activeInHierarchy_) return true;
  if (!fn(this)) return false;
  for (auto* c : transform_.children())
    if (!c->gameObject()->VisitDownImpl(includeInactive, fn)) return false;
  return true;
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const Transform* t = transform_.parent(); t; t = t->parent()) p = t->gameObject()->name() + "/" + p;
  return p;
}

namespace {
// Visits scenes in load order, then the survivors, until f returns false. It walks the live object
// lists, so f must not create, move or delete objects.
template <class F>
void ForEachLoaded(F&& f) {
  Engine::Impl* im = CurrentImpl();
  if (!im) return;
  for (auto& s : im->scenes)
    if (!s->unloading())
      for (auto& o : s->allObjects())
        if (!f(o.get())) return;
  if (im->survivors)
    for (auto& o : im->survivors->allObjects())
      if (!f(o.get())) return;
}

// A leading slash is dropped first. Without another slash the name matches at any depth, so
// "/Canvas" isn't limited to roots. "/Canvas/Panel" splits into root "Canvas" and rest "Panel".
GameObject* FindImpl(const std::string& nameOrPath, bool includeInactive) {
  std::string p = nameOrPath;
  if (!p.empty() && p[0] == '/') p = p.substr(1);
  size_t slash = p.find('/');
  GameObject* found = nullptr;
  if (slash == std::string::npos) {
    ForEachLoaded([&](GameObject* g) {
      if (g->destroyPending() || g->name() != p) return true;
      if (!includeInactive && !g->activeInHierarchy()) return true;
      found = g;
      return false;
    });
    return found;
  }
  std::string rootName = p.substr(0, slash);
  std::string rest = p.substr(slash + 1);
  // Returning true on a miss moves on to the next root of the same name, so a root without the
  // path, or with an inactive target when those are excluded, doesn't end the search.
  ForEachLoaded([&](GameObject* g) {
    if (g->transform()->parent() || g->name() != rootName || g->destroyPending()) return true;
    Transform* t = g->transform()->Find(rest);
    if (t && (includeInactive || t->gameObject()->activeInHierarchy())) {
      found = t->gameObject();
      return false;
    }
    return true;
  });
  return found;
}
}  // namespace

GameObject* GameObject::Find(const std::string& n) { return FindImpl(n, false); }
GameObject* GameObject::FindIncludingInactive(const std::string& n) { return FindImpl(n, true); }

GameObject* GameObject::FindWithTag(const std::string& tag) {
  GameObject* found = nullptr;
  // The first match in visiting order wins, so objects in earlier loaded scenes come before
  // survivors.
  ForEachLoaded([&](GameObject* g) {
    if (g->activeInHierarchy() && !g->destroyPending() && g->tag() == tag) {
      found = g;
      return false;
    }
    return true;
  });
  return found;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<GameObject*> out;
  ForEachLoaded([&](GameObject* g) {
    if (g->activeInHierarchy() && !g->destroyPending() && g->tag() == tag) out.push_back(g);
    return true;
  });
  return out;
}

// Builds a new list on each call, in the order the scene stores its objects; GetSiblingIndex uses
// that order for roots.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (!o->transform()->parent() && !o->destroyPending()) out.push_back(o.get());
  return out;
}

}  // namespace eng
