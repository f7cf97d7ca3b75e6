// The garage's showroom (see showroom.h).
#include "app/showroom.h"

#include <cmath>
#include <memory>

#include "platform/audio/audio.h"
#include "platform/engine/gameobject.h"
#include "platform/render/components.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/model_library.h"
#include "platform/render/render_settings.h"
#include "platform/render/shapes.h"

namespace app {

using eng::Color;
using eng::GameObject;
using eng::Vec3;
using render::Mesh;
using render::shapes::Hex;
using render::shapes::Rgba;
namespace shapes = render::shapes;

namespace {

// Builds the garage room, its camera and its key light, and returns the room object. Shapes are
// gathered into one mesh per material, with colours given shape by shape, and each finished mesh
// goes to Drawn, which makes it a rendered object under the room. A surface that needs its own
// material therefore needs its own mesh. The constants here fix the room around a turntable
// centred on the origin; the walls, floor and table follow them, while the pots and plants have
// fixed spots.
constexpr float kHalfWidth = 14.f, kBack = -11.f, kFront = 12.f, kHeight = 8.f;
constexpr float kTableRadius = 4.2f, kTableTop = 0.12f;

// The base colour is white because the colours are chosen per shape in the mesh, so one material
// can serve shapes of many colours.
std::shared_ptr<render::Material> Surface(const char* name, float roughness, float metallic = 0.f) {
  auto m = render::Material::Create(Color::White());
  m->name = name;
  m->roughness = roughness;
  m->metallic = metallic;
  return m;
}

// Glowing strips: lit from inside, the same in any light.
std::shared_ptr<render::Material> Glow(Color c, const char* name) {
  auto m = render::Material::Create(c);
  m->name = name;
  m->unlit = true;
  m->emission = Color(c.r * 0.35f, c.g * 0.35f, c.b * 0.35f, 1);
  return m;
}

GameObject* Drawn(const char* name, GameObject* parent, std::shared_ptr<Mesh> mesh,
                  std::shared_ptr<render::Material> material, bool shadows = true) {
  mesh->name = name;
  // Callers finish adding shapes before they call Drawn, so one mark covers the whole mesh. It
  // must come before the move below, which leaves `mesh` empty.
  mesh->MarkChanged();
  GameObject* g = GameObject::Create(name, parent);
  auto* r = g->AddComponent<render::MeshRenderer>();
  r->mesh = std::move(mesh);
  r->material = std::move(material);
  r->castShadows = shadows;
  return g;
}

// Polished warm-grey stone tiles, 2 m square, with lighter joints.
std::shared_ptr<Mesh> Floor() {
  auto m = std::make_shared<Mesh>();
  const float tile = 2.f, joint = 0.02f;
  int k = 0;
  // The small slack keeps rounding in the summed z from adding a row at the far edge. Rows start
  // at -11, -9 and so on up to 11, which makes twelve.
  for (float z = kBack; z < kFront - 1e-3f; z += tile, ++k)
    for (float x = -kHalfWidth; x < kHalfWidth - 1e-3f; x += tile) {
      // Rounding turns x back into a column number, and adding the row number k alternates the
      // shades like a chessboard. At x = -10 the column is 2, so row 0 takes the darker 0x34302B
      // and row 1 the lighter shade.
      Rgba c = (int(std::lround((x + kHalfWidth) / tile)) + k) % 2 ? Hex(0x3B3530) : Hex(0x34302B);
      shapes::Panel(*m, {x + joint, 0, z + joint}, {x + tile - joint, 0, z + joint}, {x + tile - joint, 0, z + tile - joint},
                    {x + joint, 0, z + tile - joint}, c, {0, 1, 0});
    }
  // The joints: one panel under the tiles, a touch lower.
  shapes::Panel(*m, {-kHalfWidth, -0.002f, kBack}, {kHalfWidth, -0.002f, kBack}, {kHalfWidth, -0.002f, kFront},
                {-kHalfWidth, -0.002f, kFront}, Hex(0x5A544C), {0, 1, 0});
  return m;
}

// White walls of panels, a dark band with the brand colour along the back,
// tall windows down the sides.
void Walls(GameObject* room, std::shared_ptr<render::Material> lights) {
  auto walls = std::make_shared<Mesh>();
  auto glass = std::make_shared<Mesh>();
  auto strips = std::make_shared<Mesh>();
  const Vec3 inside(0, kHeight / 2, 0);
  // Back wall: panels with a lit strip between each pair.
  for (float x = -kHalfWidth; x < kHalfWidth - 1e-3f; x += 4.f) {
    shapes::BevelBox(*walls, {x + 2.f, kHeight / 2, kBack - 0.2f}, {3.9f, kHeight, 0.4f}, 0.04f, Hex(0xE4E6EA));
    // Panels 3.9 wide on a pitch of 4 leave gaps of 0.1, and the strip is centred on the gap. For
    // x = -14 the gap runs from -10.05 to -9.95 and the strip from -10.04 to -9.96.
    shapes::Panel(*strips, {x + 3.96f, 0.3f, kBack + 0.01f}, {x + 4.04f, 0.3f, kBack + 0.01f},
                  {x + 4.04f, kHeight - 0.3f, kBack + 0.01f}, {x + 3.96f, kHeight - 0.3f, kBack + 0.01f}, shapes::kWhite,
                  {0, 0, 1});
  }
  shapes::BevelBox(*walls, {0, 2.9f, kBack + 0.06f}, {2 * kHalfWidth, 1.1f, 0.12f}, 0.03f, Hex(0x2A2E35));
  shapes::BevelBox(*walls, {0, 2.38f, kBack + 0.13f}, {2 * kHalfWidth, 0.08f, 0.04f}, 0.01f, Hex(0xF4B400));
  // Side walls: a sill, tall windows between pillars, a lintel.
  for (float side : {-1.f, 1.f}) {
    const float x = side * kHalfWidth;
    shapes::BevelBox(*walls, {x, 0.5f, (kBack + kFront) / 2}, {0.4f, 1.f, kFront - kBack}, 0.04f, Hex(0xD9DCE1));
    // The lintel spans 6.2 to 8 and the glass below ends at kHeight - 1.8, the same 6.2. The
    // sill's top at 1 is likewise the glass's lower edge, so change these heights together.
    shapes::BevelBox(*walls, {x, kHeight - 0.9f, (kBack + kFront) / 2}, {0.4f, 1.8f, kFront - kBack}, 0.04f,
                     Hex(0xD9DCE1));
    // The depth of 23 makes four bays of 5.75, with pillars at -11, -5.25, 0.5, 6.25 and 12. The
    // slack keeps the last pillar if the sum lands just above 12.
    for (float z = kBack; z <= kFront + 1e-3f; z += 5.75f)
      shapes::BevelBox(*walls, {x, kHeight / 2, z}, {0.6f, kHeight, 0.6f}, 0.05f, Hex(0xC9CDD3));
    const float gx = x - side * 0.05f;
    shapes::Panel(*glass, {gx, 1.f, kBack}, {gx, 1.f, kFront}, {gx, kHeight - 1.8f, kFront}, {gx, kHeight - 1.8f, kBack},
                  shapes::kWhite, {-side, 0, 0});
    // A lit strip along the top of the windows.
    shapes::Panel(*strips, {x - side * 0.22f, kHeight - 1.75f, kBack}, {x - side * 0.22f, kHeight - 1.75f, kFront},
                  {x - side * 0.22f, kHeight - 1.65f, kFront}, {x - side * 0.22f, kHeight - 1.65f, kBack}, shapes::kWhite,
                  {-side, 0, 0});
  }
  (void)inside;
  Drawn("Walls", room, walls, Surface("ShowroomWall", 0.7f));
  auto glassMat = render::Material::Create(Color::Rgb8(0x44, 0x64, 0x82));
  glassMat->name = "ShowroomGlass";
  glassMat->roughness = 0.08f;
  glassMat->metallic = 0.2f;
  Drawn("Windows", room, glass, glassMat, false);
  Drawn("LightStrips", room, strips, lights, false);
}

// The turntable: a low round platform with a lit ring at its foot and rings
// set into its top.
void Turntable(GameObject* room, std::shared_ptr<render::Material> ring) {
  auto table = std::make_shared<Mesh>();
  const float r = kTableRadius, h = kTableTop;
  shapes::Lathe(*table, {{r, 0.f}, {r, h - 0.03f}, {r - 0.03f, h}, {0.f, h}}, {r * 0.5f, h * 0.5f}, 72, Hex(0x9A958E),
                true);
  // The rings lie 0.002 above the top, since two surfaces at the same height would flicker through
  // each other.
  for (float rr : {1.6f, 3.2f})
    shapes::Lathe(*table, {{rr + 0.03f, h + 0.002f}, {rr - 0.03f, h + 0.002f}}, {rr, 0.f}, 72, Hex(0x77726B), false);
  Drawn("Turntable", room, table, Surface("Turntable", 0.35f, 0.1f));
  auto led = std::make_shared<Mesh>();
  // The band stands 0.012 outside the table's side, which would otherwise hide it, and below the
  // bevel that starts at 0.09.
  shapes::Lathe(*led, {{r + 0.012f, 0.025f}, {r + 0.012f, 0.075f}}, {0.f, 0.05f}, 72, shapes::kWhite, true);
  Drawn("TurntableLight", room, led, ring, false);
}

// Display stands and plants in the corners, out of the camera's way.
void Dressing(GameObject* room) {
  auto stands = std::make_shared<Mesh>();
  const Vec3 spots[] = {{-10.5f, 0, -8.f}, {10.5f, 0, -8.f}, {-11.f, 0, 4.f}, {11.f, 0, 4.f}};
  for (const Vec3& p : spots) {
    // A pot.
    shapes::Lathe(*stands, {{0.45f, 0.f}, {0.55f, 0.8f}, {0.5f, 0.82f}, {0.f, 0.82f}}, {0.2f, 0.4f}, 16, Hex(0x3A3E46),
                  false, glm::translate(eng::Mat4(1), p));
    GameObject* plant = GameObject::Create("Plant", room);
    plant->transform()->setLocalPosition(p + Vec3(0, 0.8f, 0));
    plant->transform()->setLocalScale({0.5f, 0.5f, 0.5f});
    render::PlaceModel(plant, "tree_round", {}, {2, 4, 2});
  }
  // A tyre rack on the back wall, for the workshop behind the showroom.
  for (int i = 0; i < 4; ++i)
    shapes::Lathe(*stands, {{0.33f, -0.12f}, {0.36f, -0.08f}, {0.36f, 0.08f}, {0.33f, 0.12f}, {0.2f, 0.12f}},
                  {0.28f, 0.f}, 20, Hex(0x2A2C30), true,
                  glm::translate(eng::Mat4(1), Vec3(-6.f + 0.8f * float(i), 0.6f, kBack + 0.5f)) *
                      glm::rotate(eng::Mat4(1), 1.5708f, Vec3(1, 0, 0)));
  // The shelf is centred on the four tyres at x = -6, -5.2, -4.4 and -3.6, whose middle is -4.8.
  // Another count or spacing needs a new centre and width.
  shapes::BevelBox(*stands, {-4.8f, 0.3f, kBack + 0.5f}, {3.6f, 0.08f, 0.7f}, 0.02f, Hex(0x5E636B));
  Drawn("Stands", room, stands, Surface("ShowroomStands", 0.6f));
}

}  // namespace

// `cameraOut` is written without a check, so it must not be null. The camera and the light are
// created without a parent, so they are not part of the returned room.
GameObject* BuildShowroom(GameObject** cameraOut) {
  // The reset comes first because it would undo the colours set below if it ran after them.
  render::RenderSettings::ResetState();
  render::RenderSettings::skyColor = Color(0.10f, 0.12f, 0.17f, 1);
  render::RenderSettings::horizonColor = Color(0.22f, 0.24f, 0.30f, 1);
  render::RenderSettings::ambientLight = Color(0.70f, 0.69f, 0.67f, 1);  // warm indoor light
  render::RenderSettings::groundColor = Color(0.52f, 0.50f, 0.47f, 1);

  GameObject* cam = GameObject::Create("Main Camera");
  cam->setTag("MainCamera");
  cam->transform()->setPosition({4.5f, 3.0f, 8.5f});
  // LookAt works from the current position, so the position has to be set before it.
  cam->transform()->LookAt({0, 1, 0});
  auto* c = cam->AddComponent<render::Camera>();
  c->fieldOfView = 42;
  c->clearFlags = render::CameraClearFlags::Skybox;
  c->cullingMask = ~(1u << 5);  // not the UI layer
  cam->AddComponent<audio::AudioListener>();
  *cameraOut = cam;

  // The key light from above the camera's shoulder, soft shadows under the car.
  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform()->setEulerAngles({58, -28, 0});
  auto* l = sun->AddComponent<render::Light>();
  l->color = Color(1.f, 0.97f, 0.92f);
  l->intensity = 1.15f;
  l->shadows = render::LightShadows::Soft;
  l->shadowStrength = 0.7f;

  GameObject* room = GameObject::Create("Garage");
  Drawn("Floor", room, Floor(), Surface("ShowroomFloor", 0.2f, 0.05f), false);
  auto white = Glow(Color(0.98f, 0.98f, 1.f), "ShowroomLight");
  Walls(room, white);
  Turntable(room, Glow(Color::Rgb8(0xF4, 0xB4, 0x00), "TurntableRing"));
  Dressing(room);
  return room;
}

}  // namespace app
