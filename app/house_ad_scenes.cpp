// Layouts of the house-ad scenes on 1280 x 720 canvases, above the game's
// own canvases and below the simulated networks' ads and the native dialog.
#include "app/house_ad_scenes.h"

#include "houseads/FuLLInster_ImageSaver.h"
#include "houseads/FullInster_ImageController.h"
#include "houseads/GifDisplay.h"
#include "houseads/MUni_Gif.h"
#include "houseads/MiniADdIcon_script.h"
#include "houseads/MyGifHandler.h"
#include "menu/MenuWidgets.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/ui/ui.h"

namespace app {

namespace {

namespace w = menu::widgets;
namespace pal = menu::widgets::palette;
using eng::Color;
using eng::GameObject;
using eng::Vec2;

constexpr int kHouseAdSorting = 31000;

// A round close control with an X, at least 48 points across.
ui::Button* CloseButton(GameObject* parent, Vec2 anchor, Vec2 pos, std::function<void()> fn) {
  ui::Button* b = w::MakeButton("CloseButton", parent, anchor, {56, 56}, pos, "X", Color(0.1f, 0.11f, 0.14f, 0.92f), 28,
                                std::move(fn));
  return b;
}

// The back key closes the house ad as its X does; the rest of the game
// under it does not hear the key.
void BackCloses(GameObject* canvas, ui::Button* close) {
  auto* back = canvas->AddComponent<ui::BackAction>();
  back->button.reset(close);
  back->layer = eng::back_layer::kHouseAd;
}

}  // namespace

MUni_Gif* MakeGifDisplay(GameObject* picture, GameObject* owner) {
  auto* raw = picture->AddComponent<ui::RawImage>();
  raw->color = Color::White();
  auto* fit = picture->AddComponent<ui::AspectRatioFitter>();
  fit->aspectMode = ui::AspectRatioFitter::AspectMode::FitInParent;
  auto* display = owner->AddComponent<GifDisplay>();
  display->rawImage.reset(raw);
  display->aspectRatioFitter.reset(fit);
  auto* uni = owner->AddComponent<MUni_Gif>();
  uni->display.reset(display);
  eng::Ref<MUni_Gif> U(uni);
  auto* tap = picture->AddComponent<ui::Button>();
  tap->targetGraphic = raw;
  tap->transition = ui::Selectable::Transition::None;
  tap->onClick.AddListener([U] {
    if (U) U->OnGifaddicon();
  });
  return uni;
}

// ---- scene 2: the GIF house ad ----

void BuildGifAdScene() {
  eng::BuildScope scope;
  GameObject* canvas = w::MakeCanvas(houseads::paths::kGifCanvas, kHouseAdSorting)->gameObject();
  w::AddImage(w::Fill("Dim", canvas), Color(0, 0, 0, 0.62f));  // the game below takes no taps
  GameObject* card = w::Element("Card", canvas, {0.5f, 0.5f}, {470, 560}, {0, 0});
  w::AddImage(card, pal::kPanelLight);
  w::Label("Sponsor", card, {0.5f, 1}, {400, 34}, {0, -30}, "MORE GAMES FROM PARKADE STUDIO", 16,
           ui::TextAnchor::MiddleCenter, pal::kDimText, ui::FontStyle::Bold);

  GameObject* frame = w::Element("GifFrame", card, {0.5f, 0.5f}, {410, 410}, {0, 18});
  GameObject* gifGo = w::Fill("Gif", frame);
  eng::Ref<MUni_Gif> U(MakeGifDisplay(gifGo, gifGo));
  w::MakeButton("InstallButton", card, {0.5f, 0}, {260, 60}, {0, 48}, "INSTALL", pal::kGreen, 26, [U] {
    if (U) U->OnGifaddicon();
  });
  ui::Button* close = CloseButton(card, {1, 1}, {-10, -10}, [U] {
    if (U) U->OnSceneExitbtn();
  });
  BackCloses(canvas, close);
}

// ---- scene 3: the house full-screen picture ----

void BuildFullScreenAdScene() {
  eng::BuildScope scope;
  GameObject* canvas = w::MakeCanvas(houseads::paths::kFullCanvas, kHouseAdSorting)->gameObject();
  w::AddImage(w::Fill("Dim", canvas), Color(0.02f, 0.03f, 0.05f, 0.9f));
  // The controller scales this object (0.8 over the startup screen), the
  // picture and its close button together.
  GameObject* picture = w::Fill("Picture", canvas);
  auto* image = picture->AddComponent<ui::Image>();
  image->preserveAspect = true;
  image->setEnabled(false);
  auto* controller = picture->AddComponent<FullInster_ImageController>();
  eng::Ref<FullInster_ImageController> C(controller);
  auto* tap = picture->AddComponent<ui::Button>();
  tap->targetGraphic = image;
  tap->transition = ui::Selectable::Transition::None;
  tap->onClick.AddListener([C] {
    if (C) C->on_ClickAdButton();
  });
  ui::Button* close = CloseButton(picture, {1, 1}, {-44, -44}, [C] {
    if (C) C->on_CloseButton();
  });
  BackCloses(canvas, close);
}

void RegisterHouseAdScenes() {
  eng::SceneManager::Register(MUni_Gif::kSceneBuildIndex, "HouseGifAd", [](eng::Scene&) { BuildGifAdScene(); });
  eng::SceneManager::Register(FullInster_ImageController::kSceneBuildIndex, "HouseFullScreenAd",
                              [](eng::Scene&) { BuildFullScreenAdScene(); });
}

// ---- the long-lived holder and the icon ----

GameObject* MakeHouseAdsHolder() {
  GameObject* go = GameObject::Create(houseads::paths::kHolder);
  go->AddComponent<MyGifHandler>();
  go->AddComponent<FuLLInster_ImageSaver>();
  go->SetActive(false);
  return go;
}

GameObject* AddCrossPromoIcon(GameObject* parent, float height, float size) {
  // A frame at the left edge holds the icon; the next icon waits to its right
  // and slides in as the current one leaves over the screen's edge.
  GameObject* frame = w::Element("CrossPromoFrame", parent, {0, height}, {size, size}, {size / 2, 0});
  GameObject* icon = GameObject::Create("CrossPromoIcon", frame);
  auto* rt = ui::RectTransform::Of(icon);
  rt->anchorMin = rt->anchorMax = {0, 0};
  rt->pivot = {0, 0};
  rt->sizeDelta = {size, size};
  rt->anchoredPosition = {0, 0};
  auto* image = icon->AddComponent<ui::Image>();
  image->preserveAspect = true;
  GameObject* next = GameObject::Create("NextIcon", icon);
  auto* nrt = ui::RectTransform::Of(next);
  nrt->anchorMin = nrt->anchorMax = {0, 0};
  nrt->pivot = {0, 0};
  nrt->sizeDelta = {size, size};
  nrt->anchoredPosition = {size, 0};
  auto* nextImage = next->AddComponent<ui::Image>();
  nextImage->preserveAspect = true;
  nextImage->raycastTarget = false;
  nextImage->setEnabled(false);
  auto* script = icon->AddComponent<MiniADdIcon_script>();
  script->switchadicon = true;
  eng::Ref<MiniADdIcon_script> S(script);
  auto* tap = icon->AddComponent<ui::Button>();
  tap->targetGraphic = image;
  tap->onClick.AddListener([S] {
    if (S) S->OnMiniaddicon();
  });
  ui::Button* close = w::MakeButton("CloseButton", icon, {1, 1}, {48, 48}, {-20, -20}, "X",
                                    Color(0.1f, 0.11f, 0.14f, 0.92f), 22, [S] {
                                      if (S) S->OnCrossbtn();
                                    });
  (void)close;
  return frame;
}

}  // namespace app
