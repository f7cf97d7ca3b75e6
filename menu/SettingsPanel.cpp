// The settings screen and control-scheme chooser, built from the menu's widgets.
#include "menu/SettingsPanel.h"

#include "controls/Controls.h"
#include "controls/Settings.h"
#include "controls/SoundsManager.h"
#include "menu/MainMenuHandler.h"
#include "menu/MenuWidgets.h"
#include "platform/engine/application.h"

namespace menu {

namespace w = menu::widgets;
namespace pal = menu::widgets::palette;
using eng::Color;
using eng::GameObject;
using eng::Vec2;

namespace {

void Click() {
  if (SoundsManager* sm = SoundsManager::Instance()) sm->PlayButtonSound();
}

// Frames the graphics button of the quality level in use (it is not stored,
// so it is read from the platform each frame).
class QualityMarks : public eng::Component {
 public:
  // Filled by BuildSettingsScreen in the order low, medium, high; each index must match the same
  // index in kLevels.
  eng::Ref<ui::Image> marks[3];
  static constexpr int kLevels[3] = {0, 2, 5};
  // At most one frame is lit. A platform level outside the table, such as 1 or 3, lights none.
  void Update() override {
    int q = eng::Application::qualityLevel();
    for (int i = 0; i < 3; ++i)
      if (ui::Image* m = marks[i].get()) m->setEnabled(q == kLevels[i]);
  }
};

}  // namespace

// Builds the row of three scheme buttons and hands their highlight images to the Controls
// component on the same object. The main menu's version is smaller and has neither a background
// nor the hint, as it sits inside the settings card.
Controls* BuildControlsChooser(GameObject* parent, bool isMainMenu, Vec2 pos) {
  const Vec2 size = isMainMenu ? Vec2(560, 150) : Vec2(640, 300);
  GameObject* go = w::Element("ControlsChooser", parent, {0.5f, 0.5f}, size, pos);
  if (!isMainMenu) {
    w::AddImage(go, pal::kPanel);
    w::Label("Title", go, {0.5f, 1}, {600, 60}, {0, -44}, "CHOOSE YOUR CONTROLS", 34, ui::TextAnchor::MiddleCenter,
             pal::kAccent, ui::FontStyle::Bold);
    w::Label("Hint", go, {0.5f, 0}, {600, 40}, {0, 34}, "You can change this later in the settings.", 18,
             ui::TextAnchor::MiddleCenter, pal::kDimText);
  } else {
    w::Label("Title", go, {0.5f, 1}, {560, 36}, {0, -18}, "CONTROLS", 22, ui::TextAnchor::MiddleCenter,
             pal::kDimText, ui::FontStyle::Bold);
  }
  auto* c = go->AddComponent<Controls>();
  c->IsMainMenu = isMainMenu;
  // The click handlers outlive this call, so they hold references that they test before use
  // instead of the raw pointers.
  eng::Ref<Controls> ref(c);
  eng::Ref<GameObject> self(go);
  const char* names[3] = {"Wheel", "Arrows", "Tilt"};
  const char* labels[3] = {"WHEEL", "ARROWS", "TILT"};
  const float bw = isMainMenu ? 160.f : 180.f, bh = isMainMenu ? 70.f : 110.f;
  const float y = isMainMenu ? -12.f : 0.f;
  for (int i = 0; i < 3; ++i) {
    // SelectControls counts schemes from 1: wheel 1, arrows 2, tilt 3. The order of the names, the
    // labels and the highlight assignments below must stay in step with it.
    int index = i + 1;
    // Centres the row on the middle button with gaps of 24: a width of 160 gives x = -184, 0 and
    // 184, and a width of 180 gives -204, 0 and 204.
    float x = (float(i) - 1.f) * (bw + 24.f);
    ui::Button* b = w::MakeButton(names[i], go, {0.5f, 0.5f}, {bw, bh}, {x, y}, labels[i], pal::kGrey, 24,
                                  [ref, self, index, isMainMenu] {
                                    Click();
                                    if (ref) ref->SelectControls(index);
                                    // Runs after SelectControls, so the choice is made before the
                                    // popup disappears. The main menu's chooser stays open for
                                    // another pick.
                                    if (!isMainMenu && self) self->SetActive(false);
                                  });
    // The highlight: a bright frame drawn under the button face.
    GameObject* sel = w::Element("Selected", b->gameObject(), {0.5f, 0.5f}, {bw + 14, bh + 14});
    // Sibling order sets the drawing order, so the frame has to come first among the button's
    // children. It is 14 units larger than the button each way, which leaves a 7-unit rim showing.
    sel->transform()->SetAsFirstSibling();
    ui::Image* img = w::AddImage(sel, pal::kAccent, false);
    if (i == 0) c->WheelSelect.reset(img);
    if (i == 1) c->ArrowsSelect.reset(img);
    if (i == 2) c->TiltSelect.reset(img);
  }
  return c;
}

// Lays out the settings card and wires each widget to the Settings component, which also receives
// pointers to the sliders and the toggle. `menu` may be null; the volume sliders then reach
// Settings alone.
Settings* BuildSettingsScreen(GameObject* panel, bool isMainMenu, MainMenuHandler* menu) {
  GameObject* go = w::Fill("SettingsScreen", panel);
  auto* s = go->AddComponent<Settings>();
  s->IsMainMenu = isMainMenu;
  eng::Ref<Settings> ref(s);
  eng::Ref<MainMenuHandler> menuRef(menu);

  // Clear of the top bar and of a banner along the bottom.
  GameObject* card = w::Element("Card", go, {0.5f, 0.5f}, {820, 530}, {0, 12});
  w::AddImage(card, pal::kPanel);
  w::Label("Title", card, {0.5f, 1}, {700, 56}, {0, -36}, "SETTINGS", 38, ui::TextAnchor::MiddleCenter, pal::kAccent,
           ui::FontStyle::Bold);

  // One slider row: the label and the slider share `y`, counted from the card's top edge, so more
  // negative values lie lower. The label's object name is the slider's name plus "Label".
  auto row = [&](const char* name, const char* text, float y, float min, float max) {
    w::Label(std::string(name) + "Label", card, {0, 1}, {220, 40}, {150, y}, text, 24, ui::TextAnchor::MiddleLeft);
    return w::MakeSlider(name, card, {0, 1}, {460, 18}, {530, y}, min, max);
  };
  ui::Slider* sound = row("SoundSlider", "Sounds", -100, kVolumeMin, kVolumeMax);
  ui::Slider* music = row("MusicSlider", "Music", -150, kVolumeMin, kVolumeMax);
  ui::Slider* steer = row("SteerSlider", "Steering", -200, kSteerMin, kSteerMax);
  s->SoundsSlider.reset(sound);
  s->MusicSlider.reset(music);
  s->SteerSenstivitySlider.reset(steer);
  // Settings hears the change first and gets the slider itself; the menu handler gets the bare
  // value. Each is tested separately, so one can be gone while the other still works.
  sound->onValueChanged.AddListener([ref, menuRef](ui::Slider& sl) {
    if (ref) ref->OnSoundValueChange(sl);
    if (menuRef) menuRef->OnSoundValueChange(sl.value());
  });
  music->onValueChanged.AddListener([ref, menuRef](ui::Slider& sl) {
    if (ref) ref->OnMusicValueChange(sl);
    if (menuRef) menuRef->OnMusicValueChange(sl.value());
  });
  steer->onValueChanged.AddListener([ref](ui::Slider& sl) {
    if (ref) ref->OnSteerSenstivtyValueChange(sl);
  });

  ui::Toggle* tgl = w::MakeToggle("RecommendedToggle", card, {0, 1}, {70, -250}, "Recommended settings");
  s->SteerSenstivityToggle.reset(tgl);
  tgl->onValueChanged.AddListener([ref](ui::Toggle& t) {
    Click();
    if (ref) ref->RecomendedSenstivty(t);
  });

  w::Label("GraphicsLabel", card, {0, 1}, {220, 40}, {150, -305}, "Graphics", 24, ui::TextAnchor::MiddleLeft);
  const char* gfxNames[3] = {"GraphicsLow", "GraphicsMedium", "GraphicsHigh"};
  const char* gfxLabels[3] = {"LOW", "MEDIUM", "HIGH"};
  // Has to exist before the loop, which fills its marks one by one. Its Update then picks the lit
  // frame, so the click handlers below don't touch the highlights.
  auto* qualityMarks = card->AddComponent<QualityMarks>();
  for (int i = 0; i < 3; ++i) {
    // The buttons are 140 wide and 160 apart, at x = 370, 530 and 690, which leaves gaps of 20.
    ui::Button* gfx = w::MakeButton(gfxNames[i], card, {0, 1}, {140, 52}, {370.f + 160.f * float(i), -305}, gfxLabels[i], pal::kBlue, 22,
                  [ref, i] {
                    Click();
                    if (!ref) return;
                    if (i == 0) ref->GraphicsLow();
                    if (i == 1) ref->GraphicsMedium();
                    if (i == 2) ref->GraphicsHigh();
                  });
    GameObject* mark = w::Element("Selected", gfx->gameObject(), {0.5f, 0.5f}, {154, 66});
    mark->transform()->SetAsFirstSibling();
    // Index i ties this frame to kLevels[i], so the buttons must be created in the order low,
    // medium, high.
    qualityMarks->marks[i].reset(w::AddImage(mark, pal::kAccent, false));
  }
  // Placed from the card's centre: 150 tall at -165, it spans -90 to -240. The graphics row above
  // ends near -73 with its highlight, and the card's lower edge is at -265.
  if (isMainMenu) BuildControlsChooser(card, true, {0, -165});
  return s;
}

}  // namespace menu
