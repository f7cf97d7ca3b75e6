// The demonstration screen's scene: the SDK's buttons in a grid under the
// text they fill in.
#include "app/ads_demo_scene.h"

#include <functional>

#include "adsdk/AdsStart.h"
#include "mediation/AdsManagerMainMenu.h"
#include "menu/MenuWidgets.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/render/components.h"

namespace app {

namespace {

namespace w = menu::widgets;
namespace pal = menu::widgets::palette;

// Hides the AdMob banner through the mediation layer, when it is running.
class MediationBanner : public AdsStartBanner {
 public:
  // The instance is looked up on each call, so the object can be created before the mediation
  // layer exists; without one the call does nothing.
  void hidebanner() override {
    if (AdsManagerMainMenu* a = AdsManagerMainMenu::instance.get()) a->hidebanner();
  }
};

void Build() {
  eng::BuildScope scope;
  eng::GameObject* cam = eng::GameObject::Create("Main Camera");
  cam->setTag("MainCamera");
  auto* c = cam->AddComponent<render::Camera>();
  c->clearFlags = render::CameraClearFlags::SolidColor;
  c->backgroundColor = eng::Color(0.05f, 0.06f, 0.09f, 1);
  // Every layer bit except the UI layer's, which keeps UI objects out of this camera's view.
  c->cullingMask = ~(1u << w::kUiLayer);

  ui::Canvas* canvasC = w::MakeCanvas("AdsDemoCanvas");
  eng::GameObject* canvas = canvasC->gameObject();
  w::Label("Title", canvas, {0.5f, 1}, {1000, 60}, {0, -50}, "AD SDK DEMO", 40, ui::TextAnchor::MiddleCenter,
           pal::kAccent, ui::FontStyle::Bold);
  ui::Text* text = w::Label("MainText", canvas, {0.5f, 1}, {1160, 90}, {0, -130}, "", 26,
                            ui::TextAnchor::MiddleCenter, pal::kText);
  // The component gets its text and banner here, before any button that calls into it is made.
  auto* start = canvas->AddComponent<AdsStart>();
  start->maintext.reset(text);
  start->banner = std::make_shared<MediationBanner>();
  eng::Ref<AdsStart> S(start);

  // Table order sets the grid position, row by row. The names become object names, and the paths
  // in ads_demo_paths spell out the first six, so a rename must be made in both places.
  struct Entry {
    const char* name;
    const char* label;
    void (AdsStart::*fn)();
  } entries[] = {
      {"ShowMovie", "SHOW MOVIE", &AdsStart::showmovie},
      {"LevelLoad", "NEXT SCENE", &AdsStart::levelload},
      {"PrintPackages", "PACKAGES", &AdsStart::printpackages},
      {"BundleId", "BUNDLE ID", &AdsStart::get_bundleindetifier},
      {"DomainName", "DEVELOPER", &AdsStart::get_domainname},
      {"SiteUrl", "SITE URL", &AdsStart::get_siteurl},
      {"ShowBanner", "SHOW BANNER", &AdsStart::showbanner},
      {"HideBanner", "HIDE BANNER", &AdsStart::hidebanner},
      {"Interstitial", "INTERSTITIAL", &AdsStart::show_interestial},
      {"GpEnd", "LEVEL END AD", &AdsStart::get_gpend},
      {"Exit", "EXIT AD", &AdsStart::get_exit},
      {"RewardVideo", "REWARD VIDEO", &AdsStart::get_rewardvideo},
  };
  // Three rows of four, centred and clear of the bottom banner strip.
  eng::GameObject* grid = w::Element("Buttons", canvas, {0.5f, 0.5f}, {1120, 330}, {0, -20});
  // The count must match the table, and the row formula below is centred for exactly three rows.
  for (int i = 0; i < 12; ++i) {
    const Entry& e = entries[i];
    // Integer division picks the row before the conversion to float. Entry 0 lands at (-412.5,
    // 110), entry 5 at (-137.5, 0) and entry 11 at (412.5, -110); with 250 x 84 buttons that spans
    // 1075 x 304, inside the 1120 x 330 grid.
    float x = (float(i % 4) - 1.5f) * 275.f, y = (1.f - float(i / 4)) * 110.f;
    // Copied out because the click handler outlives the local table.
    auto fn = e.fn;
    w::MakeButton(e.name, grid, {0.5f, 0.5f}, {250, 84}, {x, y}, e.label, i < 6 ? pal::kBlue : pal::kGrey, 24,
                  [S, fn] {
                    // The reference is resolved at click time, so a click after the component is
                    // gone does nothing.
                    if (AdsStart* a = S.get()) (a->*fn)();
                  });
  }
}

}  // namespace

// Only stores the builder under the index and name; the objects are created when the scene manager
// runs the callback.
void RegisterAdsDemoScene(int buildIndex) {
  eng::SceneManager::Register(buildIndex, kAdsDemoScene, [](eng::Scene&) { Build(); });
}

}  // namespace app
