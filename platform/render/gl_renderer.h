// The OpenGL 3.3 core renderer: walks a frame draw list into the window.
// Shaders use only what OpenGL ES 3.0 also accepts.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/render/draw_list.h"

namespace render {

class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  // Compiles the shaders; false (with the reason) when the context can't.
  bool Init(std::string& error);
  // Draws the list into the default framebuffer of the given size.
  void DrawFrame(const FrameDrawList& list, int width, int height);
  bool ReadPixels(std::vector<uint8_t>& rgba, int& w, int& h);
  std::string info() const;
  int lastDrawCalls() const { return drawCalls_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> m_;
  int drawCalls_ = 0;
};

// The GLSL header for this context: "#version 330 core" on desktop,
// "#version 300 es" with default precisions on a phone.
std::string ShaderHeader(bool es);

}  // namespace render
