// Canvases: roots of UI trees, laid out against the screen with a reference
// resolution, drawn in sorting order; and canvas groups that fade, disable or
// let input through a subtree; and the aspect-ratio fitter.
#pragma once
#include <functional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/ui/rect_transform.h"

namespace ui {

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

class Canvas : public eng::Component {
 public:
  ScaleMode scaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;  // 0 = match width, 1 = match height
  float constantScaleFactor = 1.f;  // ConstantPixelSize
  int sortingOrder = 0;
  // A nested canvas with overrideSorting draws in its own sorting order.
  bool overrideSorting = false;
  // Keeps the strip along the bottom edge that the bottom banner may take
  // clear: elements anchored to the screen's bottom edge (directly, or
  // through panels stretched over the whole height) are raised above it.
  // The game's screens turn it on; the ads' own canvas leaves it off.
  bool keepBottomStripClear = false;
  float bottomStripMargin = 8.f;  // reference units between the strip and the controls

  // The strip's height in screen pixels, asked at every layout (the ad
  // layer answers; nothing set means no strip).
  static void SetBottomStrip(std::function<float()> pixels);
  static float BottomStripPixels();
  // How far this canvas raises its bottom-anchored elements, in reference units.
  float bottomRaise() const;

  // Screen pixels per reference unit at the current screen size.
  float scaleFactor() const;
  static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match);
  // Size of the canvas's rectangle in reference units.
  Vec2 size() const;
  bool isRootCanvas() const;

  void OnEnable() override;
  void OnDisable() override;
  ~Canvas() override;

  // Enabled root canvases and nested ones that sort themselves, in sorting
  // order (ties: enabling order).
  static std::vector<Canvas*> RootCanvases();
  uint64_t enableSerial = 0;
};

class CanvasGroup : public eng::Component {
 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
};

class AspectRatioFitter : public eng::Component {
 public:
  enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
  AspectMode aspectMode = AspectMode::None;
  float aspectRatio = 1.f;  // width / height
  // Adjusts the rect transform for the parent's rectangle.
  void Apply(const Rect& parentRect);
};

// Combined canvas-group state at an element.
struct GroupState {
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
};
GroupState GroupStateOf(const eng::GameObject* go);

}  // namespace ui
