// The simulated back end shared by the three ad-network plugins: the fill
// policy, one random source per network, the callback queue stepped on the
// main thread each frame, what is on screen, and the viewer who watches,
// clicks, finishes or skips what is shown.
//
// Nothing a plugin call requests is answered inside that call: every outcome
// is queued and delivered by SimulationSystem at the start of a later frame,
// timed in real time (eng::Time::realtimeSinceStartup), so frozen game time
// does not hold ads back.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/ledger.h"
#include "platform/ads/policy.h"
#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/media/texture.h"

namespace eng {
class GameObject;
}

namespace ads {

// Where a banner sits on the screen.
enum class Anchor { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

// How a full-screen ad ended.
enum class CloseReason { Closed, Finished, Skipped, Failed, ActivityDestroyed };
const char* CloseReasonName(CloseReason r);  // "closed", "finished", ...

// Something the overlay draws. Banners are laid out in density-independent
// units (dp) from the top-left corner of the screen; native-ad areas follow a
// scene object (or a fixed rectangle in screen pixels, origin bottom-left).
struct ScreenItem {
  enum class Kind { Banner, FullScreen, NativeArea, AdChoices };
  uint64_t id = 0;
  Kind kind = Kind::Banner;
  Network network = Network::AdMob;
  Format format = Format::Banner;
  std::string unitId;
  std::string placement;
  // Banner.
  eng::Vec2 sizeDp{320, 50};
  bool fullWidth = false;  // width follows the screen (smart banners)
  Anchor anchor = Anchor::Bottom;
  std::optional<eng::Vec2> positionDp;  // top-left corner in dp, instead of the anchor
  // Native ad areas ("media", "call_to_action", "icon") and the AdChoices mark.
  std::string areaName;
  eng::Ref<eng::GameObject> area;
  std::optional<media::Rect> screenRect;
  std::shared_ptr<media::Texture2D> image;
  std::string text;  // the call-to-action text, the AdChoices text
  // Full screen.
  bool video = false;
  bool skippable = true;
  bool finished = false;
  bool manual = false;  // the person in front of the window closes it
  double openedAt = 0;
  double videoSeconds = 0;
  uint64_t order = 0;  // later items draw above earlier ones
  // The ledger context the item was put on screen under; its clicks are
  // recorded under it.
  LedgerContext context;
};

// Label every drawn ad carries: "Test ad", the network and the unit id.
std::string TestAdLabel(const ScreenItem& item);

// Frame hooks of the simulation: delivers due callbacks before the frame's
// Update, writes the ledger after it. Installed once per engine; removing it
// (the engine going away) ends the run's ad state.
class SimulationSystem : public eng::System {
 public:
  SimulationSystem();
  ~SimulationSystem() override;
  void PreFrame() override;
  void PostFrame() override;
};

// A full-screen ad (interstitial or video) handed to the viewer.
struct FullScreenRequest {
  Network network = Network::AdMob;
  Format format = Format::Interstitial;
  std::string unitId;
  std::string placement;
  bool video = false;
  bool skippable = true;
  bool rewarded = false;  // a finished video earns a reward (ledger "reward")
  bool mayFailToShow = false;  // the viewer policy's show_fail chance applies
  // Each is called on a later frame than the show, on the main thread.
  std::function<void()> opened;    // on screen (impression)
  std::function<void()> clicked;   // the viewer clicked the ad
  std::function<void()> finished;  // a video played to its end
  std::function<void(CloseReason)> closed;
  // Instead of all of the above when the show is refused (another
  // full-screen ad is on screen): the reason, on a later frame.
  std::function<void(const std::string& reason)> failedToShow;
};

class Simulation {
 public:
  // Reads the fill policy file (a broken or missing file logs a line and the
  // built-in lively policy is used) and seeds the per-network random sources.
  // Headless, the viewer policy closes, finishes and skips shown ads; in the
  // window a person does, unless the policy sets "viewer_in_window": "policy".
  static void Configure(const std::string& policyPath, uint64_t seed, bool headless);
  // Same from a policy document held in memory; false (policy unchanged)
  // when the text is not a valid policy.
  static bool ConfigureFromText(const std::string& json, uint64_t seed, bool headless,
                                std::string* error = nullptr);
  static const FillPolicy& policy();
  static uint64_t seed();
  static bool headless();
  // Whether the viewer policy acts on shown ads (always headless).
  static bool viewerActs();
  // Default policy file: assets/ads/fill_policy.json of the running assets.
  static std::string DefaultPolicyPath();

  // Adds the frame hooks to the engine (done on first use when needed).
  static void Install(eng::Engine& engine);
  static bool installed();
  // Installs on the running engine unless done; every plugin entry point
  // calls it, so a run's ad state always ends with its engine.
  static void Attach();
  // Forgets every pending callback, every shown ad and the shared objects'
  // state and handlers (the end of a run). The policy and seed stay.
  static void ResetState();
  // Subscribes to Reset (plugins with process-wide objects clear them).
  static void OnReset(std::function<void()> fn);

  // --- Plugin side -------------------------------------------------------
  // Runs fn on the first frame after this one whose real time has reached
  // now + delay, unless `alive` has expired by then, under the ledger
  // context of this call.
  static void Post(double delaySeconds, std::function<void()> fn, std::weak_ptr<const void> alive = {});
  // Outcome of one load request, drawn from the network's random source.
  struct LoadOutcome {
    bool fill = false;
    double latency = 0;
    std::string error;
  };
  static LoadOutcome DecideLoad(Network n, Format f, const std::string& unitId);
  static std::mt19937_64& Random(Network n);
  static double Draw(Network n, const Range& r);
  static bool Chance(Network n, double p);

  // Puts a full-screen ad in front of the game; returns its screen item id.
  // Only one full-screen ad can be in front at a time, whatever its network:
  // while one is shown (or about to be, later this frame) the show is
  // refused, as the real SDKs refuse it. A refusal returns 0, writes a
  // "show_fail" line with the reason to the ledger and calls
  // req.failedToShow on a later frame.
  static uint64_t PresentFullScreen(FullScreenRequest req);
  // A full-screen ad is on screen or about to open.
  static bool FullScreenBusy();

  // Screen items kept by the plugins.
  static uint64_t AddItem(ScreenItem item);
  static void UpdateItem(const ScreenItem& item);  // by id
  static void RemoveItem(uint64_t id);
  static const ScreenItem* FindItem(uint64_t id);
  static std::vector<ScreenItem> OnScreen();  // drawing order
  // What a click on the item does (called on a later frame).
  static void SetItemClick(uint64_t id, std::function<void()> fn);
  // Puts a plugin's item on screen: while `id` is 0 the item is added, `id`
  // takes its new id and a click on it calls onClick; after that the item
  // under `id` is updated in place.
  static void PlaceItem(uint64_t& id, ScreenItem item, std::function<void()> onClick);
  // A banner has just made its impression: the viewer policy may click it
  // (headless, or when the policy acts in the window).
  static void ViewerMayClick(Network n, uint64_t itemId);

  // --- Viewer side (the overlay's controls, tests) ------------------------
  // Clicks the item (the ad's own click), on the next frame.
  static bool ClickItem(uint64_t id);
  // Clicks whatever ad is topmost at a point in screen pixels (origin bottom-left).
  static bool ClickAt(eng::Vec2 screenPixels);
  // Close control of the topmost full-screen ad: a video that has not
  // finished counts as skipped.
  static bool CloseFullScreen();
  // Skip control of the topmost full-screen video.
  static bool SkipFullScreen();
  // The phone's back button: closes the topmost interstitial or finished
  // video, skips a skippable video; an unskippable one plays on. True while
  // a full-screen ad is in front or about to open, so the game under it
  // never hears the key.
  static bool BackPressed();
  static bool FullScreenShowing();

  // --- Layout --------------------------------------------------------------
  // Screen size in pixels: the UI toolkit's screen unless a provider is set.
  static eng::Vec2 ScreenPixels();
  static void SetScreenSizeProvider(std::function<eng::Vec2()> fn);
  // Pixels per dp: the short side of the screen is 360 dp, as on a phone.
  static float Density();
  // Screen rectangle (pixels, origin bottom-left) of a scene object: its
  // UI rectangle unless a resolver is set.
  static std::optional<media::Rect> ScreenRectOf(eng::GameObject* go);
  static void SetRectResolver(std::function<std::optional<media::Rect>(eng::GameObject*)> fn);
  // Where an item is drawn, in screen pixels (origin bottom-left).
  static std::optional<media::Rect> ItemScreenRect(const ScreenItem& item);
  // Height in screen pixels of the strip along the bottom edge that a bottom
  // banner may take on this screen: the taller of a smart banner and a
  // standard 50 dp one. Screens keep their controls out of it.
  static float BannerStripHeight();
};

}  // namespace ads
