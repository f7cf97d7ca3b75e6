// Drawn UI elements: images (with sprites and filled kinds), raw textures and
// text. Each builds its quads in element space; the draw list turns them into
// screen-space triangles.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/media/texture.h"
#include "platform/ui/rect_transform.h"

namespace ui {

using eng::Color;

struct UIVertex {
  Vec2 pos;  // element space until the draw list maps it to screen pixels
  Vec2 uv;
  Color color;
};

// Triangles (three vertices each) with one texture.
struct Mesh2D {
  std::vector<UIVertex> vertices;
  std::shared_ptr<media::Texture> texture;  // null: plain colour
  void AddQuad(Vec2 p0, Vec2 p1, Vec2 uv0, Vec2 uv1, Color c);  // axis-aligned
  void AddTriangle(const UIVertex& a, const UIVertex& b, const UIVertex& c);
};

class Graphic : public eng::Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
  RectTransform* rectTransform() const;
  // Element-space geometry for the element's current rectangle.
  void Build(Mesh2D& out) const;
  // The same for the rectangle the caller already has (the layout's).
  virtual void BuildIn(Mesh2D& out, const Rect& rect) const;
  // Tint set by a selectable's transition (multiplies color).
  Color tint = Color::White();
  // False when nothing would be drawn (zero alpha, empty text).
  virtual bool visible() const { return color.a * tint.a > 0.f; }
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
// Horizontal: Left, Right. Vertical: Bottom, Top. Radial: Bottom, Right, Top, Left.
enum class FillOrigin { Left = 0, Right = 1, Bottom = 0, Top = 1, RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3 };

class Image : public Graphic {
 public:
  std::shared_ptr<media::Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  void setFillAmount(float v);  // clamped to 0..1

  void BuildIn(Mesh2D& out, const Rect& rect) const override;
  // The native size of the sprite in pixels.
  void SetNativeSize();

 private:
  float fillAmount_ = 1.f;
};

class RawImage : public Graphic {
 public:
  std::shared_ptr<media::Texture> texture;
  Rect uvRect{0, 0, 1, 1};
  void BuildIn(Mesh2D& out, const Rect& rect) const override;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };

class Text : public Graphic {
 public:
  std::string text;
  int fontSize = 14;  // reference units
  FontStyle fontStyle = FontStyle::Normal;
  TextAnchor alignment = TextAnchor::UpperLeft;
  HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
  VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
  float lineSpacing = 1.f;
  // Font family looked up through fontconfig; empty = "DejaVu Sans".
  std::string font;

  bool visible() const override { return !text.empty() && Graphic::visible(); }
  void BuildIn(Mesh2D& out, const Rect& rect) const override;
  // Geometry at a screen scale (pixels per unit); with rasterize the glyphs
  // are drawn into a cached texture, else each line is a plain block.
  void BuildText(Mesh2D& out, float pixelScale, bool rasterize) const;
  void BuildText(Mesh2D& out, float pixelScale, bool rasterize, const Rect& rect) const;
  // Lines after wrapping at the element's width (measured with the font, or
  // estimated when no font can be opened).
  std::vector<std::string> WrappedLines() const;
  Vec2 preferredSize() const;

  // A label: a text added to `go` that lets clicks pass through to what lies under it.
  static Text* AddLabel(eng::GameObject* go, const std::string& text, int size,
                        TextAnchor align = TextAnchor::MiddleCenter, Color color = Color::White(),
                        FontStyle style = FontStyle::Normal);

  // Rendered text for the current screen scale, rebuilt when anything changes.
  mutable std::shared_ptr<media::Texture2D> cache;
  mutable std::string cacheKey;

 private:
  // The text as last wrapped and measured, with what that depended on;
  // made again only when one of those changes.
  struct Shaped {
    std::string text, font;
    int px = 0;
    FontStyle style = FontStyle::Normal;
    float maxWidth = 0, maxHeight = 0, lineSpacing = 0;
    bool truncate = false;
    bool valid = false;
    bool hasFont = false;
    std::vector<std::string> lines;
    std::vector<float> widths;
    float texWidth = 0, lineHeight = 0;
    int textureAlign = -1;  // the alignment `cache` was rendered for; -1: not rendered
  };
  mutable Shaped shaped_;
};

}  // namespace ui
