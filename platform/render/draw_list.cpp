// Building the frame's draw list: cameras in order, layer and frustum
// culling, sorting, shadow casters and the UI.
#include "platform/render/draw_list.h"

#include <algorithm>

#include "platform/engine/application.h"
#include "platform/ui/layout.h"

namespace render {

int FrameDrawList::drawCalls() const {
  int n = 0;
  for (auto& p : passes) n += int(p.opaque.size() + p.transparent.size() + p.shadowCasters.size());
  return n + int(ui.batches.size());
}

void FrameDrawList::Clear() {
  passes.clear();
  ui.Clear();
  culledByLayer = culledByFrustum = 0;
}

namespace {

struct Frustum {
  eng::Vec4 planes[6];
  explicit Frustum(const eng::Mat4& m) {
    // Rows of the clip matrix (glm is column-major).
    auto row = [&](int r) { return eng::Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
    eng::Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    planes[0] = r3 + r0;
    planes[1] = r3 - r0;
    planes[2] = r3 + r1;
    planes[3] = r3 - r1;
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
  }
  bool Intersects(const Bounds& b) const {
    for (auto& p : planes) {
      eng::Vec3 n(p);
      eng::Vec3 v{n.x >= 0 ? b.max.x : b.min.x, n.y >= 0 ? b.max.y : b.min.y, n.z >= 0 ? b.max.z : b.min.z};
      if (glm::dot(n, v) + p.w < 0) return false;
    }
    return true;
  }
};

}  // namespace

void BuildFrameDrawList(FrameDrawList& out, int sw, int sh, const ui::DrawOptions& uiOpts) {
  out.Clear();
  out.screenWidth = sw;
  out.screenHeight = sh;
  out.quality = QualityForLevel(eng::Application::qualityLevel());

  std::vector<Camera*> cams;
  for (Camera* c : Camera::allCameras())
    if (c->isActiveAndEnabled()) cams.push_back(c);
  // Cameras drawing into textures go first, so screen cameras can show them.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
    bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
    if (ta != tb) return ta;
    return a->depth < b->depth;
  });

  const auto& renderers = MeshRenderer::All();
  struct Cached {
    MeshRenderer* r;
    eng::Mat4 model;
    Bounds bounds;
  };
  std::vector<Cached> live;
  live.reserve(renderers.size());
  for (MeshRenderer* r : renderers) {
    if (!r->isActiveAndEnabled() || !r->mesh || !r->material) continue;
    live.push_back({r, r->transform()->localToWorldMatrix(), r->worldBounds()});
  }

  for (Camera* cam : cams) {
    CameraPass pass;
    pass.camera = cam;
    eng::Vec2 px = cam->pixelSize(sw, sh);
    pass.width = std::max(1, int(px.x));
    pass.height = std::max(1, int(px.y));
    pass.toTexture = cam->targetTexture != nullptr;
    pass.view = cam->viewMatrix();
    pass.projection = cam->projectionMatrix(float(pass.width) / float(pass.height));
    pass.eye = cam->transform()->position();
    Frustum fr(pass.projection * pass.view);
    for (const Cached& c : live) {
      int layer = c.r->gameObject()->layer();
      if (!cam->Sees(layer)) {
        ++out.culledByLayer;
        continue;
      }
      DrawItem it;
      it.mesh = c.r->mesh.get();
      it.material = c.r->material.get();
      it.model = c.model;
      it.distance = glm::length(c.bounds.center() - pass.eye);
      it.castShadows = c.r->castShadows;
      it.receiveShadows = c.r->receiveShadows;
      it.layer = layer;
      if (it.castShadows) pass.shadowCasters.push_back(it);
      if (!fr.Intersects(c.bounds)) {
        ++out.culledByFrustum;
        continue;
      }
      if (it.material->queue() == RenderQueue::Transparent) pass.transparent.push_back(it);
      else pass.opaque.push_back(it);
    }
    // Opaque front to back (a software rasterizer pays for overdraw more than
    // for state changes), transparent back to front.
    std::sort(pass.opaque.begin(), pass.opaque.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
    std::sort(pass.transparent.begin(), pass.transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    // Only screen passes with shadows need casters.
    if (pass.toTexture || out.quality.shadows == ShadowMode::Blob) pass.shadowCasters.clear();
    out.passes.push_back(std::move(pass));
  }

  ui::Layout layout;
  ui::BuildLayout(layout);
  ui::BuildDrawList(layout, out.ui, uiOpts);
}

}  // namespace render
