// The showcase scene: primitives and a compound shape under a shadowing
// light, a transparent box, grid and debug lines, a top-down camera drawing
// into a texture shown by the UI, and every widget of the toolkit.
#include "platform/render/showcase.h"

#include <cmath>
#include <string>

#include "platform/audio/audio.h"
#include "platform/engine/application.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/scene.h"
#include "platform/engine/time.h"
#include "platform/render/components.h"
#include "platform/render/render_settings.h"
#include "platform/ui/ui.h"

namespace render {

namespace {

using eng::Color;
using eng::GameObject;
using eng::Vec2;
using eng::Vec3;

// Turns its object and draws its axes each frame.
class Spinner : public eng::Component {
 public:
  // At the default speed a full turn takes 12 seconds of game time.
  float degreesPerSecond = 30.f;
  void Update() override {
    // Scaling by the frame time keeps the speed independent of the frame rate: at 30 degrees per
    // second, a frame of 0.02 s turns the object 0.6 degrees about y.
    transform()->Rotate({0, degreesPerSecond * eng::Time::deltaTime(), 0});
    Vec3 p = transform()->position();
    // The axes are read after the rotation, so the lines match the pose of this frame: red for
    // right, green for up, blue for forward.
    Debug::DrawLine(p, p + transform()->right() * 1.5f, Color(1, 0, 0, 1));
    Debug::DrawLine(p, p + transform()->up() * 1.5f, Color(0, 1, 0, 1));
    Debug::DrawLine(p, p + transform()->forward() * 1.5f, Color(0, 0, 1, 1));
  }
};

// Sweeps the fill amounts of the filled images, on the game clock (as the
// car spins), so a time scale of 0 holds the whole picture still.
class FillAnimator : public eng::Component {
 public:
  // Borrowed pointers, used without a check, so an image has to stay alive for as long as it is
  // listed. BuildUi lists three images that sit below the canvas carrying this component.
  std::vector<ui::Image*> images;
  bool animate = true;
  void Update() override {
    if (!animate) return;
    // One sweep takes 4 seconds. The offset makes time zero give 0.65, the amount BuildUi sets, so
    // the images start without a jump; at about 1.4 s the sum reaches 1 and fmod wraps it to 0.
    float t = float(std::fmod(eng::Time::time() * 0.25 + 0.65, 1.0));
    for (auto* i : images) i->setFillAmount(t);
  }
};

// Makes a square texture of n by n cells, each 8 pixels wide. An even n repeats without a seam; an
// odd n would put two cells of equal colour side by side at the joint.
std::shared_ptr<media::Texture2D> Checker(int n, Color a, Color b) {
  auto t = std::make_shared<media::Texture2D>(n * 8, n * 8);
  // The parity of the cell's column plus row picks the colour: pixel (9, 3) lies in cell (1, 0),
  // sum 1, and gets a; pixel (9, 12) lies in cell (1, 1), sum 2, and gets b.
  for (int y = 0; y < n * 8; ++y)
    for (int x = 0; x < n * 8; ++x) t->SetPixel(x, y, ((x / 8 + y / 8) & 1) ? a : b);
  // Repeat is what lets a texture scale above 1, as on the ground, tile the cells; Point keeps
  // their edges hard when magnified.
  t->wrapMode = media::WrapMode::Repeat;
  t->filterMode = media::FilterMode::Point;
  return t;
}

// Each call makes a material of its own, so a caller can change the texture or transparency of one
// object and leave the others alone. Position and scale are relative to the parent, if one is
// given.
GameObject* Solid(const std::string& name, std::shared_ptr<Mesh> mesh, Color c, Vec3 pos, Vec3 scale = Vec3(1),
                  GameObject* parent = nullptr) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->setLocalPosition(pos);
  go->transform()->setLocalScale(scale);
  auto* r = go->AddComponent<MeshRenderer>();
  r->mesh = std::move(mesh);
  r->material = Material::Create(c);
  r->material->name = name;
  return go;
}

// UI helpers: an element under a parent with anchors, size and position.
GameObject* Element(const std::string& name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 pos) {
  GameObject* go = GameObject::Create(name, parent);
  ui::RectTransform::Of(go)->Place(anchor, size, pos);
  // Both cameras in BuildWorld mask out layer 5, which keeps the interface objects out of the 3-D
  // views.
  go->setLayer(5);
  return go;
}

ui::Image* AddImage(GameObject* go, Color c) {
  auto* i = go->AddComponent<ui::Image>();
  i->color = c;
  return i;
}

// The text goes on a child stretched over the parent, so it follows the parent's size and can lie
// over an image on the parent itself. The child is not made by Element, so it has to set layer 5
// here.
ui::Text* AddLabel(GameObject* parent, const std::string& text, int size, ui::TextAnchor align, Color c = Color::White()) {
  GameObject* go = GameObject::Create("Text", parent);
  ui::RectTransform::Of(go)->Stretch();
  go->setLayer(5);
  return ui::Text::AddLabel(go, text, size, align, c);
}

void BuildWorld() {
  // These settings are static and outlive a scene, so they are reset first and the grid values of
  // this scene go in afterwards.
  RenderSettings::ResetState();
  RenderSettings::grid.enabled = true;
  RenderSettings::grid.spacing = 2.f;
  RenderSettings::grid.extent = 20.f;

  GameObject* cam = GameObject::Create("Main Camera");
  cam->setTag("MainCamera");
  cam->transform()->setPosition({0, 3.5f, -11});
  // The direction is worked out from the current position, so this has to follow setPosition.
  cam->transform()->LookAt({0, 1.5f, 0});
  auto* c = cam->AddComponent<Camera>();
  c->fieldOfView = 60;
  c->clearFlags = CameraClearFlags::Skybox;
  // Every bit set except bit 5, the layer Element and AddLabel give to the interface.
  c->cullingMask = ~(1u << 5);
  cam->AddComponent<audio::AudioListener>();

  GameObject* sun = GameObject::Create("Directional Light");
  sun->transform()->setEulerAngles({50, -30, 0});
  auto* l = sun->AddComponent<Light>();
  l->intensity = 1.0f;
  l->shadows = LightShadows::Soft;

  GameObject* ground = Solid("Ground", Mesh::Builtin("Plane"), Color(0.55f, 0.62f, 0.5f, 1), {0, 0, 0}, {4, 1, 4});
  // A borrowed pointer; the renderer's material keeps the object alive.
  auto* gm = ground->GetComponent<MeshRenderer>()->material.get();
  gm->mainTexture = Checker(2, Color(0.9f, 0.9f, 0.9f, 1), Color(0.75f, 0.75f, 0.75f, 1));
  // Two cells per texture side and four repeats make eight cells along each unit of texture
  // coordinate.
  gm->textureScale = {4, 4};
  ground->GetComponent<MeshRenderer>()->castShadows = false;

  // A y of half the height rests a centred mesh of unit height on the ground: the box is 1.5 tall
  // and sits at 0.75, the cylinder is 2 tall and sits at 1.
  Solid("RedBox", Mesh::Builtin("Box"), Color(0.85f, 0.12f, 0.1f, 1), {-3, 0.75f, 0}, {1.5f, 1.5f, 1.5f});
  Solid("BlueCylinder", Mesh::Builtin("Cylinder"), Color(0.15f, 0.3f, 0.9f, 1), {0, 1, 1}, {1.2f, 2, 1.2f});
  // A toy car: body, cabin and four wheels merged into one mesh.
  auto wheel = Mesh::Builtin("Cylinder");
  // The offsets are relative to the car's origin at ground level, so the car itself can be placed
  // at y = 0.
  std::vector<MeshPart> parts{{Mesh::Builtin("Box"), {0, 0.45f, 0}, {1.6f, 0.5f, 3.2f}, {0, 0, 0}},
                              {Mesh::Builtin("Box"), {0, 0.9f, -0.2f}, {1.4f, 0.5f, 1.6f}, {0, 0, 0}}};
  // Bit 0 of i picks the side and bit 1 the end: i = 1 gives (0.8, -1) in x and z, i = 2 gives
  // (-0.8, 1). The turn of 90 degrees about z lays each cylinder's axis across the car, and a
  // centre at 0.3 lets a wheel 0.6 across touch the ground.
  for (int i = 0; i < 4; ++i)
    parts.push_back({wheel, {(i & 1) ? 0.8f : -0.8f, 0.3f, (i & 2) ? 1.0f : -1.0f}, {0.6f, 0.25f, 0.6f}, {0, 0, 90}});
  // Being one mesh on one object, the whole car turns with a single Spinner and shares one
  // material.
  GameObject* car = Solid("ToyCar", Compound("ToyCar", parts), Color(0.95f, 0.75f, 0.1f, 1), {3.5f, 0, 0});
  car->AddComponent<Spinner>();
  GameObject* glass = Solid("GlassBox", Mesh::Builtin("Box"), Color(0.6f, 0.9f, 1.f, 0.4f), {-0.5f, 0.6f, -3.5f},
                            {1.2f, 1.2f, 1.2f});
  // Goes with the alpha of 0.4 in the colour above; Solid itself does not mark a material as
  // transparent.
  glass->GetComponent<MeshRenderer>()->material->transparent = true;
  GameObject* sign = Solid("Sign", Mesh::Builtin("Quad"), Color::White(), {-3, 2.5f, 3}, {2, 2, 1});
  sign->GetComponent<MeshRenderer>()->material->mainTexture = Checker(2, Color(0.1f, 0.1f, 0.1f, 1), Color(1, 1, 1, 1));
  // A quad is a single flat face, so without this it could vanish when seen from behind.
  sign->GetComponent<MeshRenderer>()->material->doubleSided = true;

  // The mini-map camera: straight down, orthographic, into a texture.
  GameObject* mapCam = GameObject::Create("MiniMapCamera");
  mapCam->transform()->setPosition({0, 30, 0});
  mapCam->transform()->setEulerAngles({90, 0, 0});
  auto* mc = mapCam->AddComponent<Camera>();
  mc->orthographic = true;
  mc->orthographicSize = 10;
  mc->clearFlags = CameraClearFlags::SolidColor;
  mc->backgroundColor = Color(0.1f, 0.1f, 0.12f, 1);
  mc->cullingMask = ~(1u << 5);
  // The target is square, matching the aspect ratio of 1 that BuildUi gives the map image. BuildUi
  // hands this same texture to that image.
  mc->targetTexture = std::make_shared<RenderTexture>(256, 256);

  auto sfx = audio::AudioMixer::GetOrCreate("SFX");
  // The mixer may already exist with its group, for instance when the scene is built again, so the
  // group is added only if the lookup finds none.
  auto sound = sfx->FindGroup("Sound");
  if (!sound) sound = sfx->AddGroup("Sound", "Sound");
  auto* hum = car->AddComponent<audio::AudioSource>();
  hum->clip = audio::BuiltinClip("EngineHum");
  hum->loop = true;
  hum->setVolume(0.15f);
  // Routes the hum through the group named "Sound", the name the volume slider in BuildUi writes
  // to.
  hum->outputAudioMixerGroup = sound;
  hum->playOnAwake = true;
}

// Builds the canvas and its widgets. Listeners that touch a component hold it through eng::Ref and
// test it before use, because a callback can fire after its target is gone.
void BuildUi() {
  GameObject* canvasGo = GameObject::Create("Canvas");
  canvasGo->setLayer(5);
  auto* canvas = canvasGo->AddComponent<ui::Canvas>();
  // Sizes and positions below are in units of a 1280 by 720 layout, which the canvas scales to the
  // screen, weighing width and height equally.
  canvas->referenceResolution = {1280, 720};
  canvas->matchWidthOrHeight = 0.5f;

  GameObject* titleBar = Element("TitleBar", canvasGo, {0.5f, 1}, {520, 64}, {0, -16});
  AddImage(titleBar, Color(0.08f, 0.08f, 0.1f, 0.85f));
  AddLabel(titleBar, "Parkade Showcase", 36, ui::TextAnchor::MiddleCenter);

  // Left panel with the widgets.
  GameObject* panel = Element("Panel", canvasGo, {0, 0.5f}, {340, 560}, {20, -10});
  // With the pivot on the panel's left edge, the x of 20 is the gap between that edge and the
  // canvas side.
  ui::RectTransform::Of(panel)->pivot = {0, 0.5f};
  AddImage(panel, Color(0.1f, 0.12f, 0.16f, 0.8f));

  GameObject* status = Element("Status", panel, {0.5f, 1}, {300, 30}, {0, -30});
  auto* statusText = AddLabel(status, "Clicks: 0", 20, ui::TextAnchor::MiddleLeft);

  GameObject* swatch = Element("Swatch", canvasGo, {1, 1}, {120, 120}, {-80, -100});
  auto* swatchImage = AddImage(swatch, Color(0.9f, 0.1f, 0.1f, 1));
  // The swatch only shows a colour, so it should not catch pointer hits.
  swatchImage->raycastTarget = false;

  GameObject* btn = Element("ClickButton", panel, {0.5f, 1}, {300, 50}, {0, -80});
  AddImage(btn, Color(0.25f, 0.5f, 0.9f, 1));
  auto* button = btn->AddComponent<ui::Button>();
  AddLabel(btn, "Click me", 22, ui::TextAnchor::MiddleCenter);
  auto* clickSource = btn->AddComponent<audio::AudioSource>();
  clickSource->clip = audio::BuiltinClip("Click");
  eng::Ref<ui::Text> statusRef(statusText);
  eng::Ref<ui::Image> swatchRef(swatchImage);
  eng::Ref<audio::AudioSource> clickRef(clickSource);
  // The count lives on the heap so that copies of the listener share one number, and so that a
  // lambda that is not mutable can still raise it.
  auto clicks = std::make_shared<int>(0);
  button->onClick.AddListener([statusRef, swatchRef, clickRef, clicks] {
    ++*clicks;
    if (statusRef) statusRef->text = "Clicks: " + std::to_string(*clicks);
    // Odd counts show green and even counts red, the starting colour, so the first click turns the
    // swatch green.
    if (swatchRef) swatchRef->color = (*clicks % 2) ? Color(0.1f, 0.85f, 0.2f, 1) : Color(0.9f, 0.1f, 0.1f, 1);
    if (clickRef) clickRef->Play();
  });

  // Slider 0..1 with fill and handle.
  GameObject* sl = Element("VolumeSlider", panel, {0.5f, 1}, {260, 20}, {-20, -140});
  AddImage(sl, Color(0.3f, 0.3f, 0.3f, 1));
  GameObject* fillArea = Element("Fill Area", sl, {0, 0}, {0, 0}, {0, 0});
  // Stretch replaces the zero anchor and size given to Element; the same goes for the other
  // zero-sized elements here.
  ui::RectTransform::Of(fillArea)->Stretch();
  GameObject* fill = Element("Fill", fillArea, {0, 0}, {0, 0}, {0, 0});
  ui::RectTransform::Of(fill)->Stretch();
  // The fill lies over the slider's background, so it lets pointer hits through to it.
  AddImage(fill, Color(0.3f, 0.8f, 0.4f, 1))->raycastTarget = false;
  GameObject* handleArea = Element("Handle Slide Area", sl, {0, 0}, {0, 0}, {0, 0});
  ui::RectTransform::Of(handleArea)->Stretch();
  GameObject* handle = Element("Handle", handleArea, {0, 0.5f}, {20, 32}, {0, 0});
  AddImage(handle, Color::White());
  auto* slider = sl->AddComponent<ui::Slider>();
  slider->fillRect = ui::RectTransform::Of(fill);
  slider->handleRect = ui::RectTransform::Of(handle);
  slider->targetGraphic = handle->GetComponent<ui::Image>();
  GameObject* slLabel = Element("SliderValue", panel, {1, 1}, {50, 20}, {-30, -140});
  auto* slText = AddLabel(slLabel, "0.50", 16, ui::TextAnchor::MiddleRight);
  eng::Ref<ui::Text> slRef(slText);
  // Rounding matters for the label: 0.999 reads 100%, where cutting off the decimals would show
  // 99%. The mixer takes decibels, so half gain goes in as about -6 dB. If no "SFX" mixer is
  // found, only the label changes.
  slider->onValueChanged.AddListener([slRef](ui::Slider& s) {
    if (slRef) slRef->text = std::to_string(int(std::lround(s.value() * 100))) + "%";
    if (auto m = audio::AudioMixer::Find("SFX")) m->SetFloat("Sound", audio::AudioMixer::GainToDecibels(s.value()));
  });
  // Comes after the rects and the listener are set, so whatever the change triggers finds them in
  // place.
  slider->setValue(0.5f);

  // Toggle for the ground grid.
  GameObject* tg = Element("GridToggle", panel, {0, 1}, {30, 30}, {35, -190});
  AddImage(tg, Color(0.9f, 0.9f, 0.9f, 1));
  GameObject* check = Element("Checkmark", tg, {0.5f, 0.5f}, {18, 18}, {0, 0});
  auto* checkImage = AddImage(check, Color(0.1f, 0.6f, 0.2f, 1));
  checkImage->raycastTarget = false;
  auto* toggle = tg->AddComponent<ui::Toggle>();
  toggle->graphic = checkImage;
  GameObject* tgLabel = Element("GridLabel", panel, {0, 1}, {200, 30}, {160, -190});
  AddLabel(tgLabel, "Ground grid", 18, ui::TextAnchor::MiddleLeft);
  // The grid settings are static, so this listener needs no captured object.
  toggle->onValueChanged.AddListener([](ui::Toggle& t) { RenderSettings::grid.enabled = t.isOn(); });

  // Filled images: radial, horizontal and vertical.
  auto* anim = canvasGo->AddComponent<FillAnimator>();
  const char* names[3] = {"RadialFill", "HorizontalFill", "VerticalFill"};
  ui::FillMethod methods[3] = {ui::FillMethod::Radial360, ui::FillMethod::Horizontal, ui::FillMethod::Vertical};
  for (int i = 0; i < 3; ++i) {
    // The x positions come out as 25, 125 and 225, leaving a gap of 20 between images 80 wide.
    GameObject* f = Element(names[i], panel, {0, 1}, {80, 80}, {25.f + 100.f * float(i), -260});
    auto* img = AddImage(f, Color(1.f, 0.6f, 0.1f, 1));
    img->type = ui::ImageType::Filled;
    img->fillMethod = methods[i];
    img->fillOrigin = methods[i] == ui::FillMethod::Radial360 ? 2 : 0;
    img->setFillAmount(0.65f);
    anim->images.push_back(img);
  }

  // A drag pad reporting press, drag and release.
  GameObject* pad = Element("DragPad", panel, {0.5f, 0}, {300, 110}, {0, 80});
  AddImage(pad, Color(0.2f, 0.2f, 0.25f, 1));
  auto* padText = AddLabel(pad, "Drag here", 16, ui::TextAnchor::MiddleCenter);
  auto* trigger = pad->AddComponent<ui::EventTrigger>();
  eng::Ref<ui::Text> padRef(padText);
  // Makes one listener per event name. Only the pointer is captured, not the characters, so the
  // name has to outlive the listener, as a string literal does. The coordinates lose their
  // decimals: 12.9 shows as 12.
  auto show = [padRef](const char* what) {
    return [padRef, what](const ui::PointerEventData& e) {
      if (padRef)
        padRef->text = std::string(what) + " " + std::to_string(int(e.position.x)) + ", " + std::to_string(int(e.position.y));
    };
  };
  trigger->onPointerDown.AddListener(show("Press"));
  trigger->onDrag.AddListener(show("Drag"));
  trigger->onPointerUp.AddListener(show("Release"));

  // A faded, non-interactive group.
  GameObject* group = Element("FadedGroup", panel, {0.5f, 0}, {300, 40}, {0, 20});
  auto* cg = group->AddComponent<ui::CanvasGroup>();
  // The group sits on the same object as the button, with the label below it, so one alpha and one
  // flag cover both.
  cg->alpha = 0.45f;
  cg->interactable = false;
  AddImage(group, Color(0.6f, 0.3f, 0.8f, 1));
  group->AddComponent<ui::Button>();
  AddLabel(group, "Disabled group", 16, ui::TextAnchor::MiddleCenter);

  // The mini-map: the top-down camera's texture, kept square.
  GameObject* mapFrame = Element("MiniMapFrame", canvasGo, {1, 0}, {236, 236}, {-20, 20});
  AddImage(mapFrame, Color(0.05f, 0.05f, 0.05f, 0.9f));
  GameObject* mapArea = Element("Area", mapFrame, {0, 0}, {0, 0}, {0, 0});
  ui::RectTransform::Of(mapArea)->Stretch();
  // Insets the area by 8 units on each side, which leaves 220 by 220 of the frame's 236 and shows
  // the frame as a border.
  ui::RectTransform::Of(mapArea)->setOffsetMin({8, 8});
  ui::RectTransform::Of(mapArea)->setOffsetMax({-8, -8});
  GameObject* map = Element("MiniMap", mapArea, {0.5f, 0.5f}, {100, 100}, {0, 0});
  auto* raw = map->AddComponent<ui::RawImage>();
  // The camera exists by now only because BuildWorld ran first; if it is not found, no texture is
  // assigned.
  if (GameObject* mapCam = GameObject::Find("MiniMapCamera"))
    if (auto* c = mapCam->GetComponent<Camera>()) raw->texture = c->targetTexture;
  auto* fit = map->AddComponent<ui::AspectRatioFitter>();
  // The fitter sizes the map from its parent, so the 100 by 100 given to Element does not last.
  fit->aspectMode = ui::AspectRatioFitter::AspectMode::FitInParent;
  fit->aspectRatio = 1.f;

  // Quality buttons 0, 2 and 5.
  int levels[3] = {0, 2, 5};
  for (int i = 0; i < 3; ++i) {
    std::string n = "Quality" + std::to_string(levels[i]);
    GameObject* q = Element(n, canvasGo, {0.5f, 0}, {110, 40}, {-130.f + 130.f * float(i), 40});
    AddImage(q, Color(0.2f, 0.2f, 0.2f, 0.9f));
    auto* b = q->AddComponent<ui::Button>();
    AddLabel(q, "Quality " + std::to_string(levels[i]), 18, ui::TextAnchor::MiddleCenter);
    int lv = levels[i];
    // The level is captured by value because the array and the loop variable are gone by the time
    // of a click.
    b->onClick.AddListener([lv] { eng::Application::setQualityLevel(lv); });
  }
}

}  // namespace

// Only registers a builder; no object is made until the scene manager runs it.
void RegisterShowcaseScene(int buildIndex) {
  eng::SceneManager::Register(buildIndex, "Showcase", [](eng::Scene&) {
    // Lives until the end of the builder, so it spans both build steps.
    eng::BuildScope scope;
    BuildWorld();
    BuildUi();
  });
}

}  // namespace render
