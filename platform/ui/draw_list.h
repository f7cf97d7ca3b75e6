// The UI as triangles in screen pixels, batched by texture, ready for a
// renderer; built from the layout.
#pragma once
#include <memory>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace ui {

struct DrawBatch {
  std::shared_ptr<media::Texture> texture;  // null: plain colour
  uint32_t first = 0, count = 0;            // vertices
  bool isText = false;                      // alpha-only glyph texture
};

struct DrawList {
  std::vector<UIVertex> vertices;  // screen pixels, origin bottom-left
  std::vector<DrawBatch> batches;
  void Clear() {
    vertices.clear();
    batches.clear();
  }
  // One element's geometry while the list is built; its room is kept.
  Mesh2D scratch;
};

struct DrawOptions {
  // Rasterize text with the font (needs SDL2_ttf); headless runs may skip it
  // and get a plain quad over each line instead.
  bool rasterizeText = true;
};

void BuildDrawList(const Layout& layout, DrawList& out, const DrawOptions& opts = {});

}  // namespace ui
