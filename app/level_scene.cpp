// The level scene "Day": every level shares this scene and differs by its
// mission. The builder lays out the lot, each level's group of start points,
// parking targets and truck placements (props only for the level about to be
// played), the shared truck, the screens and controls, the cameras and the
// mini-map, and hands the ten missions to the objective sequencer.
#include "app/level_scene.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

#include "app/house_ad_scenes.h"
#include "app/lot_scene.h"
#include "app/native_ads.h"
#include "app/options.h"
#include "app/scene_parts.h"
#include "controls/Controls.h"
#include "controls/GameControl.h"
#include "controls/MiniMapBehavior.h"
#include "controls/MiniMapItem.h"
#include "controls/SoundsManager.h"
#include "game/Autopilot.h"
#include "game/CameraShake.h"
#include "game/CarParkingItem.h"
#include "game/ContainerDoor.h"
#include "game/ContainerTriggerinside.h"
#include "game/FaceCamera.h"
#include "game/DrivingAids.h"
#include "game/GameManager.h"
#include "game/LevelAudio.h"
#include "game/LevelHud.h"
#include "game/LevelPreview.h"
#include "game/LevelScore.h"
#include "game/MissionStatment.h"
#include "game/ObjectivesHandler.h"
#include "game/Parker.h"
#include "game/TargetMarker.h"
#include "game/Timer.h"
#include "game/TruckContainerTrigger.h"
#include "game/VehicleLights.h"
#include "game/WheelSkid.h"
#include "mediation/Mediation.h"
#include "menu/VehicleCatalog.h"
#include "platform/carcontroller/build.h"
#include "platform/carcontroller/camera.h"
#include "platform/carcontroller/contacts.h"
#include "platform/carcontroller/mobile_controls.h"
#include "platform/carcontroller/scene_manager.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/animator.h"
#include "platform/engine/application.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/render/components.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/render_settings.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "shared/GameKeys.h"

namespace app {

using eng::Color;
using eng::GameObject;
using eng::Ref;
using eng::Vec2;
using eng::Vec3;

using namespace app::parts;

namespace {

constexpr const char* kPlayerCarTemplate = "PlayerCar";
constexpr const char* kPlayerTruckTemplate = "PlayerTruck";
constexpr const char* kPlayerMapArrow = "MapArrowPlayer";

// The one store of loaded layouts: LevelLayouts() fills it and ResetState() empties it. The vector
// itself lives as long as the process, so a pointer to it stays usable, but references to its
// elements do not survive a reset.
std::vector<game::LevelLayout>& Layouts() {
  static std::vector<game::LevelLayout> layouts;
  return layouts;
}

// ---- layers ----------------------------------------------------------------

int NamedLayer(const std::string& name, int preferred) {
  // A layer that already has this name is reused. Otherwise the first unnamed slot from
  // `preferred` upwards takes the name: with 9 preferred and 9 already named, 10 is tried next.
  // When no slot is free, `preferred` is returned without renaming it, so the caller then shares
  // that layer.
  int l = eng::LayerMask::NameToLayer(name);
  if (l >= 0) return l;
  for (int i = preferred; i < eng::kLayerCount; ++i) {
    if (eng::LayerMask::LayerToName(i).empty()) {
      eng::LayerMask::SetLayerName(i, name);
      return i;
    }
  }
  return preferred;
}

// ---- looks -----------------------------------------------------------------

struct Palette {
  std::shared_ptr<render::Material> mapPlayer = Mat(Color(0.2f, 0.6f, 1.0f), true);
};

// The palette is built on the first call and then kept, so the roof signs and map arrows share one
// material.
Palette& P() {
  static Palette p;
  return p;
}

// ---- player vehicles -----------------------------------------------------------

const menu::VehicleEntry& CarEntry() {
  // The player's selection wins when it is a car. With a truck selected, the first car in the
  // catalogue stands in, because an objective decides which kind of vehicle it needs. A catalogue
  // without cars gives the selected truck back.
  const menu::VehicleEntry& sel = menu::VehicleCatalog::Selected();
  if (!sel.truck) return sel;
  for (auto& e : menu::VehicleCatalog::All())
    if (!e.truck) return e;
  return sel;
}

// The mirror of CarEntry, for objectives that need a truck. The result is a reference, so the last
// resort, a built-in entry used when the catalogue has no truck, is a static that outlives the
// call.
const menu::VehicleEntry& TruckEntry() {
  const menu::VehicleEntry& sel = menu::VehicleCatalog::Selected();
  if (sel.truck) return sel;
  for (auto& e : menu::VehicleCatalog::All())
    if (e.truck) return e;
  static menu::VehicleEntry fallback = [] {
    menu::VehicleEntry e;
    e.name = "Truck";
    e.truck = true;
    e.controller = "truck";
    e.shape = menu::VehicleShape::Truck;
    e.size = {2.4f, 3.1f, 7.6f};
    return e;
  }();
  return fallback;
}

// Turns an empty template object into a complete player vehicle: model first, then physics, then
// the helpers that refer to both. BuildModel must come before the wheel lookups below, which
// search the object's children by name.
void BuildPlayerVehicle(GameObject* go, const menu::VehicleEntry& entry) {
  go->setTag("Player");
  menu::ModelLights lights;
  menu::VehicleCatalog::BuildModel(go, entry, &lights);
  car::Vehicle* vehicle = car::BuildVehicle(go, menu::VehicleCatalog::Tuning(entry), false);
  // Brake and reverse lights, the idle second rear axle, tyre marks.
  auto* looks = go->AddComponent<VehicleLights>();
  looks->vehicle.reset(vehicle);
  looks->model = lights.slot;
  // Each pair names an idle wheel and the driven wheel it copies. Models without the second axle
  // are skipped by the null test, but a model that has WheelRL2 or WheelRR2 must also have WheelRL
  // or WheelRR, since that lookup is used directly.
  for (auto [idle, driven] : {std::pair{"WheelRL2", "WheelRL"}, std::pair{"WheelRR2", "WheelRR"}})
    if (eng::Transform* w = go->transform()->Find(idle))
      looks->followers.emplace_back(w->gameObject(), go->transform()->Find(driven)->gameObject());
  go->AddComponent<WheelSkid>()->vehicle.reset(vehicle);
  // The detector's probe at the middle of the body, looking down.
  GameObject* probe = GameObject::Create("ParkingProbe", go);
  probe->transform()->setLocalPosition({0, 0.3f, 0});
  auto* parker = probe->AddComponent<Parker>();
  // The mask holds just the layer that BuildMission passes to BuildParkingPoint. The two must stay
  // the same, or the probe no longer finds the targets.
  parker->TargetLayer = eng::LayerMask::Bit(ParkingTargetLayer());
  // The probe sits 0.3 above the vehicle's origin, so a ray of 0.6 ends 0.3 below it.
  parker->RayLenth = 0.6f;
  // The vehicle's markers, removed once it is parked.
  // A flat arrow on the roof, pointing ahead: plain from the top camera, and
  // out of the chase camera's line of sight to the target.
  GameObject* sign = GameObject::Create("ParkingImage", go);
  // The sign rides just clear of the roof: for the built-in truck, 3.1 high, it sits at 3.12.
  sign->transform()->setLocalPosition({0, entry.size.y + 0.02f, 0});
  // A square box turned by 45 degrees serves as the arrow head. Its half diagonal is about 0.35,
  // so the point reaches z 0.45, while the shaft covers -0.65 to -0.05 and runs into the back of
  // the head.
  Shape("Arrow", sign, "Box", {0, 0, 0.1f}, {0.5f, 0.03f, 0.5f}, P().mapPlayer, {0, 45, 0});
  Shape("Shaft", sign, "Box", {0, 0, -0.35f}, {0.22f, 0.03f, 0.6f}, P().mapPlayer);
  GameObject* mapItem = GameObject::Create("MapItem", go);
  auto* item = mapItem->AddComponent<MiniMapItem>();
  item->IsPlayer = true;
  item->FollowThisTranform = true;
  item->FollowPosition = true;
  item->FollowRotation = true;
  // The arrow is fetched by name, so RegisterTemplates must have registered it by the time a
  // vehicle template is built.
  item->RepresentativeTemplate = eng::Resources::Load(kPlayerMapArrow);
  auto* cpi = go->AddComponent<CarParkingItem>();
  cpi->m_ParkingImage.reset(sign);
  cpi->m_MapItem.reset(mapItem);
}

// Makes the vehicles and the map arrow available under the names that BuildMission and
// BuildPlayerVehicle load them by. It has to run before the missions are built.
void RegisterTemplates() {
  eng::Resources::Register(kPlayerMapArrow, [](GameObject* go) {
    // The chase camera drops this layer from its mask and the map camera includes it, which is why
    // the arrow shows on the mini-map and not on the road.
    go->setLayer(MiniMapLayer());
    // Larger than the vehicle, so it reads at the map's scale, and above the
    // targets' map markers, so it stays in sight when the vehicle is on one.
    GameObject* body = Shape("Body", go, "Box", {0, 8.f, 0}, {3.4f, 0.1f, 4.8f}, P().mapPlayer);
    body->setLayer(MiniMapLayer());
    GameObject* nose = Shape("Nose", go, "Box", {0, 8.f, 3.0f}, {1.8f, 0.1f, 1.8f}, P().mapPlayer, {0, 45, 0});
    nose->setLayer(MiniMapLayer());
  });
  // CarEntry and TruckEntry are called inside the lambdas, so the player's choice is read when the
  // template is built and not when it is registered.
  eng::Resources::Register(kPlayerCarTemplate, [](GameObject* go) { BuildPlayerVehicle(go, CarEntry()); });
  eng::Resources::Register(kPlayerTruckTemplate, [](GameObject* go) { BuildPlayerVehicle(go, TruckEntry()); });
}

// ---- screens -------------------------------------------------------------------

GameObject* UiNode(const std::string& name, GameObject* parent) {
  // Base of the screen parts made below. The call to RectTransform::Of has its result dropped on
  // purpose: RT() only looks the component up and its callers use the pointer unchecked, so it has
  // to exist from here on.
  GameObject* g = GameObject::Create(name, parent);
  g->setLayer(eng::kUILayer);
  ui::RectTransform::Of(g);
  return g;
}

ui::RectTransform* RT(GameObject* g) { return g->GetComponent<ui::RectTransform>(); }

GameObject* Panel(const std::string& name, GameObject* parent, Color bg, bool blocks = true) {
  GameObject* g = UiNode(name, parent);
  RT(g)->Stretch();
  // The image is what catches taps, so a blocking panel gets one even when its colour is fully
  // transparent. Only a transparent panel that does not block stays a bare node.
  if (bg.a > 0 || blocks) {
    auto* img = g->AddComponent<ui::Image>();
    img->color = bg;
    img->raycastTarget = blocks;
  }
  return g;
}

ui::Text* Label(GameObject* parent, const std::string& name, const std::string& text, int size, Vec2 anchor,
                Vec2 boxSize, Vec2 pos, ui::TextAnchor align = ui::TextAnchor::MiddleCenter,
                Color color = Color::White()) {
  GameObject* g = UiNode(name, parent);
  RT(g)->Place(anchor, boxSize, pos);
  return ui::Text::AddLabel(g, text, size, align, color);
}

// Builds a button with a centred caption and the click sound. `fn` must hold a callable, since
// calling an empty std::function throws.
ui::Button* MakeButton(GameObject* parent, const std::string& name, const std::string& caption, Vec2 anchor,
                       Vec2 size, Vec2 pos, std::function<void()> fn, Color color = Color(0.16f, 0.5f, 0.9f)) {
  GameObject* g = UiNode(name, parent);
  RT(g)->Place(anchor, size, pos);
  auto* img = g->AddComponent<ui::Image>();
  img->color = color;
  auto* b = g->AddComponent<ui::Button>();
  b->targetGraphic = img;
  // The sound is played before the action and is skipped when there is no SoundsManager; the
  // action runs either way.
  b->onClick.AddListener([fn] {
    if (SoundsManager* s = SoundsManager::Instance()) s->PlayButtonSound();
    fn();
  });
  // The caption's size follows the button's height and is cut to a whole number: a height of 70
  // gives 29, and 64 gives 26.
  Label(g, "Text", caption, int(size.y * 0.42f), {0.5f, 0.5f}, size, {0, 0});
  return b;
}

// Wraps a GameManager method as a button action. The manager is looked up at each click because
// the screens are built before BuildLevelScene creates it; a pointer taken here would be null.
std::function<void()> Flow(void (GameManager::*op)()) {
  return [op] {
    if (GameManager* gm = GameManager::Instance()) (gm->*op)();
  };
}

// Carries the finished screens from BuildScreens to BuildLevelScene, which wires them to the
// manager, the timer and the HUD. The pointers are plain and own nothing.
struct Screens {
  GameObject *mission, *gameplay, *pause, *success, *fail;
  ui::Text* countdown;
  ui::Image* fill;
  ui::Text* objective;
};

// The three steering buttons on the briefing. Each passes its number, 1 to 3, to Controls, which
// also receives the marker bars; nothing here decides which bar is lit.
void BuildControlChooser(GameObject* parent) {
  GameObject* box = UiNode("ControlChooser", parent);
  RT(box)->Place({0.5f, 0.5f}, {640, 90}, {0, -140});
  auto* controls = box->AddComponent<Controls>();
  controls->IsMainMenu = false;
  Label(box, "Caption", "Steering", 22, {0.5f, 1}, {640, 28}, {0, -4});
  struct Opt {
    const char* name;
    const char* caption;
    int index;
  } opts[] = {{"WheelButton", "Wheel", 1}, {"ArrowsButton", "Arrows", 2}, {"TiltButton", "Tilt", 3}};
  for (int i = 0; i < 3; ++i) {
    Ref<Controls> c(controls);
    int index = opts[i].index;
    // The offset (i - 1) * 200 puts the buttons at -200, 0 and 200. At 180 wide they leave gaps of
    // 20, and the outer edges at 290 stay inside the box's half width of 320.
    ui::Button* b = MakeButton(box, opts[i].name, opts[i].caption, {0.5f, 0.5f}, {180, 46}, {(i - 1) * 200.f, -12},
                               [c, index] {
                                 if (c) c->SelectControls(index);
                               },
                               Color(0.25f, 0.28f, 0.32f));
    // The bar takes no taps, so it cannot cover part of the button it marks.
    GameObject* mark = UiNode("Selected", b->gameObject());
    RT(mark)->Place({0.5f, 0}, {150, 5}, {0, 4});
    auto* img = mark->AddComponent<ui::Image>();
    img->color = Color(0.3f, 1.0f, 0.4f);
    img->raycastTarget = false;
    Ref<ui::Image> r(img);
    // The index tested here is the same number the button sends, so a new steering choice needs
    // its own entry in the table and its own marker field.
    if (index == 1) controls->WheelSelect = r;
    if (index == 2) controls->ArrowsSelect = r;
    if (index == 3) controls->TiltSelect = r;
  }
}

// Builds the briefing, driving, pause, success and fail screens on one canvas and leaves them all
// inactive. GameManager switches between them later, so the order of creation here does not decide
// what is shown first.
Screens BuildScreens(const game::LevelLayout& level) {
  Screens s{};
  GameObject* canvasGo = UiNode("LevelCanvas", nullptr);
  auto* canvas = canvasGo->AddComponent<ui::Canvas>();
  canvas->sortingOrder = 10;
  // The sizes and positions below are given for a canvas of 1280 by 720. The order of 10 keeps
  // these screens under the house ads, whose canvases use 31000.
  canvas->referenceResolution = {1280, 720};
  canvas->keepBottomStripClear = true;

  // Briefing.
  s.mission = Panel("MissionPanel", canvasGo, Color(0, 0, 0, 0.55f));
  // One card holds the whole briefing, so nothing of the driving screen
  // behind it shows through between the parts.
  GameObject* card = UiNode("Card", s.mission);
  RT(card)->Place({0.5f, 0.5f}, {780, 600}, {0, 0});
  card->AddComponent<ui::Image>()->color = Color(0.1f, 0.12f, 0.16f, 0.96f);
  Label(card, "Title", "LEVEL " + std::to_string(level.number), 44, {0.5f, 1}, {700, 60}, {0, -30});
  ui::Text* statement = Label(card, "Statement", level.statement, 24, {0.5f, 1}, {680, 120}, {0, -100});
  statement->gameObject()->AddComponent<MissionStatment>();
  Label(card, "TimeLimit", "Time limit  " + game::Clock(level.time), 24, {0.5f, 1}, {680, 30}, {0, -250},
        ui::TextAnchor::MiddleCenter, Color(1.0f, 0.85f, 0.3f));
  MakeButton(s.mission, "StartButton", "START", {0.5f, 0.5f}, {260, 70}, {0, -30}, Flow(&GameManager::StartGame),
             Color(0.15f, 0.7f, 0.3f));
  BuildControlChooser(s.mission);
  Label(card, "Keys", "Keyboard: arrows / WASD drive, Space handbrake, C camera, Esc pause", 17, {0.5f, 0}, {740, 24},
        {0, 22}, ui::TextAnchor::MiddleCenter, Color(0.7f, 0.72f, 0.76f));

  // Driving screen: no background, so the driving controls below stay reachable.
  s.gameplay = UiNode("GamePlayPanel", canvasGo);
  RT(s.gameplay)->Stretch();
  GameObject* clock = UiNode("Clock", s.gameplay);
  RT(clock)->Place({0.5f, 1}, {220, 56}, {0, -32});
  auto* clockBg = clock->AddComponent<ui::Image>();
  clockBg->color = Color(0, 0, 0, 0.55f);
  // The clock, parking bar and map images do not take taps, so they leave touches to whatever lies
  // under them.
  clockBg->raycastTarget = false;
  // This text is only a placeholder: BuildLevelScene replaces it with the level's time limit
  // before play.
  s.countdown = Label(clock, "Countdown", "0 : 0", 34, {0.5f, 0.5f}, {220, 56}, {0, 0});
  s.objective = Label(s.gameplay, "ObjectiveText", "", 20, {0.5f, 1}, {300, 26}, {0, -86});
  GameObject* fillBg = UiNode("ParkingFill", s.gameplay);
  RT(fillBg)->Place({0.5f, 1}, {320, 20}, {0, -114});
  auto* fillBgImg = fillBg->AddComponent<ui::Image>();
  fillBgImg->color = Color(0, 0, 0, 0.55f);
  fillBgImg->raycastTarget = false;
  // The builder hands Parker no reference to this bar, so the node takes its name from Parker's
  // own constant. Keep the two tied when renaming.
  GameObject* fillGo = UiNode(Parker::kFillBarName, fillBg);
  RT(fillGo)->Stretch();
  s.fill = fillGo->AddComponent<ui::Image>();
  s.fill->type = ui::ImageType::Filled;
  s.fill->fillMethod = ui::FillMethod::Horizontal;
  s.fill->fillOrigin = int(ui::FillOrigin::Left);
  s.fill->color = Color(0.25f, 0.95f, 0.35f);
  s.fill->raycastTarget = false;
  // The bar starts empty, which leaves only the dark backing and its caption visible.
  s.fill->setFillAmount(0);
  Label(fillBg, "Caption", "PARKING", 14, {0.5f, 0.5f}, {320, 20}, {0, 0});
  MakeButton(s.gameplay, "PauseButton", "II", {0, 1}, {70, 70}, {50, -50}, Flow(&GameManager::Pause),
             Color(0.2f, 0.2f, 0.25f, 0.85f));
  // BuildLevelScene finds the view by the path MiniMap/MapView to give it the camera's texture, so
  // both node names and their nesting must match that path.
  GameObject* mapFrame = UiNode("MiniMap", s.gameplay);
  // Top right, below the camera button and clear of the clock and the
  // parking bar in the middle, in landscape and portrait alike.
  RT(mapFrame)->Place({1, 1}, {236, 236}, {-12, -150});
  auto* frameImg = mapFrame->AddComponent<ui::Image>();
  frameImg->color = Color(0.05f, 0.05f, 0.07f, 0.9f);
  frameImg->raycastTarget = false;
  GameObject* mapView = UiNode("MapView", mapFrame);
  RT(mapView)->Place({0.5f, 0.5f}, {224, 224}, {0, 0});
  auto* raw = mapView->AddComponent<ui::RawImage>();
  raw->raycastTarget = false;
  // The cross-promotion icon at the left edge, between the pause button and
  // the steering wheel.
  AddCrossPromoIcon(s.gameplay, 0.65f, 100);
  // Hidden only after its children exist; the driving screen is one of the panels GameManager is
  // given to show.
  s.gameplay->SetActive(false);

  // Pause, success, fail.
  auto endPanel = [&](const std::string& name, const std::string& title, Color titleColor) {
    // The frame shared by the pause, success and fail screens: a dimmed backdrop that stops taps,
    // and a card with a title and an empty result line.
    GameObject* p = Panel(name, canvasGo, Color(0, 0, 0, 0.6f));
    GameObject* c = UiNode("Card", p);
    RT(c)->Place({0.5f, 0.5f}, {620, 380}, {0, 20});
    c->AddComponent<ui::Image>()->color = Color(0.1f, 0.12f, 0.16f, 0.96f);
    Label(c, "Title", title, 46, {0.5f, 1}, {600, 64}, {0, -40}, ui::TextAnchor::MiddleCenter, titleColor);
    Label(c, "Result", "", 24, {0.5f, 1}, {600, 30}, {0, -100}, ui::TextAnchor::MiddleCenter,
          Color(0.85f, 0.85f, 0.85f));
    // The panel is already inactive when the callers add their buttons, so these stay hidden with
    // it and appear when it is activated.
    p->SetActive(false);
    return p;
  };
  s.pause = endPanel("PausePanel", "PAUSED", Color::White());
  MakeButton(s.pause, "ResumeButton", "RESUME", {0.5f, 0.5f}, {240, 64}, {0, 10}, Flow(&GameManager::Resume),
             Color(0.15f, 0.7f, 0.3f));
  // The lower pair sits at -130 and 130. Each button is 240 wide, so the inner edges are at -10
  // and 10, leaving a gap of 20.
  MakeButton(s.pause, "RestartButton", "RESTART", {0.5f, 0.5f}, {240, 64}, {-130, -80}, Flow(&GameManager::Restart));
  MakeButton(s.pause, "MainMenuButton", "MENU", {0.5f, 0.5f}, {240, 64}, {130, -80}, Flow(&GameManager::MainMenu),
             Color(0.45f, 0.45f, 0.5f));

  s.success = endPanel("SuccessPanel", "LEVEL COMPLETE", Color(0.4f, 1.0f, 0.5f));
  MakeButton(s.success, "NextButton", "NEXT", {0.5f, 0.5f}, {240, 64}, {0, 10}, Flow(&GameManager::Next),
             Color(0.15f, 0.7f, 0.3f));
  MakeButton(s.success, "RestartButton", "RESTART", {0.5f, 0.5f}, {240, 64}, {-130, -80}, Flow(&GameManager::Restart));
  MakeButton(s.success, "MainMenuButton", "MENU", {0.5f, 0.5f}, {240, 64}, {130, -80}, Flow(&GameManager::MainMenu),
             Color(0.45f, 0.45f, 0.5f));

  s.fail = endPanel("FailPanel", "TIME IS UP", Color(1.0f, 0.4f, 0.35f));
  MakeButton(s.fail, "RestartButton", "RESTART", {0.5f, 0.5f}, {240, 64}, {0, 10}, Flow(&GameManager::Restart),
             Color(0.15f, 0.7f, 0.3f));
  MakeButton(s.fail, "MainMenuButton", "MENU", {0.5f, 0.5f}, {240, 64}, {0, -80}, Flow(&GameManager::MainMenu),
             Color(0.45f, 0.45f, 0.5f));

  // Beside the end screens' cards.
  AddCrossPromoIcon(s.success, 0.5f);
  AddCrossPromoIcon(s.fail, 0.5f);
  AddLevelNativeAds(s.pause, s.success, s.fail);
  s.mission->SetActive(false);  // the flow controller shows it at level start
  return s;
}

}  // namespace

// Defined outside the unnamed namespace so that other files can call it; the work is done by the
// lot builder.
void BuildContainerTruck(GameObject* root) { lot::BuildContainerTruck(root); }

namespace {

// ---- one level's objects and mission ---------------------------------------------

struct LevelObjects {
  // What BuildMission needs while it assembles one level. The map lets objectives refer to objects
  // by the names used in the level data; it owns nothing and is dropped when the function returns.
  GameObject* group = nullptr;
  std::map<std::string, GameObject*> byName;
  // An unknown name gives null, which is normal for a level built without props.
  GameObject* Named(const std::string& n) const {
    auto it = byName.find(n);
    return it == byName.end() ? nullptr : it->second;
  }
};

// Turns one layout into the Mission that the sequencer runs. Props come first, because the
// objectives then look them up by name. Without props, the start points and targets are still
// created, so the mission keeps its full list of objectives.
Mission BuildMission(const game::LevelLayout& layout, bool withProps, GameObject* sharedTruck) {
  char groupName[16];
  // Level 3 becomes Level03 and level 10 becomes Level10. The size limit cuts a longer name
  // instead of writing past the buffer.
  std::snprintf(groupName, sizeof groupName, "Level%02d", layout.number);
  LevelObjects lv;
  lv.group = GameObject::Create(groupName);
  auto keep = [&lv](GameObject* g) {
    // Names have to be unique within a level: a second object with the same name replaces the
    // first in the map, and objectives can then reach only the later one.
    lv.byName[g->name()] = g;
    return g;
  };
  if (withProps) {
    auto hide = [](GameObject* g, bool hidden) {
      // Hidden props are built and recorded like the others, only inactive, so that a later
      // objective can still find and enable them.
      if (hidden) g->SetActive(false);
      return g;
    };
    for (auto& b : layout.bays) keep(lot::BuildBay(lv.group, b));
    for (auto& b : layout.boxes) keep(hide(lot::BuildBox(lv.group, b), b.hidden));
    for (auto& c : layout.cars) keep(hide(lot::BuildParkedCar(lv.group, c), c.hidden));
    for (auto& c : layout.cones) keep(hide(lot::BuildCone(lv.group, c), c.hidden));
    for (auto& t : layout.trucks) {
      GameObject* g = GameObject::Create(t.name, lv.group);
      Place(g, t.pose);
      BuildContainerTruck(g);
      if (t.hidden) g->SetActive(false);
      keep(g);
    }
  }
  Mission m;
  m.name = layout.name;
  m.TimeToFail = layout.time;
  m.MissionStatment = layout.statement;
  for (size_t i = 0; i < layout.objectives.size(); ++i) {
    const game::ObjectiveData& os = layout.objectives[i];
    Objective o;
    o.name = os.name;
    o.ObjectiveType = ObjectiveTypes::Park;
    GameObject* start = GameObject::Create(os.startName, lv.group);
    Place(start, os.start);
    o.TargetVehicleStartPoint.reset(start);
    // Only the exact word "truck" selects the truck template; any other value gives the car.
    o.TargetVehicle = eng::Resources::Load(os.vehicle == "truck" ? kPlayerTruckTemplate : kPlayerCarTemplate);
    o.DonotDisableAfter = os.keep;
    GameObject* targetParent = lv.group;
    if (os.target.inTruck == "shared") {
      // The target becomes a child of the shared truck, so it moves with the truck and is not part
      // of this level's group.
      targetParent = sharedTruck;
    } else if (!os.target.inTruck.empty()) {
      targetParent = lv.Named(os.target.inTruck);
      // In a level built without props the named truck does not exist, so the target falls back to
      // the group and the objective still gets its parking point.
      if (!targetParent) targetParent = lv.group;
    }
    // The target is recorded by name too, before the enable and disable lists are read. An
    // objective can therefore name its own target or an earlier one, but not the target of a later
    // objective.
    o.ParkingPoint.reset(keep(lot::BuildParkingPoint(targetParent, os.target, ParkingTargetLayer(), MiniMapLayer())));
    o.UseGlobalParkingTruck = os.useSharedTruck;
    if (!os.ownTruck.empty()) {
      o.UseThisParkingTruck = true;
      // Without props this reference is empty although the flag above is set.
      o.ParkingTruck.reset(lv.Named(os.ownTruck));
    }
    if (os.hasTruckPoint) {
      GameObject* tp = GameObject::Create("TruckPoint" + std::to_string(i + 1), lv.group);
      Place(tp, os.truckPoint);
      o.TruckParkingPoint.reset(tp);
    } else if (o.ParkingTruck) {
      // With no separate point given, the truck's own object serves as its parking point, so the
      // truck's laid-out pose is used.
      o.TruckParkingPoint.reset(o.ParkingTruck.get());
    }
    auto named = [&](const std::string& n) {
      GameObject* g = lv.Named(n);
      // The warning points out a wrong name in the level data. It is held back for levels without
      // props, where missing objects are expected.
      if (!g && withProps) eng::Log::Warning("Levels: level " + std::to_string(layout.number) + " has no object '" + n + "'");
      return g;
    };
    for (auto& n : os.enable)
      if (GameObject* g = named(n)) o.AssociatedObjectsToEnable.emplace_back(g);
    for (auto& n : os.disable)
      if (GameObject* g = named(n)) o.AssociatedObjectsToDisable.emplace_back(g);
    o.DisableAgain = os.disableAgain;
    o.EnableAgain = os.enableAgain;
    m.objectives.push_back(std::move(o));
  }
  // Levels that are not being played keep their few objects in an inactive group, so these take no
  // part in the scene.
  if (!withProps) lv.group->SetActive(false);
  return m;
}

// Set once the command-line level has been considered; only ResetState clears it.
bool& LevelOptionApplied() {
  static bool applied = false;
  return applied;
}

void ApplyLevelOption(int buildIndex) {
  if (LevelOptionApplied()) return;
  // The flag is set even if the option turns out not to apply. The option can thus affect only the
  // first level scene built, and a later restart or next level keeps the player's stored
  // selection.
  LevelOptionApplied() = true;
  const Options& o = Current();
  // The start scene may be given by name or as its build index in text. The level is a zero-based
  // index, so 3 picks the fourth layout, and a negative value means no choice.
  bool startsHere = o.startScene == "Day" || o.startScene == std::to_string(buildIndex);
  if (startsHere && o.level >= 0) game::GameKeys::SetSelectedLevelIndex(o.level);
}

// Builds the whole level scene. The order matters: the level option before the selection is read,
// templates and the shared truck before the missions, and the screens before the manager, timer
// and HUD that point at them.
void BuildLevelScene(eng::Scene& scene, int buildIndex) {
  ApplyLevelOption(buildIndex);
  SoundsManager::RegisterTemplate();
  RegisterTemplates();
  const auto& layouts = LevelLayouts();
  int selected = game::GameKeys::SelectedLevelIndex();
  // A stored index outside the list falls back to the first level: with ten layouts, 10 becomes 0.
  // At least one layout must have been loaded for the lookup that follows.
  int shown = (selected >= 0 && selected < int(layouts.size())) ? selected : 0;
  const game::LevelLayout& level = layouts[shown];

  lot::LightTheLevel();

  lot::BuildLot();

  // Vehicles created by the objectives become the player's.
  auto* vsm = GameObject::Create("VehicleSceneManager")->AddComponent<car::VehicleSceneManager>();
  vsm->registerSpawnedVehiclesAsPlayer = true;
  car::VehicleCamera* vcam = car::BuildVehicleCamera();
  // Map arrows and markers live on this layer; taking it out of the mask keeps them out of the
  // driving view.
  if (auto* cam = vcam->GetComponent<render::Camera>()) cam->cullingMask &= ~eng::LayerMask::Bit(MiniMapLayer());
  vsm->activePlayerCamera.reset(vcam);
  // A bump shakes the view a moment (the contacts come from the vehicle).
  eng::Ref<CameraShake> shake(vcam->gameObject()->AddComponent<CameraShake>());
  vsm->onPlayerContact.Add([shake](const car::VehicleContact& c) {
    // Contacts at an impact speed of 1 or less are ignored, so light touches do not shake the
    // view.
    if (shake && c.impactSpeed > 1.f) shake->Kick(CameraShake::StrengthForImpact(c.impactSpeed));
  });
  if (!level.objectives.empty()) {  // the briefing looks at the first start point
    const game::Pose& p = level.objectives[0].start;
    float yaw = p.yaw * eng::math::kDeg2Rad;
    // Places the camera 9 behind the start and 5 above it. A yaw of 0 gives (0, 5, -9); a yaw of
    // 90 gives (-9, 5, 0), behind a vehicle that faces along x.
    Vec3 back{-std::sin(yaw) * 9.f, 5.f, -std::cos(yaw) * 9.f};
    vcam->transform()->setPosition(p.pos + back);
    vcam->transform()->LookAt(p.pos + Vec3(0, 1, 0));
  }

  // Mini-map: a top-down camera drawing into a texture shown in a corner.
  GameObject* mapCamGo = GameObject::Create("MiniMapCamera");
  Vec3 mapStart = level.objectives.empty() ? Vec3(0) : level.objectives[0].start.pos;
  // The map camera starts 60 above the first start point, and the pitch of 90 degrees below turns
  // it straight down.
  mapCamGo->transform()->setPosition({mapStart.x, 60, mapStart.z});
  mapCamGo->transform()->setEulerAngles({90, 0, 0});
  auto* mapCam = mapCamGo->AddComponent<render::Camera>();
  mapCam->orthographic = true;
  mapCam->orthographicSize = 36;  // wide enough that each objective's target is on the map from its start
  mapCam->clearFlags = render::CameraClearFlags::SolidColor;
  mapCam->backgroundColor = Color(0.1f, 0.12f, 0.14f);
  // Only the default and map layers are drawn, which leaves the interface and the parking target
  // layer out of the map.
  mapCam->cullingMask = eng::LayerMask::Bit(eng::kDefaultLayer) | eng::LayerMask::Bit(MiniMapLayer());
  mapCam->depth = -1;
  // The texture is square like the 224 by 224 view that shows it, so the map is not stretched.
  mapCam->targetTexture = std::make_shared<render::RenderTexture>(256, 256);
  mapCamGo->AddComponent<MiniMapBehavior>();

  // The shared truck, placed and shown by the objectives that use it.
  GameObject* sharedTruck = GameObject::Create("ParkingTruck");
  // Built before the missions, because BuildMission attaches targets to it.
  BuildContainerTruck(sharedTruck);

  // Missions of all ten levels; props only for the one played now.
  auto* oh = GameObject::Create("Objectives")->AddComponent<ObjectivesHandler>();
  oh->ParkingTruck.reset(sharedTruck);
  oh->Cam.reset(vcam->gameObject());
  // Missions are added in layout order, so a mission's index equals its level index. Only the
  // shown one gets props.
  for (int i = 0; i < int(layouts.size()); ++i) oh->Missions.push_back(BuildMission(layouts[i], i == shown, sharedTruck));
  // Hidden once the missions have attached their targets to it, so that an objective can bring
  // truck and targets up together.
  sharedTruck->SetActive(false);

  Screens s = BuildScreens(level);
  mediation::AttachLevelCallPoints(s.gameplay);
  // The lookups in this chain are not tested for null: renaming MiniMap or MapView in BuildScreens
  // means changing the path here as well.
  if (auto* raw = s.gameplay->transform()->Find("MiniMap/MapView")->gameObject()->GetComponent<ui::RawImage>())
    raw->texture = mapCam->targetTexture;
  GameObject* controllerCanvas = car::BuildControllerCanvas();
  GameObject* bikeCanvas = BuildBikeControllerCanvas(nullptr, false);  // no level has a motorbike

  GameObject* timerGo = GameObject::Create("Timer");
  auto* timer = timerGo->AddComponent<Timer>();
  timer->CountTxt.reset(s.countdown);
  timer->Counter = level.time;  // shown from the start; the first objective starts it
  // Sets the text at once, so the briefing does not leave the placeholder standing on the clock.
  s.countdown->text = Timer::Format(level.time);

  GameObject* gmGo = GameObject::Create("GameManager");
  auto* gm = gmGo->AddComponent<GameManager>();
  gm->MissionPanel.reset(s.mission);
  gm->GamePlayPanel.reset(s.gameplay);
  gm->PausePanel.reset(s.pause);
  gm->SuccessPanel.reset(s.success);
  gm->FailPanel.reset(s.fail);
  gm->Menus = {Ref<GameObject>(s.gameplay)};
  // Either controller canvas may be null, in which case the manager's reference stays empty.
  if (controllerCanvas) gm->ControllerCanvas.reset(controllerCanvas->GetComponent<ui::Canvas>());
  if (bikeCanvas) gm->BikeControllerCanvas.reset(bikeCanvas->GetComponent<ui::Canvas>());
  gm->AudioMixerGroup = SoundsManager::SoundMixer()->FindGroup("Sound");
  auto* hud = gmGo->AddComponent<LevelHud>();
  hud->objectiveText.reset(s.objective);
  hud->jingles.reset(gmGo->AddComponent<audio::AudioSource>());

  // Contacts, stars and the best result; the driving aids; the briefing's
  // plan; the sounds of driving.
  auto* score = gmGo->AddComponent<LevelScore>();
  score->timeLimit = level.time;
  // Uses the level actually shown and not the stored selection, so after a fallback the result is
  // counted for the level that was played.
  score->level = shown;
  game::BuildResultRows(s.success, score);
  game::BuildTargetGuide(s.gameplay);
  // The mirror sees all layers except the map markers and the interface.
  game::BuildRearView(s.gameplay, ~eng::LayerMask::Bit(MiniMapLayer()) & ~eng::LayerMask::Bit(eng::kUILayer));
  game::BuildBriefingPlan(s.mission, level);
  GameObject::Create("LevelAudio")->AddComponent<LevelAudio>()->output = SoundsManager::SoundMixer()->FindGroup("Sound");

  if (Current().autoplay) {
    auto* pilot = GameObject::Create("Autopilot")->AddComponent<game::Autopilot>();
    // This points at the store that lives as long as the process, not at a copy that would end
    // with this function.
    pilot->levels = &LevelLayouts();
    // The run ends after one level only when a level was given and the run started in this scene;
    // otherwise the pilot carries on.
    pilot->quitAfterLevel = Current().level >= 0 && (Current().startScene == "Day" ||
                                                      Current().startScene == std::to_string(buildIndex));
    // The delay is only ever raised: a delay of 2 with a request time of 5 becomes 5, while a
    // longer delay stays as it is.
    if (!pilot->quitAfterLevel && mediation::AdRequestSeconds() > pilot->buttonDelay) pilot->buttonDelay = mediation::AdRequestSeconds();
  }
  (void)scene;
}

}  // namespace

// The layer is chosen on the first call and kept for the whole process, even across ResetState, so
// cameras, probes and targets agree on it.
int ParkingTargetLayer() {
  static int l = NamedLayer("ParkingTarget", 9);
  return l;
}

// Works like ParkingTargetLayer. If the parking layer had to move up to 10, that slot is already
// named, and this one takes the next free slot.
int MiniMapLayer() {
  static int l = NamedLayer("MiniMap", 10);
  return l;
}

// Reads the level files on the first call and then returns the cached list. The assets path must
// be final before that call, because a later change is not noticed until ResetState. An empty
// result is not remembered, so the next call tries again.
const std::vector<game::LevelLayout>& LevelLayouts() {
  auto& s = Layouts();
  if (s.empty()) s = game::LoadLevels(eng::Application::assetsPath() + "/levels");
  return s;
}

// Makes the next level scene read its files and the level option afresh. Nothing may still hold a
// reference to a layout when this is called.
void ResetState() {
  Layouts().clear();
  LevelOptionApplied() = false;
}

// Only registers the builder; the scene is built when it is loaded. The build index is captured by
// value because this call has returned by then.
void RegisterLevelScene(int buildIndex) {
  game::GameKeys::SeedRandom(Current().seed);
  eng::SceneManager::Register(buildIndex, "Day", [buildIndex](eng::Scene& s) { BuildLevelScene(s, buildIndex); });
}

}  // namespace app
