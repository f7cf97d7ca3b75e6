// Surface looks: a colour, an optional texture with tiling, transparency,
// and whether light and shadows apply.
#pragma once
#include <memory>
#include <string>

#include "platform/engine/math.h"
#include "platform/media/texture.h"

namespace render {

enum class RenderQueue { Opaque, Transparent };

class Material {
 public:
  static std::shared_ptr<Material> Create(eng::Color color, std::shared_ptr<media::Texture> texture = nullptr);
  std::string name;
  eng::Color color = eng::Color::White();
  std::shared_ptr<media::Texture> mainTexture;
  eng::Vec2 textureScale{1, 1};
  eng::Vec2 textureOffset{0, 0};
  bool transparent = false;  // blended and drawn after the opaque ones
  bool unlit = false;
  bool doubleSided = false;
  eng::Color emission = eng::Color::Black();
  // The simple lit model: metallic surfaces tint their highlight with the
  // colour and lose diffuse light; low roughness gives a small, strong
  // highlight (glass, paint), high roughness none to speak of (asphalt, tyres).
  float metallic = 0.f;
  float roughness = 0.85f;
  // Paint on a surface (bay lines, arrows): drawn pulled towards the camera
  // so it never flickers through what it lies on.
  bool decal = false;
  RenderQueue queue() const {
    return (transparent || color.a < 1.f) ? RenderQueue::Transparent : RenderQueue::Opaque;
  }
};

}  // namespace render
