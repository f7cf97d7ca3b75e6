// The main menu scene: a garage with the vehicle on a turntable, the menu
// panels over it, and the loading screens. The handler and its panels are
// wired here; the behaviour lives in menu/ and controls/.
#include "app/menu_scene.h"

#include <string>
#include <vector>

#include "app/house_ad_scenes.h"
#include "app/menu_rewards.h"
#include "app/native_ads.h"
#include "app/options.h"
#include "app/showroom.h"
#include "app/startup_scenes.h"
#include "controls/Controls.h"
#include "controls/Settings.h"
#include "controls/SoundsManager.h"
#include "game/LevelData.h"
#include "inspector/InspectorTapOpener.h"
#include "mediation/Mediation.h"
#include "menu/GarageLabels.h"
#include "menu/GarageNotice.h"
#include "menu/StorageNotice.h"
#include "menu/LevelSelectCarousel.h"
#include "menu/LoadingProgress.h"
#include "menu/MainMenuHandler.h"
#include "menu/MenuAutopilot.h"
#include "menu/MenuNavigator.h"
#include "menu/MenuStart.h"
#include "menu/MenuWidgets.h"
#include "menu/PlayerCars.h"
#include "menu/PlayerCarsSpecUI.h"
#include "menu/SettingsPanel.h"
#include "menu/ShowcaseTurntable.h"
#include "platform/audio/audio.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/render/components.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_settings.h"
#include "shared/GameKeys.h"

namespace app {

namespace {

namespace w = menu::widgets;
namespace pal = menu::widgets::palette;
using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;
using game::GameKeys;

constexpr int kLevels = GameKeys::kLevelCount;
// The page count, the button paths and the autopilot's page turns all follow this number. The card
// positions do not: BuildLevelSelect centres each row on its third card, so another value also
// needs new offsets there.
constexpr int kLevelsPerPage = 5;

// Level names for the cards, read once per run from the level data.
const std::vector<std::string>& LevelNames() {
  // Loaded on the first call and kept until the program ends, so the assets path must be set
  // before the menu is first built; level files changed later are not picked up. The order is that
  // of LoadLevels, and the position in the list is taken as the level index.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> out;
    for (const auto& l : game::LoadLevels(eng::Application::assetsPath() + "/levels")) out.push_back(l.name);
    return out;
  }();
  return names;
}

// For callbacks that do more than talk to the handler. The reference is tested because a button
// holds it for longer than this build runs, and a press without a handler should do nothing here.
void Click(const eng::Ref<MainMenuHandler>& h) {
  if (h) h->ButtonClip();
}

// ---- the panels ----

// The level loading screen's native ads either side of its title and bar,
// over the tip: the Audience Network ad on the left, the house GIF on the right.
void AddLoadingNativeAds(GameObject* screen, std::vector<GameObject*> centre, GameObject* tip) {
  // Only the right-hand placement is described in full; the left-hand ad is given by its type and
  // place alone. The centre list holds the objects the ads must keep clear of, and the tip is the
  // floor they stay above.
  NativeAdPlacement right;
  right.type = NativeAdtype::Splashloading;
  right.place = Adplacementtype::LoadingRight;
  right.tag = "Loading";
  right.avoid = std::move(centre);
  right.floor = tip;
  right.landscapeMax = {380, 440};
  right.portraitMax = {760, 760};
  AddNativeAdPair(screen, right, NativeAdtype::Levelloading, Adplacementtype::LoadingLeft);
}

// The exit prompt's native ad beside its card (below it on a tall screen).
void AddExitNativeAd(GameObject* panel, GameObject* card) {
  NativeAdPlacement p;
  p.type = NativeAdtype::Exit;
  p.place = Adplacementtype::Exit;
  p.tag = "Panal";
  p.avoid = {card};
  p.landscape = houseads::NativeAdSlot::Side::Right;
  p.portrait = houseads::NativeAdSlot::Side::Below;
  p.landscapeMax = {320, 460};
  p.portraitMax = {1040, 620};
  AddNativeAd(panel, "NativeAd", p);
}

// Fills the whole parent. AddImage is left at its default here, where decorative images pass
// false, so the backdrop takes the pointer and presses do not reach what lies behind an open
// panel.
GameObject* Backdrop(const std::string& name, GameObject* parent, Color c = Color(0.04f, 0.05f, 0.08f, 0.78f)) {
  GameObject* p = w::Fill(name, parent);
  w::AddImage(p, c);
  return p;
}

// The 70 high box is centred 130 below the top edge and so spans 95 to 165, which keeps it clear
// of the 76 high top bar.
void Title(GameObject* panel, const std::string& text) {
  w::Label("Title", panel, {0.5f, 1}, {900, 70}, {0, -130}, text, 46, ui::TextAnchor::MiddleCenter, pal::kAccent,
           ui::FontStyle::Bold);
}

// Builds the stats card of one vehicle and returns it inactive. The caller adds the cards to
// PlayerCarsSpecUI in the order of the vehicle list, so this must return a card for every vehicle
// or the indices would drift apart.
GameObject* BuildSpecPanel(GameObject* parent, const Cars& car) {
  const auto& e = car.entry;
  GameObject* p = w::Element("Spec_" + e.name, parent, {0.5f, 0.5f}, {380, 330});
  w::AddImage(p, pal::kPanel, false);
  w::Label("Name", p, {0.5f, 1}, {350, 50}, {0, -36}, e.displayName, 32, ui::TextAnchor::MiddleLeft, pal::kText,
           ui::FontStyle::Bold);
  // Kind and price share one row: both boxes have the same size and offset, and only the
  // alignment, left against right, keeps the texts apart.
  w::Label("Kind", p, {0.5f, 1}, {350, 28}, {0, -72}, e.truck ? "TRUCK" : "CAR", 18, ui::TextAnchor::MiddleLeft,
           pal::kDimText);
  // A vehicle is free when its price is zero or less, or when its entry is unlocked from the
  // start: a price of 500 on an unlocked entry still reads FREE. The price handed to
  // SpecPriceLabel below repeats this test, so change both together.
  std::string price = car.price <= 0 || e.unlocked ? "FREE" : std::to_string(car.price) + " coins";
  auto* priceLabel = w::Label("Price", p, {0.5f, 1}, {350, 28}, {0, -72}, price, 20, ui::TextAnchor::MiddleRight,
                              pal::kAccent, ui::FontStyle::Bold);
  auto* pl = p->AddComponent<SpecPriceLabel>();
  pl->label.reset(priceLabel);
  pl->showcaseName = e.showcaseName();
  pl->price = (car.price <= 0 || e.unlocked) ? 0 : car.price;
  struct Row {
    const char* name;
    const char* label;
    float value;
    Color color;
  } rows[4] = {{"Speed", "Speed", e.maxSpeed, Color(0.95f, 0.35f, 0.25f, 1)},
               {"Handling", "Handling", e.maxHandling, Color(0.3f, 0.75f, 0.95f, 1)},
               {"Braking", "Braking", e.maxBraking, Color(0.4f, 0.85f, 0.4f, 1)},
               {"Acceleration", "Acceleration", e.acceleration, pal::kAccent}};
  // Rows are 48 apart, at -125, -173, -221 and -269. The last label, 30 high, ends at 284, inside
  // the 330 high card. Across, a label covers 20 to 160 and its bar 170 to 360 of the 380 width; a
  // fifth row would need a taller card.
  for (int i = 0; i < 4; ++i) {
    float y = -125.f - 48.f * float(i);
    w::Label(std::string(rows[i].name) + "Label", p, {0, 1}, {140, 30}, {90, y}, rows[i].label, 20,
             ui::TextAnchor::MiddleLeft, pal::kDimText);
    w::MakeBar(std::string(rows[i].name) + "Bar", p, {0, 1}, {190, 16}, {265, y}, rows[i].value, rows[i].color);
  }
  p->SetActive(false);
  return p;
}

// What BuildMenuScene needs once the interface stands: through the handler it reaches the loading
// screen and the coin label, and the garage panel is where the video button and rewards attach.
// The pointers are plain and do not own anything.
struct Built {
  MainMenuHandler* handler = nullptr;
  GameObject* garagePanel = nullptr;
  GameObject* exitPanel = nullptr;
};

void BuildLockGlyph(GameObject* lock) {
  // A padlock from plain blocks: shackle above a body.
  GameObject* icon = w::Element("Padlock", lock, {0.5f, 0.5f}, {60, 70}, {0, 20});
  GameObject* shackle = w::Element("Shackle", icon, {0.5f, 1}, {40, 34}, {0, -17});
  w::AddImage(shackle, Color(0.85f, 0.85f, 0.88f, 1), false);
  // The dark square covers the lower middle of the shackle, leaving 8 on each side and 10 on top,
  // so the block reads as a bent bar.
  GameObject* hole = w::Element("Hole", shackle, {0.5f, 0}, {24, 24}, {0, 12});
  w::AddImage(hole, Color(0.12f, 0.13f, 0.17f, 1), false);
  // Drawn after the shackle. In the 70 high icon the body fills 0 to 42 and the shackle starts at
  // 36, so the body hides the shackle's foot and the two look joined.
  GameObject* body = w::Element("Body", icon, {0.5f, 0}, {60, 42}, {0, 21});
  w::AddImage(body, pal::kAccent, false);
  w::Label("Text", lock, {0.5f, 0}, {160, 30}, {0, 74}, "LOCKED", 20, ui::TextAnchor::MiddleCenter, pal::kDimText,
           ui::FontStyle::Bold);
}

// Builds the cards page by page, in level order. The carousel's lists of best-result labels, locks
// and buttons each get one entry per level, so the same index means the same level in all three; a
// card that skipped one of them would shift every later level.
GameObject* BuildLevelSelect(GameObject* canvas, const eng::Ref<MainMenuHandler>& h, GameObject* garagePanel) {
  GameObject* panel = Backdrop("LevelSelectPanel", canvas);
  Title(panel, "SELECT LEVEL");
  GameObject* carousel = w::Element("Carousel", panel, {0.5f, 0.5f}, {1000, 260}, {0, -10});
  auto* car = carousel->AddComponent<LevelSelectCarousel>();
  // Rounds up, so a partly filled last page still counts: 10 levels make 2 pages, 11 make 3.
  int pages = (kLevels + kLevelsPerPage - 1) / kLevelsPerPage;
  for (int p = 0; p < pages; ++p) {
    GameObject* page = w::Element("Page" + std::to_string(p + 1), carousel, {0.5f, 0.5f}, {1000, 260});
    car->pages.emplace_back(page);
    for (int k = 0; k < kLevelsPerPage; ++k) {
      // Levels count from zero here and in SelectLevel; names and captions add one.
      int level = p * kLevelsPerPage + k;
      if (level >= kLevels) break;
      // Centres the row on the third card: offsets -390, -195, 0, 195 and 390. With cards 170 wide
      // that leaves gaps of 25, and the outer edges at 475 stay inside the 1000 wide page.
      float x = (float(k) - 2.f) * 195.f;
      // The colour follows the level number: the first three cards are green, the next four blue,
      // the rest purple.
      Color tone = level < 3 ? pal::kGreen : (level < 7 ? pal::kBlue : Color(0.62f, 0.3f, 0.8f, 1));
      // The callback keeps its own copy of the level, since the loop variable is gone by the time
      // of the press. SelectLevel comes before SelectAndGO so that the choice is made when the
      // handler goes on. The object name is part of the path menu_paths::LevelButton builds, so
      // rename both together.
      ui::Button* b = w::MakeButton("Level" + std::to_string(level + 1), page, {0.5f, 0.5f}, {170, 220}, {x, 0}, "",
                                    tone, 24, [h, level] {
                                      if (!h) return;
                                      h->ButtonClip();
                                      h->SelectLevel(level);
                                      h->delaytime();
                                      h->SelectAndGO();
                                    });
      GameObject* bg = b->gameObject();
      w::Label("Caption", bg, {0.5f, 1}, {160, 30}, {0, -30}, "LEVEL", 20, ui::TextAnchor::MiddleCenter,
               pal::kText, ui::FontStyle::Bold);
      w::Label("Number", bg, {0.5f, 0.5f}, {160, 90}, {0, 6}, std::to_string(level + 1), 72,
               ui::TextAnchor::MiddleCenter, pal::kText, ui::FontStyle::Bold);
      const auto& names = LevelNames();
      // A level without an entry in the level data still gets a playable card, only without a
      // name.
      if (level < int(names.size()))
        w::Label("Name", bg, {0.5f, 0}, {160, 44}, {0, 34}, names[size_t(level)], 17, ui::TextAnchor::MiddleCenter,
                 pal::kText);
      car->bests.emplace_back(w::Label("Best", bg, {0.5f, 0}, {160, 26}, {0, 6}, "", 16, ui::TextAnchor::MiddleCenter,
                                       Color(1.f, 0.85f, 0.3f, 1), ui::FontStyle::Bold));
      // Added after the captions so that it covers them; new card contents belong before this
      // point, or they would show through on locked levels.
      GameObject* lock = w::Fill("Lock", bg);
      w::AddImage(lock, Color(0.05f, 0.06f, 0.09f, 0.88f));  // takes the pointer: a locked card cannot be pressed
      BuildLockGlyph(lock);
      car->locks.emplace_back(lock);
      car->levelButtons.emplace_back(b);
    }
  }
  eng::Ref<LevelSelectCarousel> cr(car);
  w::MakeButton("PrevPage", panel, {0.5f, 0.5f}, {70, 120}, {-570, -10}, "<", pal::kGrey, 48, [h, cr] {
    Click(h);
    if (cr) cr->PreviousPage();
  });
  w::MakeButton("NextPage", panel, {0.5f, 0.5f}, {70, 120}, {570, -10}, ">", pal::kGrey, 48, [h, cr] {
    Click(h);
    if (cr) cr->NextPage();
  });
  car->pageLabel.reset(w::Label("PageLabel", panel, {0.5f, 0.5f}, {200, 40}, {0, -170}, "1 / 2", 24,
                                ui::TextAnchor::MiddleCenter, pal::kDimText));
  eng::Ref<GameObject> garage(garagePanel);
  // Goes straight back to the garage rather than one step to the tracks, unlike BACK on the track
  // panel, which returns to the modes.
  w::MakeButton("BackButton", panel, {0, 0}, {170, 64}, {115, 60}, "BACK", pal::kGrey, 26, [h, garage] {
    if (!h) return;
    h->ButtonClip();
    h->BackBtn();
    h->EnableMenu(garage.get());
  });
  return panel;
}

// A backdrop with two large buttons and BACK. Pressing a button passes its index, 0 or 1, to
// `choose`, so the order of the arrays decides what each button means. Both buttons hold a copy of
// `choose`, while `back` has one user and is moved.
GameObject* BuildChoicePanel(GameObject* canvas, const std::string& name, const std::string& title,
                             const char* const names[2], const char* const labels[2], const char* const subs[2],
                             Color colors[2], std::function<void(int)> choose, std::function<void()> back) {
  GameObject* panel = Backdrop(name, canvas);
  Title(panel, title);
  // The centres lie at -220 and 220; with a width of 400 that leaves a gap of 40 in the middle.
  for (int i = 0; i < 2; ++i) {
    ui::Button* b = w::MakeButton(names[i], panel, {0.5f, 0.5f}, {400, 280}, {-220.f + 440.f * float(i), -10},
                                  labels[i], colors[i], 34, [choose, i] { choose(i); });
    w::Label("Sub", b->gameObject(), {0.5f, 0}, {380, 40}, {0, 40}, subs[i], 20, ui::TextAnchor::MiddleCenter,
             pal::kText);
  }
  w::MakeButton("BackButton", panel, {0, 0}, {170, 64}, {115, 60}, "BACK", pal::kGrey, 26, std::move(back));
  return panel;
}

// The handler is created before the panels because nearly every button callback holds a reference
// to it. Objects made later on the canvas lie over earlier ones, so the order of creation here is
// also the stacking order: panels, storage notice, overlay, loading screen, privacy panels.
// Everything is built while active and hidden only at the end.
Built BuildUi(GameObject* spawn) {
  Built out;
  ui::Canvas* canvasC = w::MakeCanvas("MenuCanvas");
  GameObject* canvas = canvasC->gameObject();

  GameObject* handlerGo = GameObject::Create("MainMenuHandler");
  auto* h = handlerGo->AddComponent<MainMenuHandler>();
  handlerGo->AddComponent<MenuStart>();
  out.handler = h;
  eng::Ref<MainMenuHandler> H(h);
  h->carSpawnLocation.reset(spawn);
  h->soundAudioMixer = SoundsManager::SoundMixer();
  h->musicAudioMixer = SoundsManager::MusicMixer();

  // Top bar: title, balance, settings and exit.
  GameObject* top = w::Element("TopBar", canvas, {0.5f, 1}, {1280, 76}, {0, -38});
  // Replaces the fixed 1280 width: with the anchors at both sides, a width delta of 0 makes the
  // bar as wide as the canvas, and 76 stays its height.
  ui::RectTransform::Of(top)->anchorMin = {0, 1};
  ui::RectTransform::Of(top)->anchorMax = {1, 1};
  ui::RectTransform::Of(top)->sizeDelta = {0, 76};
  w::AddImage(top, Color(0.04f, 0.05f, 0.08f, 0.8f), false);
  w::Label("Title", top, {0, 0.5f}, {320, 64}, {190, 0}, "PARKADE", 46, ui::TextAnchor::MiddleLeft, pal::kAccent,
           ui::FontStyle::Bold);
  GameObject* coinIcon = w::Element("CoinIcon", top, {1, 0.5f}, {36, 36}, {-520, 0});
  w::AddImage(coinIcon, pal::kAccent, false);
  w::Label("Mark", coinIcon, {0.5f, 0.5f}, {36, 36}, {0, 0}, "C", 24, ui::TextAnchor::MiddleCenter,
           Color(0.45f, 0.3f, 0.0f, 1), ui::FontStyle::Bold);
  h->currency.reset(w::Label("CoinsLabel", top, {1, 0.5f}, {150, 50}, {-415, 0}, "0", 32, ui::TextAnchor::MiddleLeft,
                             pal::kText, ui::FontStyle::Bold));
  // Five quick taps on the balance open the ad inspector (a phone has no F9).
  h->currency->raycastTarget = true;
  h->currency->gameObject()->AddComponent<inspector::InspectorTapOpener>();

  // Panels, in the order of the handler's list: garage, modes, tracks,
  // levels (the one "CalledByNext" opens), settings, exit.
  GameObject* garage = w::Fill("GaragePanel", canvas);
  // This panel has no backdrop image, so the showroom with the vehicle stays visible behind it.
  out.garagePanel = garage;
  // The cross-promotion icon at the left edge, between the top bar and the
  // previous-vehicle arrow.
  AddCrossPromoIcon(garage, 0.78f);
  eng::Ref<GameObject> G(garage);

  // One card per vehicle, in the order of PlayerCars, so that a card's position in the list equals
  // the vehicle index.
  auto* statsUi = w::Element("SpecPanels", garage, {1, 0.5f}, {380, 330}, {-215, 105})->AddComponent<PlayerCarsSpecUI>();
  for (auto& car : PlayerCars::Instance()->cars) statsUi->List.emplace_back(BuildSpecPanel(statsUi->gameObject(), car));
  eng::Ref<PlayerCarsSpecUI> S(statsUi);

  // The handler and the stats cards each keep their own index. Both arrow buttons must step the
  // two together, or the card would describe another vehicle than the one on show.
  w::MakeButton("PrevButton", garage, {0, 0.5f}, {80, 140}, {70, 20}, "<", pal::kGrey, 56, [H, S] {
    Click(H);
    if (H) H->NegativeCarIndex();
    if (S) S->NegativeCarIndex();
  });
  w::MakeButton("NextButton", garage, {1, 0.5f}, {80, 140}, {-470, 20}, ">", pal::kGrey, 56, [H, S] {
    Click(H);
    if (H) H->PositiveCarIndex();
    if (S) S->PositiveCarIndex();
  });
  // Told why when the coins do not reach; buying itself stays silent.
  GameObject* noticeBox = w::Element("Notice", garage, {0.5f, 0}, {420, 74}, {0, 160});
  w::AddImage(noticeBox, Color(0.55f, 0.1f, 0.1f, 0.92f), false);
  // The component lives on the handler's object because the box itself starts inactive; there it
  // stays on an active object and can bring the box up.
  auto* notice = handlerGo->AddComponent<GarageNotice>();
  notice->box.reset(noticeBox);
  notice->label.reset(w::AddLabel(noticeBox, "", 22, ui::TextAnchor::MiddleCenter, pal::kText, ui::FontStyle::Bold));
  noticeBox->SetActive(false);
  eng::Ref<GarageNotice> N(notice);
  ui::Button* buy = w::MakeButton("BuyButton", garage, {1, 0.5f}, {380, 80}, {-215, -110}, "BUY FOR\n0", pal::kAccent,
                                  26, [H, N] {
                                    Click(H);
                                    if (!H) return;
                                    const auto& cars = PlayerCars::Instance()->cars;
                                    // Worked out before BuyCar, because a purchase may lower the
                                    // balance: at a price of 500 with 600 coins, subtracting
                                    // afterwards could give 400 missing although the purchase went
                                    // through. With 380 coins it gives 120 and the notice appears.
                                    // An index outside the list leaves 0, so nothing is shown.
                                    int shortBy = 0;
                                    if (H->carIndex >= 0 && H->carIndex < int(cars.size()))
                                      shortBy = cars[size_t(H->carIndex)].price - GameKeys::Currency();
                                    H->BuyCar();
                                    if (shortBy > 0 && N)
                                      N->Show("NOT ENOUGH COINS\nYou need " + std::to_string(shortBy) + " more");
                                  });
  h->buyCarButton.reset(buy->gameObject());
  // Same anchor, size and offset as the buy button, so the two cover each other exactly and only
  // one should be active at a time. The handler holds both.
  ui::Button* sel = w::MakeButton("SelectButton", garage, {1, 0.5f}, {380, 80}, {-215, -110}, "SELECT", pal::kBlue, 30,
                                  [H] {
                                    Click(H);
                                    if (H) H->SelectCar();
                                  });
  h->selectCarButton.reset(sel->gameObject());
  auto* selLabel = sel->gameObject()->AddComponent<SelectButtonLabel>();
  // MakeButton returns the button and not its caption, so the text is looked up among the
  // children.
  selLabel->label.reset(sel->gameObject()->GetComponentInChildren<ui::Text>(true));
  selLabel->handler = H;

  w::MakeButton("RateButton", garage, {0, 0}, {140, 60}, {90, 50}, "RATE US", pal::kGrey, 22, [H] {
    Click(H);
    if (H) H->rateuss();
  });
  w::MakeButton("MoreAppsButton", garage, {0, 0}, {140, 60}, {245, 50}, "MORE", pal::kGrey, 22, [H] {
    Click(H);
    if (H) H->moreapps();
  });

  // The position in these arrays is the number given to SelectMode, and in the track arrays below
  // to SelectTrack: 0 is cars or the city lot, 1 is trucks or the harbour. Reordering them changes
  // what a press selects.
  const char* modeNames[2] = {"CarMode", "TruckMode"};
  const char* modeLabels[2] = {"CAR PARKING", "TRUCK PARKING"};
  const char* modeSubs[2] = {"Bays, reversing, parallel spots", "Containers, docks and tight turns"};
  Color modeColors[2] = {pal::kBlue, Color(0.85f, 0.45f, 0.12f, 1)};
  const char* trackNames[2] = {"CityTrack", "HarbourTrack"};
  const char* trackLabels[2] = {"CITY LOT", "HARBOUR DOCKS"};
  const char* trackSubs[2] = {"Shopping centre car park", "Loading yard by the water"};
  Color trackColors[2] = {pal::kGreen, Color(0.2f, 0.55f, 0.7f, 1)};

  // Forward declared targets, filled in below once the panels exist.
  auto tracksRef = std::make_shared<eng::Ref<GameObject>>();
  // The callbacks copy the shared holder, not the panel, and read it at the moment of the press.
  // That way a panel can lead to one that is built after it, and the tracks can lead back to the
  // modes.
  auto levelsRef = std::make_shared<eng::Ref<GameObject>>();
  auto modesRef = std::make_shared<eng::Ref<GameObject>>();
  GameObject* modes = BuildChoicePanel(
      canvas, "ModesPanel", "SELECT MODE", modeNames, modeLabels, modeSubs, modeColors,
      [H, tracksRef](int i) {
        if (!H) return;
        H->ButtonClip();
        H->SelectMode(i);
        H->EnableMenu(tracksRef->get());
      },
      [H, G] {
        if (!H) return;
        H->ButtonClip();
        H->EnableMenu(G.get());
      });
  GameObject* tracks = BuildChoicePanel(
      canvas, "TracksPanel", "SELECT TRACK", trackNames, trackLabels, trackSubs, trackColors,
      [H, levelsRef](int i) {
        if (!H) return;
        H->ButtonClip();
        H->SelectTrack(i);
        H->EnableMenu(levelsRef->get());
      },
      [H, modesRef] {
        if (!H) return;
        H->ButtonClip();
        H->EnableMenu(modesRef->get());
      });
  GameObject* levels = BuildLevelSelect(canvas, H, garage);
  // All three holders must be filled before the first press; an unfilled one would hand EnableMenu
  // a null panel.
  modesRef->reset(modes);
  tracksRef->reset(tracks);
  levelsRef->reset(levels);

  // The modes panel exists by now, so PLAY can hold a direct reference instead of a shared holder.
  eng::Ref<GameObject> M(modes);
  // Low in the corner: the banner strip below it, the select button above.
  w::MakeButton("PlayButton", garage, {1, 0}, {260, 84}, {-150, 52}, "PLAY", pal::kGreen, 40, [H, M] {
    if (!H) return;
    H->ButtonClip();
    H->PlayBtn();
    H->EnableMenu(M.get());
  });

  GameObject* settingsPanel = Backdrop("SettingsPanel", canvas, Color(0.02f, 0.03f, 0.05f, 0.6f));
  menu::BuildSettingsScreen(settingsPanel, true, h);
  // Created after the settings screen's contents so that it lies on top of them.
  w::MakeButton("CloseButton", settingsPanel, {0.5f, 0.5f}, {64, 64}, {370, 240}, "X", pal::kRed, 30, [H, G] {
    if (!H) return;
    H->ButtonClip();
    H->EnableMenu(G.get());
  });

  GameObject* exitPanel = Backdrop("ExitPanel", canvas);
  out.exitPanel = exitPanel;
  GameObject* card = w::Element("Card", exitPanel, {0.5f, 0.5f}, {600, 320});
  w::AddImage(card, pal::kPanelLight);
  w::Label("Question", card, {0.5f, 1}, {560, 60}, {0, -60}, "LEAVING ALREADY?", 38, ui::TextAnchor::MiddleCenter,
           pal::kAccent, ui::FontStyle::Bold);
  w::Label("Message", card, {0.5f, 1}, {560, 40}, {0, -115}, "Do you really want to quit Parkade?", 24,
           ui::TextAnchor::MiddleCenter);
  w::MakeButton("YesButton", card, {0.5f, 0}, {200, 70}, {-120, 70}, "YES", pal::kRed, 30, [H] {
    if (!H) return;
    H->ButtonClip();
    H->QuitYes();
  });
  // NO leads to the garage, the same panel that closing the settings leads to.
  w::MakeButton("NoButton", card, {0.5f, 0}, {200, 70}, {120, 70}, "NO", pal::kGreen, 30, [H, G] {
    if (!H) return;
    H->ButtonClip();
    H->QuitNo();
    H->EnableMenu(G.get());
  });
  AddExitNativeAd(exitPanel, card);

  // The two top bar buttons are made this late because their callbacks need the settings and exit
  // panels to exist.
  eng::Ref<GameObject> SP(settingsPanel), EP(exitPanel);
  w::MakeButton("SettingsButton", top, {1, 0.5f}, {150, 52}, {-205, 0}, "SETTINGS", pal::kBlue, 22, [H, SP] {
    if (!H) return;
    H->ButtonClip();
    H->EnableMenu(SP.get());
  });
  w::MakeButton("ExitButton", top, {1, 0.5f}, {100, 52}, {-65, 0}, "EXIT", pal::kRed, 22, [H, EP] {
    if (!H) return;
    H->ButtonClip();
    H->extadd();
    H->EnableMenu(EP.get());
  });

  // Under the top bar, over every panel (below the loading screens): the
  // player's progress not being saved.
  GameObject* storageBox = w::Element("StorageNotice", canvas, {0.5f, 1}, {700, 40}, {0, -98});
  w::AddImage(storageBox, Color(0.55f, 0.1f, 0.1f, 0.92f), false);
  // Kept on the handler's object like the garage notice, so it does not depend on whether its own
  // box is active.
  auto* storage = handlerGo->AddComponent<StorageNotice>();
  storage->box.reset(storageBox);
  storage->label.reset(w::AddLabel(storageBox, "", 18, ui::TextAnchor::MiddleCenter, pal::kText, ui::FontStyle::Bold));

  // The graphics buttons' short overlay, and the loading screen before a level.
  GameObject* overlay = Backdrop("LoadingOverlay", canvas, Color(0.02f, 0.03f, 0.05f, 0.9f));
  w::Label("Text", overlay, {0.5f, 0.5f}, {800, 60}, {0, 0}, "APPLYING GRAPHICS...", 36, ui::TextAnchor::MiddleCenter,
           pal::kText, ui::FontStyle::Bold);
  // The colour is fully opaque, unlike the other backdrops, so nothing of the menu shows while a
  // level is on its way.
  GameObject* loading = Backdrop("LoadingScreen", canvas, Color(0.06f, 0.08f, 0.13f, 1));
  ui::Text* loadingTitle = w::Label("Title", loading, {0.5f, 0.5f}, {520, 100}, {0, 150}, "PARKADE", 84,
                                    ui::TextAnchor::MiddleCenter, pal::kAccent, ui::FontStyle::Bold);
  auto* progress = loading->AddComponent<LoadingProgress>();
  // Shares the handler's own load delay, so the bar's time and the wait before the level stay
  // equal when the constant changes.
  progress->duration = MainMenuHandler::kLevelLoadDelay;
  progress->details.reset(w::Label("Details", loading, {0.5f, 0.5f}, {560, 40}, {0, 60}, "", 28,
                                   ui::TextAnchor::MiddleCenter));
  progress->bar.reset(w::MakeBar("Bar", loading, {0.5f, 0.5f}, {480, 26}, {0, -10}, 0, pal::kAccent));
  progress->percent.reset(w::Label("Percent", loading, {0.5f, 0.5f}, {200, 40}, {0, -50}, "0%", 24,
                                   ui::TextAnchor::MiddleCenter, pal::kDimText));
  progress->tip.reset(w::Label("Tip", loading, {0.5f, 0}, {1000, 40}, {0, 80}, "", 22, ui::TextAnchor::MiddleCenter,
                               pal::kDimText));
  // Title, details, bar and percentage are what the ads must keep clear of; anything added to the
  // middle of this screen belongs in this list too.
  AddLoadingNativeAds(loading, {loadingTitle->gameObject(), progress->details->gameObject(),
                                progress->bar->gameObject(), progress->percent->gameObject()},
                      progress->tip->gameObject());

  // The position counts: garage 0, modes 1, tracks 2, levels 3, settings 4, exit 5. A new panel
  // inserted in between would shift the ones after it.
  h->Menus = {eng::Ref<GameObject>(garage), eng::Ref<GameObject>(modes),         eng::Ref<GameObject>(tracks),
              eng::Ref<GameObject>(levels), eng::Ref<GameObject>(settingsPanel), eng::Ref<GameObject>(exitPanel)};
  h->loadingScreen.reset(loading);
  h->loadingScreen1.reset(overlay);
  // The garage is left out because it is the panel the menu starts on. A panel added above has to
  // be added here too, or it would cover the garage from the first frame.
  for (GameObject* p : {modes, tracks, levels, settingsPanel, exitPanel, overlay, loading}) p->SetActive(false);

  auto* nav = handlerGo->AddComponent<MenuNavigator>();
  nav->handler = H;
  nav->garage = G;
  nav->exitPanel.reset(exitPanel);
  // Added last, so the privacy panels lie over the menu and the loading screens. The navigator
  // gets their root only if it is found under the canvas; otherwise its reference stays empty.
  AddPrivacyPanels(canvas);
  if (eng::Transform* privacy = canvas->transform()->Find(startup_paths::kPrivacyRoot))
    nav->privacyRoot.reset(privacy->gameObject());
  return out;
}

// Does nothing without --autoplay. Otherwise it writes down the whole walk in advance as a list of
// object paths: PLAY, the car mode, the city track, any page turns, then the level card. Each
// press opens the panel the next one is on, so the order is fixed.
void AddAutopilot(GameObject* host) {
  const Options& o = Current();
  if (!o.autoplay) return;
  int level = MenuAutopilot::ChooseLevel(o.level, GameKeys::UnlockedLevels(), kLevels);
  // The page the carousel is expected to open on, that of the newest unlocked level. The cap keeps
  // a finished game on the last page: with 10 levels and 10 unlocked, 9 / 5 gives page 1, where 10
  // / 5 would give a page that does not exist.
  int openPage = std::min(GameKeys::UnlockedLevels(), kLevels - 1) / kLevelsPerPage;
  if (openPage < 0) openPage = 0;
  int page = level / kLevelsPerPage;
  auto* a = host->AddComponent<MenuAutopilot>();
  a->presses = {menu_paths::kPlay, menu_paths::kCarMode, menu_paths::kCityTrack};
  // Turns only backwards, one press per page: with 7 levels unlocked the carousel opens on page 1,
  // and level index 2 on page 0 needs one press. This relies on ChooseLevel not returning a level
  // beyond the open page.
  for (int p = openPage; p > page; --p) a->presses.push_back(menu_paths::kPrevPage);
  a->presses.push_back(menu_paths::LevelButton(level));
}

}  // namespace

// Takes the level counted from zero, while pages and cards are named from one: level 7 gives Page2
// and Level8. The text must match the object names set in BuildUi and BuildLevelSelect.
std::string menu_paths::LevelButton(int level) {
  return "MenuCanvas/LevelSelectPanel/Carousel/Page" + std::to_string(level / kLevelsPerPage + 1) + "/Level" +
         std::to_string(level + 1);
}

// The order matters: the spawn point must exist before BuildUi hands it to the handler, and the
// video button and rewards attach to panels and labels BuildUi has made. The turntable needs both
// the handler and the showroom's camera.
void BuildMenuScene() {
  eng::BuildScope scope;
  GameObject* camera = nullptr;
  BuildShowroom(&camera);
  GameObject* spawn = GameObject::Create("CarSpawn");
  spawn->transform()->setPosition({0, 0.12f, 0});
  spawn->transform()->setEulerAngles({0, 0, 0});  // nose towards the camera, three-quarter view
  Built b = BuildUi(spawn);
  // The bottom centre is the banner's: the buy and select button stand
  // under the stats card, the rewarded-video button above RATE US
  // and MORE.
  GameObject* video = mediation::AttachMenuCallPoints(b.garagePanel, b.handler->loadingScreen.get());
  // Spans the two buttons below it: RATE US starts at 20 and MORE ends at 315, which gives the
  // width of 295 and the centre of 167.5. Their tops are at 80 and this button's lower edge is at
  // 98, so moving either button means working these numbers out again.
  if (video) ui::RectTransform::Of(video)->Place({0, 0}, {295, 64}, {167.5f, 130}, {0.5f, 0.5f});
  // The canvas is not part of Built, so it is reached as the garage panel's parent; putting
  // another object between the two would hand over the wrong one. The handler's object is passed
  // as autopilot host only with --autoplay.
  AttachMenuRewards(b.garagePanel->transform()->parent()->gameObject(), b.garagePanel, video,
                    b.handler->currency.get(), Current().autoplay ? b.handler->gameObject() : nullptr);
  auto* turn = spawn->AddComponent<ShowcaseTurntable>();
  turn->handler.reset(b.handler);
  turn->showcaseCamera.reset(camera);
  turn->lookAt = {0, 0.12f, 0};
  AddAutopilot(b.handler->gameObject());
}

// The sound template is registered once here, ahead of any load, while the callback builds the
// menu anew whenever the scene is loaded. Nothing in BuildMenuScene may therefore count on running
// only once.
void RegisterMenuScene(int buildIndex) {
  SoundsManager::RegisterTemplate();
  eng::SceneManager::Register(buildIndex, "MainMenu", [](eng::Scene&) { BuildMenuScene(); });
}

}  // namespace app
