// The frame as the renderer submits it: per camera, the visible renderers
// after layer culling and frustum culling, opaque ones front to back and
// transparent ones back to front, plus the UI. Built headless too (tests
// and benchmarks read it), so the windowed renderer only walks it.
#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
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

// Items one instanced draw can cover. `order` lists item indices with each
// run's items together; a run is `count` entries of it from `first`.
struct DrawRun {
  uint32_t first = 0, count = 0;
};
enum class Batching {
  Each,        // every item its own draw
  Repeats,     // opaque: items of one mesh, material and shadow receipt join
               // wherever they stand; runs come in the order of their first item
  Neighbours,  // blended: only items side by side join, so the order stays
  Depth,       // shadow map: items of one mesh join whatever their material
               // (blended ones apart, which cast no shadow)
};
struct DrawBatches {
  std::vector<uint32_t> order;
  std::vector<DrawRun> runs;

  // Kept between builds.
  struct Key {
    const void* mesh;
    const void* material;
    bool flag;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const {
      size_t h = std::hash<const void*>()(k.mesh);
      h ^= std::hash<const void*>()(k.material) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
      return h ^ size_t(k.flag);
    }
  };
  std::unordered_map<Key, uint32_t, KeyHash> runOf;
  std::vector<uint32_t> itemRun;
};
void BatchDraws(const std::vector<DrawItem>& items, Batching how, DrawBatches& out);

// Fills the frame's draw list from the enabled cameras, renderers and canvases.
void BuildFrameDrawList(FrameDrawList& out, int screenW, int screenH, const ui::DrawOptions& uiOpts = {});

}  // namespace render
