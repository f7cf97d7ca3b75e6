// Turns the layout into screen-space triangles, merging neighbours that share
// a texture into one batch.
#include "platform/ui/draw_list.h"

#include <cmath>

namespace ui {

void BuildDrawList(const Layout& layout, DrawList& out, const DrawOptions& opts) {
  out.Clear();
  Mesh2D& mesh = out.scratch;
  for (const LaidOutElement& e : layout.elements) {
    Graphic* g = e.graphic;
    if (!g || !g->isActiveAndEnabled() || !g->visible() || e.group.alpha <= 0.f) continue;
    mesh.vertices.clear();
    mesh.texture.reset();
    bool isText = false;
    // The layout's rectangle is the element's own (no second walk up the
    // hierarchy); a graphic without a rect transform has an empty one.
    const Rect rect = e.rt ? e.rect : Rect{0, 0, 0, 0};
    if (Text* t = e.text) {
      float scale = std::sqrt(std::fabs(glm::determinant(glm::mat2(e.toScreen))));
      t->BuildText(mesh, scale, opts.rasterizeText, rect);
      isText = opts.rasterizeText && mesh.texture != nullptr;
    } else {
      g->BuildIn(mesh, rect);
    }
    if (mesh.vertices.empty()) continue;
    uint32_t first = uint32_t(out.vertices.size());
    for (UIVertex v : mesh.vertices) {
      v.pos = Apply(e.toScreen, v.pos);
      v.color.a *= e.group.alpha;
      out.vertices.push_back(v);
    }
    uint32_t count = uint32_t(mesh.vertices.size());
    if (!out.batches.empty() && out.batches.back().texture == mesh.texture && out.batches.back().isText == isText &&
        out.batches.back().first + out.batches.back().count == first) {
      out.batches.back().count += count;
    } else {
      out.batches.push_back({mesh.texture, first, count, isText});
    }
  }
  mesh.texture.reset();  // the scratch keeps no texture alive
}

}  // namespace ui
