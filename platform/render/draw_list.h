// The frame as the renderer submits it: per camera, the visible renderers
// after layer culling and frustum culling, opaque ones front to back and
// transparent ones back to front, plus the UI. Built headless too (tests
// and benchmarks read it), so the windowed renderer only walks it.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/components.h"
#include "platform/render/quality.h"
#include "platform/ui/draw_list.h"

namespace render {

struct DrawItem {
  const Mesh* mesh = nullptr;
  const Material* material = nullptr;
  eng::Mat4 model{1};
  float distance = 0;  // from the camera
  bool castShadows = true;
  bool receiveShadows = true;
  int layer = 0;
};

struct CameraPass {
  Camera* camera = nullptr;
  eng::Mat4 view{1}, projection{1};
  eng::Vec3 eye{0};
  int width = 0, height = 0;  // target pixels (before the resolution scale for the screen)
  bool toTexture = false;
  std::vector<DrawItem> opaque;
  std::vector<DrawItem> transparent;
  std::vector<DrawItem> shadowCasters;  // every caster near the view, for the shadow map
};

struct FrameDrawList {
  std::vector<CameraPass> passes;  // texture passes first, then screen passes by depth
  ui::DrawList ui;
  QualitySettings quality;
  int screenWidth = 0, screenHeight = 0;
  // Counters of the last build.
  int culledByLayer = 0, culledByFrustum = 0;
  int drawCalls() const;
  // Empties the list; its buffers stay for the next build.
  void Clear();

  // Kept between builds so a frame allocates nothing once the scene is steady.
  struct Scratch {
    struct Live {
      MeshRenderer* renderer;
      const eng::Mat4* model;
      const Bounds* bounds;
      int layer;
      bool transparent;
    };
    // A renderer's distance (its bits, which order like the distance for
    // positive values) above its index in `live`: sorting plain integers.
    using Key = uint64_t;
    std::vector<Camera*> cameras;
    std::vector<Live> live;
    std::vector<Key> opaque, transparent;  // one pass's visible renderers, sorted before items are made
    std::vector<CameraPass> spare;  // emptied passes, their vectors' room kept
    ui::Layout layout;
  } scratch;
};

// Fills the frame's draw list from the enabled cameras, renderers and canvases.
void BuildFrameDrawList(FrameDrawList& out, int screenW, int screenH, const ui::DrawOptions& uiOpts = {});

}  // namespace render
