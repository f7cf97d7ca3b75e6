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

#include "app/options.h"
#include "controls/Controls.h"
#include "controls/GameControl.h"
#include "controls/MiniMapBehavior.h"
#include "controls/MiniMapItem.h"
#include "controls/SoundsManager.h"
#include "game/Autopilot.h"
#include "game/CarParkingItem.h"
#include "game/ContainerDoor.h"
#include "game/ContainerTriggerinside.h"
#include "game/FaceCamera.h"
#include "game/GameManager.h"
#include "game/LevelHud.h"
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

namespace {

constexpr const char* kPlayerCarTemplate = "PlayerCar";
constexpr const char* kPlayerTruckTemplate = "PlayerTruck";
constexpr const char* kPlayerMapArrow = "MapArrowPlayer";

std::vector<game::LevelLayout>& Layouts() {
  static std::vector<game::LevelLayout> layouts;
  return layouts;
}

// ---- layers ----------------------------------------------------------------

int NamedLayer(const std::string& name, int preferred) {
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

std::shared_ptr<render::Material> Mat(Color c, bool unlit = false, Color emission = Color::Black()) {
  auto m = render::Material::Create(c);
  m->unlit = unlit;
  m->emission = emission;
  if (c.a < 1.f) m->transparent = true;
  return m;
}

struct Palette {
  std::shared_ptr<render::Material> asphalt = Mat(Color(0.22f, 0.23f, 0.25f));
  std::shared_ptr<render::Material> paint = Mat(Color(0.93f, 0.93f, 0.9f), true);
  std::shared_ptr<render::Material> yellowPaint = Mat(Color(0.95f, 0.8f, 0.15f), true);
  std::shared_ptr<render::Material> wall = Mat(Color(0.62f, 0.6f, 0.56f));
  std::shared_ptr<render::Material> kerb = Mat(Color(0.75f, 0.75f, 0.72f));
  std::shared_ptr<render::Material> block = Mat(Color(0.55f, 0.35f, 0.25f));
  std::shared_ptr<render::Material> dock = Mat(Color(0.45f, 0.47f, 0.5f));
  std::shared_ptr<render::Material> cone = Mat(Color(1.0f, 0.45f, 0.05f));
  std::shared_ptr<render::Material> coneStripe = Mat(Color(0.95f, 0.95f, 0.95f));
  std::shared_ptr<render::Material> bayFill = Mat(Color(0.15f, 0.95f, 0.35f, 0.35f), true);
  std::shared_ptr<render::Material> glow = Mat(Color(0.35f, 1.0f, 0.45f), true, Color(0.3f, 1.0f, 0.4f));
  std::shared_ptr<render::Material> marker = Mat(Color(1.0f, 0.85f, 0.1f), true, Color(1.0f, 0.8f, 0.1f));
  std::shared_ptr<render::Material> signBlue = Mat(Color(0.1f, 0.32f, 0.85f), true);
  std::shared_ptr<render::Material> signWhite = Mat(Color(1.0f, 1.0f, 1.0f), true);
  std::shared_ptr<render::Material> mapTarget = Mat(Color(0.2f, 1.0f, 0.3f), true);
  std::shared_ptr<render::Material> mapPlayer = Mat(Color(0.2f, 0.6f, 1.0f), true);
  std::shared_ptr<render::Material> truckCab = Mat(Color(0.85f, 0.2f, 0.15f));
  std::shared_ptr<render::Material> truckGlass = Mat(Color(0.2f, 0.3f, 0.4f));
  std::shared_ptr<render::Material> container = Mat(Color(0.2f, 0.45f, 0.7f));
  std::shared_ptr<render::Material> containerRoof = Mat(Color(0.2f, 0.45f, 0.7f, 0.3f));
  std::shared_ptr<render::Material> steel = Mat(Color(0.5f, 0.52f, 0.55f));
  std::shared_ptr<render::Material> tyre = Mat(Color(0.08f, 0.08f, 0.08f));
  std::shared_ptr<render::Material> door = Mat(Color(0.9f, 0.75f, 0.2f));
  std::shared_ptr<render::Material> grass = Mat(Color(0.25f, 0.5f, 0.22f));
};

Palette& P() {
  static Palette p;
  return p;
}

GameObject* Shape(const std::string& name, GameObject* parent, const char* mesh, Vec3 pos, Vec3 scale,
                  const std::shared_ptr<render::Material>& mat, Vec3 euler = {0, 0, 0}) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->setLocalPosition(pos);
  g->transform()->setLocalEulerAngles(euler);
  g->transform()->setLocalScale(scale);
  auto* r = g->AddComponent<render::MeshRenderer>();
  r->mesh = render::Mesh::Builtin(mesh);
  r->material = mat;
  return g;
}

// A solid box: drawn and collided with (a unit box collider under the scale).
GameObject* Solid(const std::string& name, GameObject* parent, Vec3 pos, Vec3 size,
                  const std::shared_ptr<render::Material>& mat, Vec3 euler = {0, 0, 0}) {
  GameObject* g = Shape(name, parent, "Box", pos, size, mat, euler);
  g->AddComponent<eng::BoxCollider>();
  return g;
}

GameObject* Zone(const std::string& name, GameObject* parent, Vec3 pos, Vec3 size) {
  GameObject* g = GameObject::Create(name, parent);
  g->transform()->setLocalPosition(pos);
  auto* b = g->AddComponent<eng::BoxCollider>();
  b->setSize(size);
  b->setIsTrigger(true);
  return g;
}

void Place(GameObject* g, const game::Pose& p) {
  g->transform()->setLocalPosition(p.pos);
  g->transform()->setLocalEulerAngles({0, p.yaw, 0});
}

// ---- props -----------------------------------------------------------------

GameObject* BuildBay(GameObject* parent, const game::PropBay& b) {
  GameObject* g = GameObject::Create(b.name.empty() ? "Bay" : b.name, parent);
  Place(g, b.pose);
  const float w = b.size.x, l = b.size.y, t = 0.12f;
  Shape("Left", g, "Box", {-w / 2, 0.01f, 0}, {t, 0.02f, l}, P().paint);
  Shape("Right", g, "Box", {w / 2, 0.01f, 0}, {t, 0.02f, l}, P().paint);
  Shape("End", g, "Box", {0, 0.01f, l / 2}, {w + t, 0.02f, t}, P().paint);
  return g;
}

GameObject* BuildBox(GameObject* parent, const game::PropBox& b) {
  std::shared_ptr<render::Material> mat = b.kind == "kerb"    ? P().kerb
                                          : b.kind == "block" ? P().block
                                          : b.kind == "dock"  ? P().dock
                                                              : P().wall;
  GameObject* g = GameObject::Create(b.name.empty() ? b.kind : b.name, parent);
  Place(g, b.pose);
  Solid("Body", g, {0, b.size.y / 2, 0}, b.size, mat);
  if (b.kind == "dock") {  // a yellow edge where the truck backs up
    Shape("Edge", g, "Box", {0, b.size.y + 0.005f, -b.size.z / 2 + 0.15f}, {b.size.x, 0.01f, 0.3f}, P().yellowPaint);
  }
  return g;
}

GameObject* BuildCone(GameObject* parent, const game::PropCone& c) {
  GameObject* g = GameObject::Create(c.name.empty() ? "Cone" : c.name, parent);
  Place(g, c.pose);
  Shape("Base", g, "Box", {0, 0.03f, 0}, {0.5f, 0.06f, 0.5f}, P().cone);
  Shape("Body", g, "Cylinder", {0, 0.38f, 0}, {0.32f, 0.64f, 0.32f}, P().cone);
  Shape("Stripe", g, "Cylinder", {0, 0.45f, 0}, {0.3f, 0.1f, 0.3f}, P().coneStripe);
  auto* box = g->AddComponent<eng::BoxCollider>();
  box->setSize({0.4f, 0.7f, 0.4f});
  box->setCenter({0, 0.35f, 0});
  return g;
}

menu::VehicleEntry PropEntry(const game::PropCar& c) {
  menu::VehicleEntry e;
  e.name = c.name;
  e.color = c.color;
  e.accent = Color(0.12f, 0.12f, 0.12f);
  if (!menu::ShapeFromName(c.shape, e.shape)) e.shape = menu::VehicleShape::Sedan;
  e.size = menu::BodyStyleOf(menu::ShapeName(e.shape)).size;
  return e;
}

GameObject* BuildParkedCar(GameObject* parent, const game::PropCar& c) {
  GameObject* g = GameObject::Create(c.name.empty() ? "ParkedCar" : c.name, parent);
  Place(g, c.pose);
  menu::VehicleEntry e = PropEntry(c);
  menu::VehicleCatalog::BuildModel(g, e);
  auto* box = g->AddComponent<eng::BoxCollider>();
  box->setSize({e.size.x, e.size.y - 0.15f, e.size.z});
  box->setCenter({0, 0.15f + (e.size.y - 0.15f) / 2, 0});
  return g;
}

// ---- parking targets ---------------------------------------------------------

GameObject* BuildParkingPoint(GameObject* parent, const game::TargetData& t) {
  GameObject* g = GameObject::Create(t.name, parent);
  Place(g, t.pose);
  const float w = t.size.x, l = t.size.y, bar = 0.14f;
  Shape("Bay", g, "Box", {0, 0.012f, 0}, {w, 0.01f, l}, P().bayFill);
  GameObject* outline = GameObject::Create("Outline", g);
  Shape("Left", outline, "Box", {-w / 2, 0.02f, 0}, {bar, 0.03f, l}, P().glow);
  Shape("Right", outline, "Box", {w / 2, 0.02f, 0}, {bar, 0.03f, l}, P().glow);
  Shape("Front", outline, "Box", {0, 0.02f, l / 2}, {w + bar, 0.03f, bar}, P().glow);
  Shape("Back", outline, "Box", {0, 0.02f, -l / 2}, {w + bar, 0.03f, bar}, P().glow);
  // A parking sign above the bay: a white "P" on a blue square, turned
  // towards the camera so it reads from every side, on a yellow post that
  // points down at the bay. It bobs but does not spin.
  GameObject* marker = GameObject::Create("Marker", g);
  marker->transform()->setLocalPosition({0, t.inTruck.empty() ? 2.0f : 1.55f, 0});
  auto* bob = marker->AddComponent<TargetMarker>();
  bob->spinDegreesPerSecond = 0;
  bob->bobHeight = t.inTruck.empty() ? 0.25f : 0.1f;
  marker->AddComponent<FaceCamera>();
  marker->AddComponent<car::FadeForCamera>();  // see-through while the camera passes it
  const float s = t.inTruck.empty() ? 1.f : 0.7f;  // smaller under the container roof
  GameObject* sign = GameObject::Create("Sign", marker);
  sign->transform()->setLocalPosition({0, 0.45f * s, 0});
  sign->transform()->setLocalScale({s, s, s});
  Shape("Board", sign, "Box", {0, 0, 0}, {0.9f, 0.9f, 0.06f}, P().signBlue);
  for (float z : {-0.045f, 0.045f}) {  // the letter on both faces; the board turns to the camera
    GameObject* letter = GameObject::Create(z < 0 ? "Letter" : "LetterBack", sign);
    letter->transform()->setLocalPosition({0, 0, z});
    if (z > 0) letter->transform()->setLocalEulerAngles({0, 180, 0});
    Shape("Stem", letter, "Box", {-0.15f, 0, 0}, {0.13f, 0.62f, 0.03f}, P().signWhite);
    Shape("Top", letter, "Box", {0.01f, 0.245f, 0}, {0.3f, 0.13f, 0.03f}, P().signWhite);
    Shape("Middle", letter, "Box", {0.01f, 0.0f, 0}, {0.3f, 0.13f, 0.03f}, P().signWhite);
    Shape("Bowl", letter, "Box", {0.15f, 0.1225f, 0}, {0.13f, 0.375f, 0.03f}, P().signWhite);
  }
  Shape("Point", marker, "Box", {0, -0.2f * s, 0}, {0.1f * s, 0.4f * s, 0.1f * s}, P().marker);
  // On the map: the bay in green inside a yellow frame, larger than the bay
  // so it stands out from parked cars of any colour.
  // High above everything, so no roof or truck hides it from the map camera.
  GameObject* map = Shape("MapMarker", g, "Box", {0, 6.f, 0}, {w, 0.05f, l}, P().mapTarget);
  map->setLayer(MiniMapLayer());
  const float fr = 1.1f;
  for (auto [fx, fz, sx, sz] : {std::array<float, 4>{-(w + fr) / 2, 0, fr, l + 2 * fr},
                                std::array<float, 4>{(w + fr) / 2, 0, fr, l + 2 * fr},
                                std::array<float, 4>{0, -(l + fr) / 2, w, fr},
                                std::array<float, 4>{0, (l + fr) / 2, w, fr}}) {
    GameObject* edge = Shape("Frame", map, "Box", {fx / w, 0, fz / l}, {sx / w, 1, sz / l}, P().marker);
    edge->setLayer(MiniMapLayer());
  }
  GameObject* zone = Zone("Zone", g, {0, 0, 0}, {t.zone.x, 0.1f, t.zone.y});
  zone->setLayer(ParkingTargetLayer());
  g->SetActive(false);
  return g;
}

// ---- player vehicles -----------------------------------------------------------

const menu::VehicleEntry& CarEntry() {
  const menu::VehicleEntry& sel = menu::VehicleCatalog::Selected();
  if (!sel.truck) return sel;
  for (auto& e : menu::VehicleCatalog::All())
    if (!e.truck) return e;
  return sel;
}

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

void BuildPlayerVehicle(GameObject* go, const menu::VehicleEntry& entry) {
  go->setTag("Player");
  menu::ModelLights lights;
  menu::VehicleCatalog::BuildModel(go, entry, &lights);
  car::Vehicle* vehicle = car::BuildVehicle(go, menu::VehicleCatalog::Tuning(entry), false);
  // Brake and reverse lights, the idle second rear axle, tyre marks.
  auto* looks = go->AddComponent<VehicleLights>();
  looks->vehicle.reset(vehicle);
  looks->model = lights.slot;
  for (auto [idle, driven] : {std::pair{"WheelRL2", "WheelRL"}, std::pair{"WheelRR2", "WheelRR"}})
    if (eng::Transform* w = go->transform()->Find(idle))
      looks->followers.emplace_back(w->gameObject(), go->transform()->Find(driven)->gameObject());
  go->AddComponent<WheelSkid>()->vehicle.reset(vehicle);
  // The detector's probe at the middle of the body, looking down.
  GameObject* probe = GameObject::Create("ParkingProbe", go);
  probe->transform()->setLocalPosition({0, 0.3f, 0});
  auto* parker = probe->AddComponent<Parker>();
  parker->TargetLayer = eng::LayerMask::Bit(ParkingTargetLayer());
  parker->RayLenth = 0.6f;
  // The vehicle's markers, removed once it is parked.
  // A flat arrow on the roof, pointing ahead: plain from the top camera, and
  // out of the chase camera's line of sight to the target.
  GameObject* sign = GameObject::Create("ParkingImage", go);
  sign->transform()->setLocalPosition({0, entry.size.y + 0.02f, 0});
  Shape("Arrow", sign, "Box", {0, 0, 0.1f}, {0.5f, 0.03f, 0.5f}, P().mapPlayer, {0, 45, 0});
  Shape("Shaft", sign, "Box", {0, 0, -0.35f}, {0.22f, 0.03f, 0.6f}, P().mapPlayer);
  GameObject* mapItem = GameObject::Create("MapItem", go);
  auto* item = mapItem->AddComponent<MiniMapItem>();
  item->IsPlayer = true;
  item->FollowThisTranform = true;
  item->FollowPosition = true;
  item->FollowRotation = true;
  item->RepresentativeTemplate = eng::Resources::Load(kPlayerMapArrow);
  auto* cpi = go->AddComponent<CarParkingItem>();
  cpi->m_ParkingImage.reset(sign);
  cpi->m_MapItem.reset(mapItem);
}

void RegisterTemplates() {
  eng::Resources::Register(kPlayerMapArrow, [](GameObject* go) {
    go->setLayer(MiniMapLayer());
    // Larger than the vehicle, so it reads at the map's scale, and above the
    // targets' map markers, so it stays in sight when the vehicle is on one.
    GameObject* body = Shape("Body", go, "Box", {0, 8.f, 0}, {3.4f, 0.1f, 4.8f}, P().mapPlayer);
    body->setLayer(MiniMapLayer());
    GameObject* nose = Shape("Nose", go, "Box", {0, 8.f, 3.0f}, {1.8f, 0.1f, 1.8f}, P().mapPlayer, {0, 45, 0});
    nose->setLayer(MiniMapLayer());
  });
  eng::Resources::Register(kPlayerCarTemplate, [](GameObject* go) { BuildPlayerVehicle(go, CarEntry()); });
  eng::Resources::Register(kPlayerTruckTemplate, [](GameObject* go) { BuildPlayerVehicle(go, TruckEntry()); });
}

// ---- screens -------------------------------------------------------------------

GameObject* UiNode(const std::string& name, GameObject* parent) {
  GameObject* g = GameObject::Create(name, parent);
  g->setLayer(eng::kUILayer);
  ui::RectTransform::Of(g);
  return g;
}

ui::RectTransform* RT(GameObject* g) { return g->GetComponent<ui::RectTransform>(); }

GameObject* Panel(const std::string& name, GameObject* parent, Color bg, bool blocks = true) {
  GameObject* g = UiNode(name, parent);
  RT(g)->Stretch();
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
  auto* t = g->AddComponent<ui::Text>();
  t->text = text;
  t->fontSize = size;
  t->alignment = align;
  t->color = color;
  t->raycastTarget = false;
  return t;
}

ui::Button* MakeButton(GameObject* parent, const std::string& name, const std::string& caption, Vec2 anchor,
                       Vec2 size, Vec2 pos, std::function<void()> fn, Color color = Color(0.16f, 0.5f, 0.9f)) {
  GameObject* g = UiNode(name, parent);
  RT(g)->Place(anchor, size, pos);
  auto* img = g->AddComponent<ui::Image>();
  img->color = color;
  auto* b = g->AddComponent<ui::Button>();
  b->targetGraphic = img;
  b->onClick.AddListener([fn] {
    if (SoundsManager* s = SoundsManager::Instance()) s->PlayButtonSound();
    fn();
  });
  Label(g, "Text", caption, int(size.y * 0.42f), {0.5f, 0.5f}, size, {0, 0});
  return b;
}

std::function<void()> Flow(void (GameManager::*op)()) {
  return [op] {
    if (GameManager* gm = GameManager::Instance()) (gm->*op)();
  };
}

struct Screens {
  GameObject *mission, *gameplay, *pause, *success, *fail;
  ui::Text* countdown;
  ui::Image* fill;
  ui::Text* objective;
};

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
    ui::Button* b = MakeButton(box, opts[i].name, opts[i].caption, {0.5f, 0.5f}, {180, 46}, {(i - 1) * 200.f, -12},
                               [c, index] {
                                 if (c) c->SelectControls(index);
                               },
                               Color(0.25f, 0.28f, 0.32f));
    GameObject* mark = UiNode("Selected", b->gameObject());
    RT(mark)->Place({0.5f, 0}, {150, 5}, {0, 4});
    auto* img = mark->AddComponent<ui::Image>();
    img->color = Color(0.3f, 1.0f, 0.4f);
    img->raycastTarget = false;
    Ref<ui::Image> r(img);
    if (index == 1) controls->WheelSelect = r;
    if (index == 2) controls->ArrowsSelect = r;
    if (index == 3) controls->TiltSelect = r;
  }
}

Screens BuildScreens(const game::LevelLayout& level) {
  Screens s{};
  GameObject* canvasGo = UiNode("LevelCanvas", nullptr);
  auto* canvas = canvasGo->AddComponent<ui::Canvas>();
  canvas->sortingOrder = 10;
  canvas->referenceResolution = {1280, 720};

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
  Label(card, "TimeLimit", "Time limit  " + Timer::Format(level.time), 24, {0.5f, 1}, {680, 30}, {0, -250},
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
  clockBg->raycastTarget = false;
  s.countdown = Label(clock, "Countdown", "0 : 0", 34, {0.5f, 0.5f}, {220, 56}, {0, 0});
  s.objective = Label(s.gameplay, "ObjectiveText", "", 20, {0.5f, 1}, {300, 26}, {0, -86});
  GameObject* fillBg = UiNode("ParkingFill", s.gameplay);
  RT(fillBg)->Place({0.5f, 1}, {320, 20}, {0, -114});
  auto* fillBgImg = fillBg->AddComponent<ui::Image>();
  fillBgImg->color = Color(0, 0, 0, 0.55f);
  fillBgImg->raycastTarget = false;
  GameObject* fillGo = UiNode(Parker::kFillBarName, fillBg);
  RT(fillGo)->Stretch();
  s.fill = fillGo->AddComponent<ui::Image>();
  s.fill->type = ui::ImageType::Filled;
  s.fill->fillMethod = ui::FillMethod::Horizontal;
  s.fill->fillOrigin = int(ui::FillOrigin::Left);
  s.fill->color = Color(0.25f, 0.95f, 0.35f);
  s.fill->raycastTarget = false;
  s.fill->setFillAmount(0);
  Label(fillBg, "Caption", "PARKING", 14, {0.5f, 0.5f}, {320, 20}, {0, 0});
  MakeButton(s.gameplay, "PauseButton", "II", {0, 1}, {70, 70}, {50, -50}, Flow(&GameManager::Pause),
             Color(0.2f, 0.2f, 0.25f, 0.85f));
  GameObject* mapFrame = UiNode("MiniMap", s.gameplay);
  RT(mapFrame)->Place({1, 1}, {236, 236}, {-128, -128});
  auto* frameImg = mapFrame->AddComponent<ui::Image>();
  frameImg->color = Color(0.05f, 0.05f, 0.07f, 0.9f);
  frameImg->raycastTarget = false;
  GameObject* mapView = UiNode("MapView", mapFrame);
  RT(mapView)->Place({0.5f, 0.5f}, {224, 224}, {0, 0});
  auto* raw = mapView->AddComponent<ui::RawImage>();
  raw->raycastTarget = false;
  s.gameplay->SetActive(false);

  // Pause, success, fail.
  auto endPanel = [&](const std::string& name, const std::string& title, Color titleColor) {
    GameObject* p = Panel(name, canvasGo, Color(0, 0, 0, 0.6f));
    GameObject* c = UiNode("Card", p);
    RT(c)->Place({0.5f, 0.5f}, {620, 380}, {0, 20});
    c->AddComponent<ui::Image>()->color = Color(0.1f, 0.12f, 0.16f, 0.96f);
    Label(c, "Title", title, 46, {0.5f, 1}, {600, 64}, {0, -40}, ui::TextAnchor::MiddleCenter, titleColor);
    Label(c, "Result", "", 24, {0.5f, 1}, {600, 30}, {0, -100}, ui::TextAnchor::MiddleCenter,
          Color(0.85f, 0.85f, 0.85f));
    p->SetActive(false);
    return p;
  };
  s.pause = endPanel("PausePanel", "PAUSED", Color::White());
  MakeButton(s.pause, "ResumeButton", "RESUME", {0.5f, 0.5f}, {240, 64}, {0, 10}, Flow(&GameManager::Resume),
             Color(0.15f, 0.7f, 0.3f));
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

  s.mission->SetActive(false);  // the flow controller shows it at level start
  return s;
}

// ---- the lot -------------------------------------------------------------------

constexpr float kLotHalf = 60.f;

void BuildLot() {
  GameObject* lot = GameObject::Create("Lot");
  GameObject* ground = Shape("Ground", lot, "Plane", {0, 0, 0}, {kLotHalf / 5, 1, kLotHalf / 5}, P().asphalt);
  ground->AddComponent<eng::PlaneCollider>();
  Shape("Verge", lot, "Plane", {0, -0.02f, 0}, {40, 1, 40}, P().grass);
  const float h = 1.2f, t = 0.4f, L = kLotHalf * 2 + t;
  Solid("WallNorth", lot, {0, h / 2, kLotHalf}, {L, h, t}, P().wall);
  Solid("WallSouth", lot, {0, h / 2, -kLotHalf}, {L, h, t}, P().wall);
  Solid("WallEast", lot, {kLotHalf, h / 2, 0}, {t, h, L}, P().wall);
  Solid("WallWest", lot, {-kLotHalf, h / 2, 0}, {t, h, L}, P().wall);
  // Driving lanes: dashed centre lines.
  for (float z = -54; z <= 54; z += 6) Shape("Dash", lot, "Box", {0, 0.01f, z}, {0.15f, 0.02f, 3}, P().paint);
  for (float x = -54; x <= 54; x += 6) Shape("Dash", lot, "Box", {x, 0.01f, 0}, {3, 0.02f, 0.15f}, P().paint);
}

// ---- container truck -------------------------------------------------------------

}  // namespace

void BuildContainerTruck(GameObject* root) {
  const float floorY = kContainerFloor, doorZ = kContainerDoorZ, frontZ = 3.8f;
  const float innerHalf = 1.475f, wallT = 0.15f, innerH = 2.6f;
  const float len = frontZ - doorZ, midZ = (frontZ + doorZ) / 2;
  // Cab and chassis.
  GameObject* cab = GameObject::Create("Cab", root);
  Solid("Body", cab, {0, 1.75f, 5.1f}, {2.5f, 2.5f, 2.2f}, P().truckCab);
  Shape("Windscreen", cab, "Box", {0, 2.3f, 6.21f}, {2.2f, 0.9f, 0.02f}, P().truckGlass);
  Shape("Bumper", cab, "Box", {0, 0.55f, 6.25f}, {2.5f, 0.3f, 0.15f}, P().steel);
  Shape("Chassis", root, "Box", {0, 0.3f, 0.8f}, {2.0f, 0.2f, 10.4f}, P().steel);
  for (float z : {-2.8f, -1.6f, 4.8f})
    for (float x : {-1.1f, 1.1f}) Shape("Wheel", root, "Cylinder", {x, 0.45f, z}, {0.9f, 0.35f, 0.9f}, P().tyre, {0, 0, 90});
  // Container: floor, walls, front, see-through roof.
  GameObject* box = GameObject::Create("Container", root);
  Solid("Floor", box, {0, floorY - 0.1f, midZ}, {2 * innerHalf + 2 * wallT, 0.2f, len}, P().steel);
  Solid("WallLeft", box, {-innerHalf - wallT / 2, floorY + innerH / 2, midZ}, {wallT, innerH, len}, P().container);
  Solid("WallRight", box, {innerHalf + wallT / 2, floorY + innerH / 2, midZ}, {wallT, innerH, len}, P().container);
  Solid("Front", box, {0, floorY + innerH / 2, frontZ + wallT / 2}, {2 * innerHalf + 2 * wallT, innerH, wallT},
        P().container);
  // The roof is see-through from above; it is solid so that the chase
  // camera stays under it while the car is inside.
  Solid("Roof", box, {0, floorY + innerH + 0.06f, midZ}, {2 * innerHalf + 2 * wallT, 0.12f, len}, P().containerRoof);
  // Ramp from the ground up to the floor.
  const float rampLen = 3.2f;
  const float angle = std::atan2(floorY, rampLen) * eng::math::kRad2Deg;
  const float slope = std::sqrt(rampLen * rampLen + floorY * floorY);
  const float a = angle * eng::math::kDeg2Rad;
  Solid("Ramp", root, {0, floorY / 2 - 0.05f * std::cos(a), doorZ - rampLen / 2 + 0.05f * std::sin(a)},
        {2 * innerHalf, 0.1f, slope}, P().steel, {-angle, 0, 0});
  // The door hangs from a hinge on the top rear edge and swings up and out.
  GameObject* hinge = GameObject::Create("DoorHinge", root);
  hinge->transform()->setLocalPosition({0, floorY + innerH, doorZ});
  auto* anim = hinge->AddComponent<eng::Animator>();
  hinge->AddComponent<ContainerDoor>();
  Solid("Door", hinge, {0, -innerH / 2 - 0.02f, -0.06f}, {2 * innerHalf, innerH - 0.06f, 0.08f}, P().door);
  // The zone before the ramp opens the door; the one at the front closes it.
  GameObject* mouth = Zone("DoorZone", root, {0, 1.0f, doorZ - rampLen - 1.2f}, {3.0f, 2.0f, 2.2f});
  mouth->AddComponent<TruckContainerTrigger>()->TruckDoorAnimator.reset(anim);
  GameObject* inside = Zone("InsideZone", root, {0, floorY + 0.7f, frontZ - 1.0f}, {2.8f, 1.4f, 1.6f});
  inside->AddComponent<ContainerTriggerinside>()->TruckDoorAnimator.reset(anim);
}

namespace {

// ---- one level's objects and mission ---------------------------------------------

struct LevelObjects {
  GameObject* group = nullptr;
  std::map<std::string, GameObject*> byName;
  GameObject* Named(const std::string& n) const {
    auto it = byName.find(n);
    return it == byName.end() ? nullptr : it->second;
  }
};

Mission BuildMission(const game::LevelLayout& layout, bool withProps, GameObject* sharedTruck) {
  char groupName[16];
  std::snprintf(groupName, sizeof groupName, "Level%02d", layout.number);
  LevelObjects lv;
  lv.group = GameObject::Create(groupName);
  auto keep = [&lv](GameObject* g) {
    lv.byName[g->name()] = g;
    return g;
  };
  if (withProps) {
    auto hide = [](GameObject* g, bool hidden) {
      if (hidden) g->SetActive(false);
      return g;
    };
    for (auto& b : layout.bays) keep(BuildBay(lv.group, b));
    for (auto& b : layout.boxes) keep(hide(BuildBox(lv.group, b), b.hidden));
    for (auto& c : layout.cars) keep(hide(BuildParkedCar(lv.group, c), c.hidden));
    for (auto& c : layout.cones) keep(hide(BuildCone(lv.group, c), c.hidden));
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
    o.TargetVehicle = eng::Resources::Load(os.vehicle == "truck" ? kPlayerTruckTemplate : kPlayerCarTemplate);
    o.DonotDisableAfter = os.keep;
    GameObject* targetParent = lv.group;
    if (os.target.inTruck == "shared") {
      targetParent = sharedTruck;
    } else if (!os.target.inTruck.empty()) {
      targetParent = lv.Named(os.target.inTruck);
      if (!targetParent) targetParent = lv.group;
    }
    o.ParkingPoint.reset(keep(BuildParkingPoint(targetParent, os.target)));
    o.UseGlobalParkingTruck = os.useSharedTruck;
    if (!os.ownTruck.empty()) {
      o.UseThisParkingTruck = true;
      o.ParkingTruck.reset(lv.Named(os.ownTruck));
    }
    if (os.hasTruckPoint) {
      GameObject* tp = GameObject::Create("TruckPoint" + std::to_string(i + 1), lv.group);
      Place(tp, os.truckPoint);
      o.TruckParkingPoint.reset(tp);
    } else if (o.ParkingTruck) {
      o.TruckParkingPoint.reset(o.ParkingTruck.get());
    }
    auto named = [&](const std::string& n) {
      GameObject* g = lv.Named(n);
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
  if (!withProps) lv.group->SetActive(false);
  return m;
}

bool& LevelOptionApplied() {
  static bool applied = false;
  return applied;
}

void ApplyLevelOption(int buildIndex) {
  if (LevelOptionApplied()) return;
  LevelOptionApplied() = true;
  const Options& o = Current();
  bool startsHere = o.startScene == "Day" || o.startScene == std::to_string(buildIndex);
  if (startsHere && o.level >= 0) game::GameKeys::SetSelectedLevelIndex(o.level);
}

void BuildLevelScene(eng::Scene& scene, int buildIndex) {
  ApplyLevelOption(buildIndex);
  SoundsManager::RegisterTemplate();
  RegisterTemplates();
  const auto& layouts = LevelLayouts();
  int selected = game::GameKeys::SelectedLevelIndex();
  int shown = (selected >= 0 && selected < int(layouts.size())) ? selected : 0;
  const game::LevelLayout& level = layouts[shown];

  render::RenderSettings::skyColor = Color(0.45f, 0.65f, 0.9f);
  render::RenderSettings::horizonColor = Color(0.85f, 0.9f, 0.95f);
  render::RenderSettings::ambientLight = Color(0.45f, 0.45f, 0.5f);
  GameObject* sun = GameObject::Create("Sun");
  sun->transform()->setEulerAngles({50, -35, 0});
  sun->AddComponent<render::Light>()->intensity = 1.1f;

  BuildLot();

  // Vehicles created by the objectives become the player's.
  auto* vsm = GameObject::Create("VehicleSceneManager")->AddComponent<car::VehicleSceneManager>();
  vsm->registerSpawnedVehiclesAsPlayer = true;
  car::VehicleCamera* vcam = car::BuildVehicleCamera();
  if (auto* cam = vcam->GetComponent<render::Camera>()) cam->cullingMask &= ~eng::LayerMask::Bit(MiniMapLayer());
  vsm->activePlayerCamera.reset(vcam);
  if (!level.objectives.empty()) {  // the briefing looks at the first start point
    const game::Pose& p = level.objectives[0].start;
    float yaw = p.yaw * eng::math::kDeg2Rad;
    Vec3 back{-std::sin(yaw) * 9.f, 5.f, -std::cos(yaw) * 9.f};
    vcam->transform()->setPosition(p.pos + back);
    vcam->transform()->LookAt(p.pos + Vec3(0, 1, 0));
  }

  // Mini-map: a top-down camera drawing into a texture shown in a corner.
  GameObject* mapCamGo = GameObject::Create("MiniMapCamera");
  Vec3 mapStart = level.objectives.empty() ? Vec3(0) : level.objectives[0].start.pos;
  mapCamGo->transform()->setPosition({mapStart.x, 60, mapStart.z});
  mapCamGo->transform()->setEulerAngles({90, 0, 0});
  auto* mapCam = mapCamGo->AddComponent<render::Camera>();
  mapCam->orthographic = true;
  mapCam->orthographicSize = 36;  // wide enough that each objective's target is on the map from its start
  mapCam->clearFlags = render::CameraClearFlags::SolidColor;
  mapCam->backgroundColor = Color(0.1f, 0.12f, 0.14f);
  mapCam->cullingMask = eng::LayerMask::Bit(eng::kDefaultLayer) | eng::LayerMask::Bit(MiniMapLayer());
  mapCam->depth = -1;
  mapCam->targetTexture = std::make_shared<render::RenderTexture>(256, 256);
  mapCamGo->AddComponent<MiniMapBehavior>();

  // The shared truck, placed and shown by the objectives that use it.
  GameObject* sharedTruck = GameObject::Create("ParkingTruck");
  BuildContainerTruck(sharedTruck);

  // Missions of all ten levels; props only for the one played now.
  auto* oh = GameObject::Create("Objectives")->AddComponent<ObjectivesHandler>();
  oh->ParkingTruck.reset(sharedTruck);
  oh->Cam.reset(vcam->gameObject());
  for (int i = 0; i < int(layouts.size()); ++i) oh->Missions.push_back(BuildMission(layouts[i], i == shown, sharedTruck));
  sharedTruck->SetActive(false);

  Screens s = BuildScreens(level);
  mediation::AttachLevelCallPoints(s.gameplay);
  if (auto* raw = s.gameplay->transform()->Find("MiniMap/MapView")->gameObject()->GetComponent<ui::RawImage>())
    raw->texture = mapCam->targetTexture;
  GameObject* controllerCanvas = car::BuildControllerCanvas();
  GameObject* bikeCanvas = BuildBikeControllerCanvas(nullptr, false);  // no level has a motorbike

  GameObject* timerGo = GameObject::Create("Timer");
  auto* timer = timerGo->AddComponent<Timer>();
  timer->CountTxt.reset(s.countdown);
  timer->Counter = level.time;  // shown from the start; the first objective starts it
  s.countdown->text = Timer::Format(level.time);

  GameObject* gmGo = GameObject::Create("GameManager");
  auto* gm = gmGo->AddComponent<GameManager>();
  gm->MissionPanel.reset(s.mission);
  gm->GamePlayPanel.reset(s.gameplay);
  gm->PausePanel.reset(s.pause);
  gm->SuccessPanel.reset(s.success);
  gm->FailPanel.reset(s.fail);
  gm->Menus = {Ref<GameObject>(s.gameplay)};
  if (controllerCanvas) gm->ControllerCanvas.reset(controllerCanvas->GetComponent<ui::Canvas>());
  if (bikeCanvas) gm->BikeControllerCanvas.reset(bikeCanvas->GetComponent<ui::Canvas>());
  gm->AudioMixerGroup = SoundsManager::SoundMixer()->FindGroup("Sound");
  auto* hud = gmGo->AddComponent<LevelHud>();
  hud->objectiveText.reset(s.objective);
  hud->jingles.reset(gmGo->AddComponent<audio::AudioSource>());

  if (Current().autoplay) {
    auto* pilot = GameObject::Create("Autopilot")->AddComponent<game::Autopilot>();
    pilot->levels = &LevelLayouts();
    pilot->quitAfterLevel = Current().level >= 0 && (Current().startScene == "Day" ||
                                                      Current().startScene == std::to_string(buildIndex));
    if (!pilot->quitAfterLevel && mediation::AdRequestSeconds() > pilot->buttonDelay) pilot->buttonDelay = mediation::AdRequestSeconds();
  }
  (void)scene;
}

}  // namespace

int ParkingTargetLayer() {
  static int l = NamedLayer("ParkingTarget", 9);
  return l;
}

int MiniMapLayer() {
  static int l = NamedLayer("MiniMap", 10);
  return l;
}

const std::vector<game::LevelLayout>& LevelLayouts() {
  auto& s = Layouts();
  if (s.empty()) s = game::LoadLevels(eng::Application::assetsPath() + "/levels");
  return s;
}

void ResetState() {
  Layouts().clear();
  LevelOptionApplied() = false;
}

void RegisterLevelScene(int buildIndex) {
  game::GameKeys::SeedRandom(Current().seed);
  eng::SceneManager::Register(buildIndex, "Day", [buildIndex](eng::Scene& s) { BuildLevelScene(s, buildIndex); });
}

}  // namespace app
