// Draws the simulated ads over the game: a UI canvas above every other one,
// on an object that survives scene loads, mirroring the simulation's screen
// items each frame. Banners sit at their sizes and anchors, full-screen ads
// cover the screen with a close control (videos: a countdown and a skip
// control) placed clear of the game's buttons, native ads fill the game's media and icon areas. Every ad is
// labelled "Test ad" with its network and unit id.
#pragma once
#include <cstdint>
#include <map>

#include "platform/ads/simulation.h"
#include "platform/engine/component.h"

namespace ui {
class Canvas;
class Text;
}  // namespace ui

namespace ads {

class AdOverlay : public eng::Component {
 public:
  static constexpr int kSortingOrder = 32000;
  static constexpr const char* kObjectName = "AdsOverlay";

  // The overlay of the running engine, made on first use. The simulation
  // makes it by itself in the window when there is something to show.
  static AdOverlay* Ensure();
  static AdOverlay* instance();

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Brings the drawn elements in line with the screen items now (also done
  // every LateUpdate).
  void Sync();
  // The object drawn for a screen item (null when none); its children are
  // named "Label", "Close", "Skip", "Countdown".
  eng::GameObject* ElementFor(uint64_t itemId) const;
  ui::Canvas* canvas() const { return canvas_; }

 private:
  struct Element {
    eng::Ref<eng::GameObject> go;
    ScreenItem::Kind kind = ScreenItem::Kind::Banner;
    eng::Ref<eng::GameObject> close, skip;
    ui::Text* countdown = nullptr;
    // A banner's label, sized to fit its banner (they range from 32 to 90 dp).
    ui::Text* label = nullptr;
    eng::Vec2 fittedTo{0, 0};
    eng::Vec2 controlsFor{0, 0};  // screen size the close / skip spot was chosen for
  };
  Element Build(const ScreenItem& item);
  void Refresh(Element& e, const ScreenItem& item);
  // Puts a full-screen ad's close and skip controls where no game button
  // lies under them (or near them), so that a tap that closes the ad and a
  // quick second one never reach a game button that opens another ad.
  void PlaceControls(Element& e);
  ui::Canvas* canvas_ = nullptr;
  std::map<uint64_t, Element> elements_;
};

}  // namespace ads
