// On-screen controls: the steering wheel's drag and return, the controls
// shown per mobile controller setting, buttons and tilt driving, and the
// dashboard.
#include <cmath>

#include "fixture.h"
#include "platform/carcontroller/build.h"
#include "platform/carcontroller/input.h"
#include "platform/carcontroller/mobile_controls.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

using namespace eng;

namespace {

// Gives the middle of the element's rectangle in screen space, with y growing upwards. It needs
// the element to have been laid out, so the engine must step after the element is shown and before
// its centre is used as a touch point.
Vec2 ScreenCentre(GameObject* g) {
  media::Rect r = ui::RectTransform::Of(g)->screenRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

}  // namespace

// Adds the event system and the controller canvas to the engine of CarTest. Touches go in through
// Finger, which runs a frame, or straight to events, and results are read from the components or
// from DriverInput.
class ControlsTest : public CarTest {
 protected:
  // The base SetUp comes first because it creates the engine that ui::Install dereferences. The
  // closing step gives the new canvas one frame before the test body looks at it.
  void SetUp() override {
    CarTest::SetUp();
    events = ui::Install(*engine);
    canvas = car::BuildControllerCanvas();
    engine->Step();
  }
  // A finger on the screen for the next frame.
  void Finger(int id, Vec2 pos, TouchPhase phase) {
    // Replaces the whole touch list with this one finger, so the helper cannot hold two fingers
    // down at once.
    Input::SetTouches({Touch{id, pos, phase}});
    engine->Step();
    // The list is emptied only after the step, so that the frame above still sees the Ended phase
    // and later frames do not see it again.
    if (phase == TouchPhase::Ended) Input::SetTouches({});
  }
  // Inactive objects are included because the tests also look up controls that the current setting
  // hides. The path starts below the canvas, as in "Pedals/Gas".
  GameObject* Find(const char* path) { return GameObject::FindIncludingInactive(std::string("ControllerCanvas/") + path); }
  ui::EventSystem* events = nullptr;
  GameObject* canvas = nullptr;
};

TEST_F(ControlsTest, WheelPublishesItsDragAndReturnsToCentreOnRelease) {
  car::Settings::setMobileController(car::MobileController::SteeringWheel);
  engine->Step();
  GameObject* wheelObj = Find("SteeringWheelArea/SteeringWheel");
  ASSERT_TRUE(wheelObj && wheelObj->activeInHierarchy());
  auto* wheel = wheelObj->GetComponent<car::SteeringWheel>();
  Vec2 c = ScreenCentre(wheelObj);

  // A quarter turn clockwise: from the right of the centre to below it.
  Finger(0, c + Vec2(100, 0), TouchPhase::Began);
  ASSERT_TRUE(wheel->wheelBeingHeld());
  for (int i = 1; i <= 9; ++i) {
    // Screen y points up, so a clockwise turn needs a falling angle. At i = 9 the angle is -90
    // degrees and the finger is at (0, -100), straight below the centre.
    float a = -float(i) * 10.f * math::kDeg2Rad;
    Finger(0, c + Vec2(std::cos(a), std::sin(a)) * 100.f, TouchPhase::Moved);
  }
  EXPECT_NEAR(wheel->wheelAngle(), 90.f, 0.5f);
  // The output is the share of the maximum angle, positive for a clockwise turn.
  EXPECT_NEAR(wheel->outputValue(), 90.f / wheel->maximumSteeringAngle, 0.01f);
  EXPECT_NEAR(car::DriverInput::Read().steer, wheel->outputValue(), 1e-5f);
  // The wheel's picture turns with it (clockwise on the screen).
  EXPECT_NEAR(wheelObj->transform()->localEulerAngles().z, 270.f, 0.5f);

  // Round and round: it stops at the maximum angle.
  for (int i = 10; i <= 100; ++i) {
    // Carries on from the quarter turn in the same steps. By i = 100 the finger has gone round
    // 1000 degrees in all, so the output must be clamped.
    float a = -float(i) * 10.f * math::kDeg2Rad;
    Finger(0, c + Vec2(std::cos(a), std::sin(a)) * 100.f, TouchPhase::Moved);
  }
  EXPECT_FLOAT_EQ(wheel->outputValue(), 1.f);
  // The last move ended at 80 degrees, and this point lies at -90, a further 170 clockwise. The
  // jump therefore cannot pull the wheel back from its limit.
  for (int i = 0; i < 60; ++i) Finger(0, c + Vec2(0, -100), TouchPhase::Stationary);
  EXPECT_FLOAT_EQ(wheel->outputValue(), 1.f);  // held: stays

  Finger(0, c + Vec2(0, -100), TouchPhase::Ended);
  // One frame after release the value lies strictly between the ends: the wheel has begun to turn
  // back but does not snap to the centre.
  EXPECT_LT(wheel->outputValue(), 1.f);
  EXPECT_GT(wheel->outputValue(), 0.f);
  engine->RunSeconds(1);
  EXPECT_FLOAT_EQ(wheel->outputValue(), 0.f);
  // Returns in real time, even with the game paused.
  Finger(1, c + Vec2(0, 100), TouchPhase::Began);
  // From the top of the wheel to its right is 90 degrees clockwise in a single move, so the angle
  // must not depend on small steps.
  Finger(1, c + Vec2(100, 0), TouchPhase::Moved);
  EXPECT_NEAR(wheel->outputValue(), 90.f / wheel->maximumSteeringAngle, 0.01f);
  Finger(1, c + Vec2(100, 0), TouchPhase::Ended);
  // Time stops only after the release, which leaves the whole return except its first frame to run
  // at scale zero.
  Time::setTimeScale(0);
  engine->RunSeconds(1);
  EXPECT_FLOAT_EQ(wheel->outputValue(), 0.f);
}

TEST_F(ControlsTest, SettingChoosesTheControlsAndWhatSteers) {
  // Each setting shows exactly one of the three steering controls, while the pedals are expected
  // in every case.
  struct Case {
    car::MobileController mc;
    bool arrows, wheel, tilt;
  } cases[] = {
      {car::MobileController::TouchScreen, true, false, false},
      {car::MobileController::Gyro, false, false, true},
      {car::MobileController::SteeringWheel, false, true, false},
  };
  // The order matters: the loop ends on SteeringWheel, which the ignored value and the zero tilt
  // reading below rely on.
  for (auto& cs : cases) {
    car::Settings::setMobileController(cs.mc);
    // The canvas switches its controls during a frame, so the step must come before the checks.
    engine->Step();
    EXPECT_EQ(Find("Arrows")->activeSelf(), cs.arrows) << int(cs.mc);
    EXPECT_EQ(Find("SteeringWheelArea")->activeSelf(), cs.wheel) << int(cs.mc);
    EXPECT_EQ(Find("TiltHint")->activeSelf(), cs.tilt) << int(cs.mc);
    EXPECT_TRUE(Find("Pedals")->activeSelf());
  }
  car::Settings::setMobileController(7);  // ignored
  EXPECT_EQ(car::Settings::mobileController(), car::MobileController::SteeringWheel);

  // Tilt steers only in the gyro setting, scaled by the sensitivity.
  Input::SetAcceleration({0.2f, 0, 0});
  car::Settings::setGyroSensitivity(2.f);
  EXPECT_FLOAT_EQ(car::DriverInput::Read().steer, 0.f);
  car::Settings::setMobileController(car::MobileController::Gyro);
  // 0.2 tilt times sensitivity 2 gives 0.4. No frame runs after the setting changes, so Read has
  // to use the current setting when called.
  EXPECT_FLOAT_EQ(car::DriverInput::Read().steer, 0.4f);
  Input::SetAcceleration({-0.9f, 0, 0});
  // -0.9 times 2 is -1.8, which is clamped to full left.
  EXPECT_FLOAT_EQ(car::DriverInput::Read().steer, -1.f);
  Input::SetAcceleration({0, 0, 0});

  // Touch-screen arrows: pressed buttons drive; the keyboard still does too.
  car::Settings::setMobileController(car::MobileController::TouchScreen);
  engine->RunFrames(2);  // shown, then laid out
  GameObject* gas = Find("Pedals/Gas");
  GameObject* left = Find("Arrows/Left");
  // Two pointer ids keep gas and left held at the same time, which Finger cannot do. The
  // assertions stop the test if a press lands on no control.
  ASSERT_TRUE(events->PointerDown(3, ScreenCentre(gas)));
  ASSERT_TRUE(events->PointerDown(4, ScreenCentre(left)));
  car::DriveInput in = car::DriverInput::Read();
  EXPECT_FLOAT_EQ(in.vertical, 1.f);
  EXPECT_FLOAT_EQ(in.steer, -1.f);
  // A disabled controller canvas drives nothing.
  canvas->GetComponent<ui::Canvas>()->setEnabled(false);
  in = car::DriverInput::Read();
  // Both buttons are still held here, so the zero comes from the disabled canvas and not from a
  // release.
  EXPECT_FLOAT_EQ(in.vertical, 0.f);
  Input::SetKey(Key::D, true);
  EXPECT_FLOAT_EQ(car::DriverInput::Read().steer, 1.f);
  Input::SetKey(Key::D, false);
  // The canvas is enabled again before the pointers lift, so the zeros read afterwards come from
  // the releases.
  canvas->GetComponent<ui::Canvas>()->setEnabled(true);
  events->PointerUp(3, ScreenCentre(gas));
  events->PointerUp(4, ScreenCentre(left));
  in = car::DriverInput::Read();
  EXPECT_FLOAT_EQ(in.vertical, 0.f);
  EXPECT_FLOAT_EQ(in.steer, 0.f);

  // Hidden controls show nothing and drive nothing.
  car::Settings::setShowOnScreenControls(false);
  engine->Step();
  EXPECT_FALSE(Find("Pedals")->activeSelf());
}

TEST_F(ControlsTest, GasButtonDrivesThePlayersVehicleAndTheDashboardShowsIt) {
  Ground();
  GameObject* root = GameObject::Create("Player");
  car::Vehicle* v = car::BuildVehicle(root, car::VehicleTuning::Car(), false);
  auto* board = Find("Dashboard")->GetComponent<car::Dashboard>();
  // The dashboard shows the vehicle it is given here; the test sets this link itself.
  board->vehicle.reset(v);
  engine->RunSeconds(1);
  GameObject* gas = Find("Pedals/Gas");
  auto* speed = Find("Dashboard/Speed")->GetComponent<ui::Text>();
  auto* gear = Find("Dashboard/Gear")->GetComponent<ui::Text>();
  EXPECT_EQ(speed->text, "0");
  Finger(0, ScreenCentre(gas), TouchPhase::Began);
  // 120 frames at 60 a second hold the pedal for about two seconds.
  for (int i = 0; i < 120; ++i) Finger(0, ScreenCentre(gas), TouchPhase::Stationary);
  Finger(0, ScreenCentre(gas), TouchPhase::Ended);
  EXPECT_GT(root->transform()->position().z, 3.f);
  // The text is the absolute speed rounded to a whole number, so reversing shows no minus sign.
  // Text and speed are compared with no step between them.
  EXPECT_EQ(speed->text, std::to_string(int(std::lround(std::fabs(v->speedKmh())))));
  EXPECT_NE(speed->text, "0");
  EXPECT_EQ(gear->text, "D");
  // Pressed directly, without a touch, and held to the end. The car still rolls forward, so the
  // same pedal first has to stop it and then drive it backwards within the four seconds.
  Find("Pedals/Brake")->GetComponent<car::ControlButton>()->SetPressed(true);
  engine->RunSeconds(4);
  EXPECT_EQ(gear->text, "R");
  EXPECT_LT(v->speedKmh(), -1.f);
}
