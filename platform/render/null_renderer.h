// The renderer of runs without a window (tests, scripts, CI): it builds each
// frame's draw list as the GL renderer would, screen size from ui::Screen,
// and draws nothing; a screenshot request is answered with a log line.
#pragma once
#include "platform/engine/engine.h"
#include "platform/render/draw_list.h"

namespace render {

class NullRenderer : public eng::System {
 public:
  NullRenderer();
  ~NullRenderer() override;
  void Render() override;
  const FrameDrawList& lastDrawList() const { return list_; }

 private:
  FrameDrawList list_;
};

NullRenderer* InstallNullRenderer(eng::Engine& engine);

// The installed null renderer's last draw list (null when there is none).
const FrameDrawList* HeadlessDrawList();

}  // namespace render
