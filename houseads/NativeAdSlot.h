// Where a native ad sits on its screen and how its parts are laid out: in
// the free band beside the screen's own content (a panel's card, the splash
// title), on a side chosen per orientation, clear of the bottom banner strip
// and of a floor object, and with the parts (icon, title, social context,
// media, body, call to action, sponsored label, AdChoices mark, the house
// GIF) arranged for the band's shape: a column when it is tall, two columns
// when it is wide. Runs again whenever the screen's size changes.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/media/texture.h"

class NativeAdTest;

namespace houseads {

class NativeAdSlot : public eng::Component {
 public:
  enum class Side { Left, Right, Above, Below };

  // The screen's own content the ad stays clear of (the bounds of all of them).
  std::vector<eng::Ref<eng::GameObject>> avoid;
  // The ad stays above this object (the splash's loading words).
  eng::Ref<eng::GameObject> floor;
  Side landscape = Side::Left;
  Side portrait = Side::Below;
  // Largest size per orientation, in the canvas's reference units; the band
  // may be smaller.
  eng::Vec2 landscapeMax{320, 460};
  eng::Vec2 portraitMax{620, 360};
  float margin = 24;  // from the screen's edges, reference units
  float gap = 16;     // from the content avoided and the banner strip

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;

  // Places the presenter and its parts for the current screen.
  void Apply();
  // The rectangle chosen (screen pixels, origin bottom-left) at the last Apply.
  const media::Rect& placed() const { return placed_; }
  bool tall() const { return tall_; }

  // Height in pixels of the bottom strip the banners take at a screen size.
  static float BannerStripPixels(eng::Vec2 screen);
  // The band on `side` of `content` inside `free` (pixels), at most `maxSize`
  // pixels, centred across the band and pushed towards the content along it.
  static std::optional<media::Rect> Band(const media::Rect& free, const std::optional<media::Rect>& content, Side side,
                                         float gap, eng::Vec2 maxSize);

 private:
  void LayoutParts(float w, float h);
  // Shrinks the texts the ad has filled in until they fit their parts.
  void FitTexts();
  NativeAdTest* presenter_ = nullptr;
  struct Fitted {
    std::string text;
    int size = 0;  // the size the layout chose
  };
  Fitted title_, social_, body_;
  float minTextPx_ = 11;  // smallest text, in the canvas's units
  eng::Vec2 appliedFor_{-1, -1};
  media::Rect placed_{};
  bool tall_ = true;
};

}  // namespace houseads
