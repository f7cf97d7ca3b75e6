// Building the frame's draw list: cameras in order, layer and frustum
// culling, sorting, shadow casters and the UI.
#include "platform/render/draw_list.h"

#include <algorithm>
#include <bit>

#include "platform/engine/application.h"
#include "platform/ui/layout.h"

namespace render {

// Builds the per-camera lists of what a frame draws, and groups list items into instanced runs.
// BuildFrameDrawList gathers live cameras and renderers into scratch arrays, tests each renderer
// against each camera's layers and Frustum, sorts small integer keys, and only then makes the
// DrawItems. BatchDraws works on a finished list and leaves the items where they are, writing
// index order and runs instead. The count made here takes every item as its own draw, so
// instancing can bring the real number lower.
int FrameDrawList::drawCalls() const {
  int n = 0;
  for (auto& p : passes) n += int(p.opaque.size() + p.transparent.size() + p.shadowCasters.size());
  return n + int(ui.batches.size());
}

// Moves each emptied pass to the spare list instead of destroying it, so its vectors keep their
// capacity. The camera pointer is dropped as well, so no spare pass refers to an old camera.
void FrameDrawList::Clear() {
  for (CameraPass& p : passes) {
    p.camera = nullptr;
    p.opaque.clear();
    p.transparent.clear();
    p.shadowCasters.clear();
    scratch.spare.push_back(std::move(p));
  }
  passes.clear();
  ui.Clear();
  culledByLayer = culledByFrustum = 0;
}

namespace {

// Six planes taken from a clip matrix, with normals pointing inwards: a point p is inside a plane
// when dot(n, p) + w >= 0. The planes aren't normalized, since only the sign of that sum is used.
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
    // Near and far planes for a clip depth from -w to w, as OpenGL has it.
    planes[4] = r3 + r2;
    planes[5] = r3 - r2;
  }
  // Tests only the box corner furthest along each normal; if that one is behind the plane, the
  // whole box is. With n = (1, 0, 0) and w = 5, a box ending at x = -6 gives -1 and is rejected,
  // one ending at x = -4 gives 1 and stays. A box outside near a frustum corner can still pass,
  // which costs a draw but loses nothing.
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

void BatchDraws(const std::vector<DrawItem>& items, Batching how, DrawBatches& out) {
  out.order.clear();
  out.runs.clear();
  const uint32_t n = uint32_t(items.size());
  // Here `order` is simply 0, 1, 2 and so on, so an item's index is also its place in `order` and
  // can serve as a run's `first`.
  if (how == Batching::Each || how == Batching::Neighbours) {
    for (uint32_t i = 0; i < n; ++i) {
      out.order.push_back(i);
      const DrawItem& it = items[i];
      if (how == Batching::Neighbours && !out.runs.empty()) {
        const DrawItem& prev = items[i - 1];
        // Comparing with the previous item is enough, because everything in the open run already
        // equals it in these three fields.
        if (prev.mesh == it.mesh && prev.material == it.material && prev.receiveShadows == it.receiveShadows) {
          ++out.runs.back().count;
          continue;
        }
      }
      out.runs.push_back({i, 1});
    }
    return;
  }
  // Count each run's items, then place them: every run's items stay in the
  // order they were listed.
  out.runOf.clear();
  out.itemRun.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    const DrawItem& it = items[i];
    const DrawBatches::Key key = how == Batching::Depth
                                     ? DrawBatches::Key{it.mesh, nullptr, it.material && it.material->transparent}
                                     : DrawBatches::Key{it.mesh, it.material, it.receiveShadows};
    // A new key gets the next run number, so runs are numbered by their first item. For items A B
    // A, `itemRun` becomes 0 1 0 and the counts 2 and 1.
    auto [at, fresh] = out.runOf.try_emplace(key, uint32_t(out.runs.size()));
    if (fresh) out.runs.push_back({});
    ++out.runs[at->second].count;
    out.itemRun[i] = at->second;
  }
  uint32_t next = 0;
  // Turns counts into start positions, then zeroes each count so the next loop can use it as a
  // fill cursor. Counts 2 and 1 give `first` 0 and 2, and the order for A B A comes out as 0 2 1.
  for (DrawRun& r : out.runs) {
    r.first = next;
    next += r.count;
    r.count = 0;
  }
  out.order.resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    DrawRun& r = out.runs[out.itemRun[i]];
    out.order[r.first + r.count++] = i;
  }
}

// Clear must run first, as it returns last frame's passes to the spare list this build draws from.
// Quality is set before the camera loop, which reads its shadow mode.
void BuildFrameDrawList(FrameDrawList& out, int sw, int sh, const ui::DrawOptions& uiOpts) {
  out.Clear();
  out.screenWidth = sw;
  out.screenHeight = sh;
  out.quality = QualityForLevel(eng::Application::qualityLevel());
  FrameDrawList::Scratch& sc = out.scratch;

  auto& cams = sc.cameras;
  cams.clear();
  for (Camera* c : Camera::allCameras())
    if (c->isActiveAndEnabled()) cams.push_back(c);
  // Cameras drawing into textures go first, so screen cameras can show them.
  std::stable_sort(cams.begin(), cams.end(), [](Camera* a, Camera* b) {
    // Equal cameras keep their listed order, since the sort is stable.
    bool ta = a->targetTexture != nullptr, tb = b->targetTexture != nullptr;
    if (ta != tb) return ta;
    return a->depth < b->depth;
  });

  // Each renderer's matrix and bounds once for all cameras; both are kept by
  // the transform and the renderer while nothing moves.
  auto& live = sc.live;
  live.clear();
  for (MeshRenderer* r : MeshRenderer::All()) {
    // Renderers lacking a mesh or material stop here, so later code can dereference both without
    // checking.
    if (!r->isActiveAndEnabled() || !r->mesh || !r->material) continue;
    uint64_t version;
    const eng::Mat4& m = r->transform()->localToWorldMatrix(version);
    live.push_back({r, &m, &r->WorldBoundsFor(m, version), r->gameObject()->layer(),
                    r->material->queue() == RenderQueue::Transparent});
  }

  for (Camera* cam : cams) {
    // Takes a spare pass if there is one. The reference `pass` holds for this iteration, since
    // `passes` grows only at the top of the loop.
    if (sc.spare.empty()) sc.spare.emplace_back();
    out.passes.push_back(std::move(sc.spare.back()));
    sc.spare.pop_back();
    CameraPass& pass = out.passes.back();
    pass.camera = cam;
    eng::Vec2 px = cam->pixelSize(sw, sh);
    // At least one pixel each way, so the aspect ratio below never divides by zero.
    pass.width = std::max(1, int(px.x));
    pass.height = std::max(1, int(px.y));
    pass.toTexture = cam->targetTexture != nullptr;
    pass.view = cam->viewMatrix();
    pass.projection = cam->projectionMatrix(float(pass.width) / float(pass.height));
    pass.eye = cam->transform()->position();
    // Only screen passes with shadows need casters.
    const bool wantCasters = !pass.toTexture && out.quality.shadows != ShadowMode::Blob;
    Frustum fr(pass.projection * pass.view);
    auto item = [&](const FrameDrawList::Scratch::Live& c, float distance) {
      DrawItem it;
      it.mesh = c.renderer->mesh.get();
      it.material = c.renderer->material.get();
      it.model = *c.model;
      it.distance = distance;
      it.castShadows = c.renderer->castShadows;
      it.receiveShadows = c.renderer->receiveShadows;
      it.layer = c.layer;
      return it;
    };
    sc.opaque.clear();
    sc.transparent.clear();
    for (uint32_t i = 0; i < uint32_t(live.size()); ++i) {
      const FrameDrawList::Scratch::Live& c = live[i];
      if (!cam->Sees(c.layer)) {
        // Both counters add up over cameras, so a renderer hidden from two cameras counts twice.
        ++out.culledByLayer;
        continue;
      }
      const bool caster = wantCasters && c.renderer->castShadows;
      const bool inView = fr.Intersects(*c.bounds);
      if (!inView) ++out.culledByFrustum;
      // A caster outside the view is kept for the shadow map, since its shadow may still fall into
      // view. It counts as frustum culled all the same.
      if (!inView && !caster) continue;
      const float distance = glm::length(c.bounds->center() - pass.eye);
      if (caster) pass.shadowCasters.push_back(item(c, distance));
      if (inView) {
        // Opaque front to back (a software rasterizer pays for overdraw more
        // than for state changes), transparent back to front.
        const uint32_t bits = std::bit_cast<uint32_t>(std::max(distance, 0.f));
        // Inverting the bits turns the ascending sort into far to near: 2.0 is 0x40000000 and 1.0
        // is 0x3F800000, inverted 0xBFFFFFFF and 0xC07FFFFF, so 2.0 comes first. Equal distances
        // fall back to the index, which keeps the order repeatable.
        if (c.transparent) sc.transparent.push_back(uint64_t(~bits) << 32 | i);
        else sc.opaque.push_back(uint64_t(bits) << 32 | i);
      }
    }
    // Small keys are sorted, and each item is made once, in its place.
    std::sort(sc.opaque.begin(), sc.opaque.end());
    std::sort(sc.transparent.begin(), sc.transparent.end());
    // The low half of a key is the index into `live`, the high half the distance bits.
    for (uint64_t k : sc.opaque) pass.opaque.push_back(item(live[uint32_t(k)], std::bit_cast<float>(uint32_t(k >> 32))));
    for (uint64_t k : sc.transparent)
      pass.transparent.push_back(item(live[uint32_t(k)], std::bit_cast<float>(~uint32_t(k >> 32))));
  }

  ui::BuildLayout(sc.layout);
  ui::BuildDrawList(sc.layout, out.ui, uiOpts);
}

}  // namespace render
