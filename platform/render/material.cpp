// Materials.
#include "platform/render/material.h"

namespace render {

// Makes a new shared material from a colour and an optional texture; every other field keeps its
// default.
std::shared_ptr<Material> Material::Create(eng::Color color, std::shared_ptr<media::Texture> texture) {
  auto m = std::make_shared<Material>();
  m->color = color;
  m->mainTexture = std::move(texture);
  return m;
}

}  // namespace render
