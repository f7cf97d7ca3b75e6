/*
 * Builds the draw list a window's renderer would draw, answers due screenshots with a warning and
 * expires debug lines, keeping the latest instance in a global for HeadlessDrawList.
 */
#include "platform/render/null_renderer.h"

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/render/render_settings.h"
#include "platform/render/screenshot.h"
#include "platform/ui/screen.h"

namespace render {

namespace {
NullRenderer* g_installed = nullptr;
}  // namespace

NullRenderer::NullRenderer() {
  order = 1000;
  g_installed = this;
}

NullRenderer::~NullRenderer() {
  // Destroying an older instance must not unhook a newer one.
  if (g_installed == this) g_installed = nullptr;
}

void NullRenderer::Render() {
  ui::DrawOptions o;
  o.rasterizeText = false;
  BuildFrameDrawList(list_, ui::Screen::width(), ui::Screen::height(), o);
  if (ScreenshotDue()) {
    eng::Log::Warning("Screenshot: no window in a headless run; " + ScreenshotPath() + " not written");
    // Clears the request, or the warning would repeat on each later frame.
    ScreenshotDone();
  }
  Debug::Expire(eng::Time::unscaledTime());
}

NullRenderer* InstallNullRenderer(eng::Engine& engine) { return engine.Own<NullRenderer>(); }

const FrameDrawList* HeadlessDrawList() { return g_installed ? &g_installed->lastDrawList() : nullptr; }

}  // namespace render
