// The generated props (cones, barriers, bollards, lamp posts, trees, fences,
// buildings, a garage roof, a loading dock).
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/render/mesh.h"
#include "assets/models/model_doc.h"

namespace modelgen {

// A prop's meshes by material name, standing on y = 0.
using PropParts = std::vector<std::pair<std::string, std::shared_ptr<render::Mesh>>>;

std::vector<std::string> PropNames();
PropParts MakePropParts(const std::string& name);
void AddPropMaterials(ModelDoc& doc);
// One prop as a model: a root node named after it with its meshes.
ModelDoc MakeProp(const std::string& name);

}  // namespace modelgen
