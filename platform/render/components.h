// Scene components of the renderer: mesh renderers, cameras and lights.
// They hold state only; the renderer (windowed or headless) reads them.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/media/texture.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace render {

using eng::Color;

class RenderTexture;

class MeshRenderer : public eng::Component {
 public:
  std::shared_ptr<Mesh> mesh;
  std::shared_ptr<Material> material;
  bool castShadows = true;
  bool receiveShadows = true;
  // World-space bounds of the mesh under the object's transform; kept until
  // the object (or one above it) moves or the mesh's bounds change.
  Bounds worldBounds() const;
  // The same for the transform's world matrix and version the caller
  // already has.
  const Bounds& WorldBoundsFor(const eng::Mat4& model, uint64_t transformVersion) const;
  void OnEnable() override;
  void OnDisable() override;
  ~MeshRenderer() override;
  static const std::vector<MeshRenderer*>& All();

 private:
  mutable Bounds world_;
  mutable Bounds worldFrom_;  // the mesh bounds world_ was made from
  mutable const Mesh* worldMesh_ = nullptr;
  mutable uint64_t worldVersion_ = 0;  // transform version of world_; 0 = none
};

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

struct Ray {
  eng::Vec3 origin, direction;
};

class Camera : public eng::Component {
 public:
  float fieldOfView = 60.f;  // vertical, degrees
  bool orthographic = false;
  float orthographicSize = 5.f;  // half the view height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor = Color(0.19f, 0.30f, 0.47f, 1);
  uint32_t cullingMask = 0xffffffffu;  // bit per layer
  float depth = 0;                     // drawn in increasing depth
  media::Rect rect{0, 0, 1, 1};        // normalized viewport
  std::shared_ptr<RenderTexture> targetTexture;

  // The first enabled camera tagged "MainCamera".
  static Camera* main();
  static const std::vector<Camera*>& allCameras();

  // Pixel size of what this camera draws into (its texture or the screen).
  eng::Vec2 pixelSize(int screenW, int screenH) const;
  float aspect(int screenW, int screenH) const;
  eng::Mat4 viewMatrix() const;
  eng::Mat4 projectionMatrix(float aspect) const;
  // Screen pixels, origin bottom-left; z = distance in front of the camera.
  eng::Vec3 WorldToScreenPoint(const eng::Vec3& world, int screenW, int screenH) const;
  Ray ScreenPointToRay(eng::Vec2 screen, int screenW, int screenH) const;
  bool Sees(int layer) const { return (cullingMask >> (layer & 31)) & 1u; }

  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;
};

enum class LightType { Directional };
enum class LightShadows { None, Hard, Soft };

class Light : public eng::Component {
 public:
  LightType type = LightType::Directional;
  Color color = Color::White();
  float intensity = 1.f;
  LightShadows shadows = LightShadows::Soft;
  float shadowStrength = 0.8f;
  // The first enabled directional light.
  static Light* main();
  void OnEnable() override;
  void OnDisable() override;
  ~Light() override;
};

// A colour target a camera draws into; RawImage shows it (the mini-map).
class RenderTexture : public media::Texture {
 public:
  RenderTexture(int w, int h);
  void Resize(int w, int h);
  mutable unsigned gpuFbo = 0, gpuDepth = 0;
  ~RenderTexture() override;
};

}  // namespace render
