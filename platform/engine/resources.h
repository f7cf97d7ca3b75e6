// Templates (prefabs): named builders that fill a fresh object, registered in
// a resource registry, cloned with Instantiate.
#pragma once
#include <functional>
#include <string>

#include "platform/engine/math.h"

namespace eng {

class GameObject;
class Transform;

struct Template {
  std::string name;
  std::function<void(GameObject*)> build;
  explicit operator bool() const { return bool(build); }
};

class Resources {
 public:
  static void Register(const std::string& name, std::function<void(GameObject*)> build);
  // Null template (empty build) when missing.
  static Template Load(const std::string& name);
  static bool Has(const std::string& name);
  static void ResetState();
};

// Builds a copy named template name + "(Clone)" at the given placement.
GameObject* Instantiate(const Template& t, const Vec3& position = {0, 0, 0},
                        const Quat& rotation = Quat(1, 0, 0, 0), Transform* parent = nullptr);
GameObject* Instantiate(const std::string& templateName, const Vec3& position = {0, 0, 0},
                        const Quat& rotation = Quat(1, 0, 0, 0), Transform* parent = nullptr);

}  // namespace eng
