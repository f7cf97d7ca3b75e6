// Template registry and cloning.
#include "platform/engine/resources.h"

#include <map>

#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"

namespace eng {
namespace {
// Maps names to build functions and makes clones by running one on a new GameObject. Load never
// fails outright: an unknown name yields a template with no build function, which Instantiate logs
// and answers with null.
std::map<std::string, std::function<void(GameObject*)>>& Reg() {
  static std::map<std::string, std::function<void(GameObject*)>> r;
  return r;
}
}  // namespace

void Resources::Register(const std::string& name, std::function<void(GameObject*)> build) {
  // Registering a name again replaces its earlier build function.
  Reg()[name] = std::move(build);
}
Template Resources::Load(const std::string& name) {
  auto it = Reg().find(name);
  if (it == Reg().end()) return Template{name, nullptr};
  return Template{name, it->second};
}
bool Resources::Has(const std::string& name) { return Reg().count(name) > 0; }
void Resources::ResetState() { Reg().clear(); }

GameObject* Instantiate(const Template& t, const Vec3& position, const Quat& rotation, Transform* parent) {
  if (!t.build) {
    Log::Error("Instantiate: no template named '" + t.name + "'");
    return nullptr;
  }
  BuildScope scope;  // Awake runs once the copy is complete
  // The clone of a template named Car is called Car(Clone), so lookups by name need the suffix.
  GameObject* go = GameObject::Create(t.name + "(Clone)", parent ? parent->gameObject() : nullptr);
  if (!go) return nullptr;
  t.build(go);
  // Placed after the build function has run, so the position and rotation passed in override any
  // it set on the root.
  go->transform()->setPosition(position);
  go->transform()->setRotation(rotation);
  return go;
}

GameObject* Instantiate(const std::string& name, const Vec3& position, const Quat& rotation, Transform* parent) {
  return Instantiate(Resources::Load(name), position, rotation, parent);
}

}  // namespace eng
