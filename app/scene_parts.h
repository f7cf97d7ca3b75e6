// Small helpers the scene builders share: materials, shapes placed under a
// parent, solid boxes and trigger zones, poses from the level data.
#pragma once
#include <memory>
#include <string>

#include "game/LevelData.h"
#include "platform/engine/math.h"

namespace eng {
class GameObject;
}
namespace render {
class Material;
class Mesh;
}  // namespace render

namespace app::parts {

std::shared_ptr<render::Material> Mat(eng::Color c, bool unlit = false, eng::Color emission = eng::Color::Black());
// An object drawing one of the built-in shapes ("Box", "Cylinder", ...).
eng::GameObject* Shape(const std::string& name, eng::GameObject* parent, const char* mesh, eng::Vec3 pos,
                       eng::Vec3 scale, const std::shared_ptr<render::Material>& mat, eng::Vec3 euler = {0, 0, 0});
// An object drawing a mesh of its own.
eng::GameObject* Drawn(const std::string& name, eng::GameObject* parent, std::shared_ptr<render::Mesh> mesh,
                       const std::shared_ptr<render::Material>& mat, eng::Vec3 pos = {0, 0, 0});
// A solid box: drawn and collided with (a unit box collider under the scale).
eng::GameObject* Solid(const std::string& name, eng::GameObject* parent, eng::Vec3 pos, eng::Vec3 size,
                       const std::shared_ptr<render::Material>& mat, eng::Vec3 euler = {0, 0, 0});
// A box collider only (its looks come from a model).
eng::GameObject* Collider(const std::string& name, eng::GameObject* parent, eng::Vec3 pos, eng::Vec3 size,
                          eng::Vec3 euler = {0, 0, 0});
eng::GameObject* Zone(const std::string& name, eng::GameObject* parent, eng::Vec3 pos, eng::Vec3 size);
void Place(eng::GameObject* g, const game::Pose& p);

}  // namespace app::parts
