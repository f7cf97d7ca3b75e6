// Renderer components: registries of what is enabled, camera matrices and
// picking, render textures.
#include "platform/render/components.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/render/gpu_garbage.h"

namespace render {

namespace {
// The vector is built on the first call, so a component enabled during static initialization still
// finds it ready. It holds plain pointers in the order of enabling and owns none of them.
std::vector<MeshRenderer*>& Renderers() {
  static std::vector<MeshRenderer*> v;
  return v;
}
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> v;
  return v;
}
std::vector<Light*>& Lights() {
  static std::vector<Light*> v;
  return v;
}
}  // namespace

void MeshRenderer::OnEnable() { Renderers().push_back(this); }
void MeshRenderer::OnDisable() { std::erase(Renderers(), this); }
// Registries never keep a component that is gone, however it went.
MeshRenderer::~MeshRenderer() { std::erase(Renderers(), this); }
const std::vector<MeshRenderer*>& MeshRenderer::All() { return Renderers(); }

Bounds MeshRenderer::worldBounds() const {
  if (!mesh) return {transform()->position(), transform()->position()};
  uint64_t v;
  const eng::Mat4& m = transform()->localToWorldMatrix(v);
  return WorldBoundsFor(m, v);
}

// The returned reference points at the cached box, so the next call on this renderer may overwrite
// it; copy it to keep it.
const Bounds& MeshRenderer::WorldBoundsFor(const eng::Mat4& m, uint64_t v) const {
  const Mesh* me = mesh.get();
  if (!me) {
    // With no mesh the box shrinks to a point at the matrix's translation column.
    world_ = {Vec3(m[3]), Vec3(m[3])};
    worldVersion_ = 0;
    return world_;
  }
  const Bounds& b = me->bounds();
  // The mesh's bounds are compared by value as well as its pointer, since they can change while
  // the mesh and the transform version stay the same.
  if (v == worldVersion_ && me == worldMesh_ && b.min == worldFrom_.min && b.max == worldFrom_.max) return world_;
  // The box's centre and half sizes carried through the matrix: the same box
  // as its eight corners transformed.
  const Vec3 c = b.center(), e = b.extents();
  const Vec3 wc = Vec3(m * eng::Vec4(c, 1));
  const glm::mat3 a(m);
  // Absolute values keep the half sizes positive under rotation or mirroring. A quarter turn about
  // z with e = (2, 1, 0) gives (0, 2, 0) + (1, 0, 0) = (1, 2, 0).
  const Vec3 we = glm::abs(a[0]) * e.x + glm::abs(a[1]) * e.y + glm::abs(a[2]) * e.z;
  world_ = {wc - we, wc + we};
  worldFrom_ = b;
  worldMesh_ = me;
  worldVersion_ = v;
  return world_;
}

void Camera::OnEnable() { Cameras().push_back(this); }
void Camera::OnDisable() { std::erase(Cameras(), this); }
Camera::~Camera() { std::erase(Cameras(), this); }
const std::vector<Camera*>& Camera::allCameras() { return Cameras(); }

// Ties go to the camera enabled earliest; disabling and enabling one again moves it to the back.
Camera* Camera::main() {
  for (Camera* c : Cameras())
    if (c->isActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
  return nullptr;
}

eng::Vec2 Camera::pixelSize(int sw, int sh) const {
  if (targetTexture) return {float(targetTexture->width()) * rect.width, float(targetTexture->height()) * rect.height};
  return {float(sw) * rect.width, float(sh) * rect.height};
}

float Camera::aspect(int sw, int sh) const {
  eng::Vec2 s = pixelSize(sw, sh);
  return s.y > 0 ? s.x / s.y : 1.f;
}

eng::Mat4 Camera::viewMatrix() const {
  Vec3 eye = transform()->position();
  return glm::lookAtLH(eye, eye + transform()->forward(), transform()->up());
}

eng::Mat4 Camera::projectionMatrix(float a) const {
  // Keeps 0 < n < f, which the projection's divisions need: planes of 0 and 0 become 0.001 and
  // 0.002.
  float n = std::max(1e-3f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
  if (orthographic) {
    // A size of 5 at aspect 2 spans -10 to 10 across and -5 to 5 up.
    float h = orthographicSize, w = h * a;
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  return glm::perspectiveLH_NO(std::clamp(fieldOfView, 1.f, 179.f) * eng::math::kDeg2Rad, a, n, f);
}

eng::Vec3 Camera::WorldToScreenPoint(const eng::Vec3& world, int sw, int sh) const {
  eng::Vec2 size = pixelSize(sw, sh);
  eng::Vec4 clip = projectionMatrix(aspect(sw, sh)) * viewMatrix() * eng::Vec4(world, 1);
  Vec3 local = transform()->InverseTransformPoint(world);
  // A point in the plane of a perspective camera's eye has w near 0 and no screen position, so
  // only its depth is returned.
  if (std::fabs(clip.w) < 1e-9f) return {0, 0, local.z};
  // Behind a perspective camera w is negative and x and y come out mirrored, so callers must check
  // the sign of z.
  Vec3 ndc = Vec3(clip) / clip.w;
  float ox = targetTexture ? 0 : rect.x * float(sw), oy = targetTexture ? 0 : rect.y * float(sh);
  return {ox + (ndc.x * 0.5f + 0.5f) * size.x, oy + (ndc.y * 0.5f + 0.5f) * size.y, local.z};
}

Ray Camera::ScreenPointToRay(eng::Vec2 screen, int sw, int sh) const {
  eng::Vec2 size = pixelSize(sw, sh);
  float ox = targetTexture ? 0 : rect.x * float(sw), oy = targetTexture ? 0 : rect.y * float(sh);
  float nx = size.x > 0 ? (screen.x - ox) / size.x * 2 - 1 : 0;
  float ny = size.y > 0 ? (screen.y - oy) / size.y * 2 - 1 : 0;
  eng::Mat4 inv = glm::inverse(projectionMatrix(aspect(sw, sh)) * viewMatrix());
  // These projections map depth to -1..1, so the two points lie on the near and far planes.
  eng::Vec4 a = inv * eng::Vec4(nx, ny, -1, 1), b = inv * eng::Vec4(nx, ny, 1, 1);
  Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
  // The ray starts on the near plane, not at the camera's position.
  return {pa, glm::normalize(pb - pa)};
}

void Light::OnEnable() { Lights().push_back(this); }
void Light::OnDisable() { std::erase(Lights(), this); }
Light::~Light() { std::erase(Lights(), this); }
Light* Light::main() {
  for (Light* l : Lights())
    if (l->isActiveAndEnabled() && l->type == LightType::Directional) return l;
  return nullptr;
}

RenderTexture::RenderTexture(int w, int h) { Resize(w, h); }

void RenderTexture::Resize(int w, int h) {
  // Keeps both sides at least one pixel, so a request for 0 gives 1.
  width_ = std::clamp(w, 1, 8192);
  height_ = std::clamp(h, 1, 8192);
  ++revision_;
}

RenderTexture::~RenderTexture() {
  auto& g = detail::Garbage();
  // GPU ids mean something only in the context that made them; in another they could name
  // unrelated objects, so they are dropped.
  if (!g.contextAlive || gpuContext != g.context) return;
  if (gpuFbo) g.framebuffers.push_back(gpuFbo);
  if (gpuDepth) g.renderbuffers.push_back(gpuDepth);
  // The colour texture goes through the Texture base's release hook.
}

}  // namespace render
