// The motorbike control set: the hub steers by the stored control scheme.
#include <filesystem>

#include "controls/GameControl.h"
#include "controls/Steering.h"
#include "fixture.h"
#include "platform/carcontroller/build.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/prefs/prefs.h"
#include "platform/ui/event_system.h"

using namespace eng;

// Builds the bike's control canvas against a private preference store and checks how the hub turns
// wheel, tilt or direct steering into one SteerValue. Build stores a scheme, creates the canvas
// and steps the engine once before handing back the hub. The second test follows a touch from the
// wheel through the hub to the vehicle's input.
class BikeTest : public CarTest {
 protected:
  void SetUp() override {
    CarTest::SetUp();
    // The process id keeps test runs in parallel from sharing a store.
    dir = std::filesystem::temp_directory_path() / ("parkade-bike-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    PlayerPrefs::Open((dir / "prefs.sqlite3").string());
    PlayerPrefs::DeleteAll();
    ui::Install(*engine);
  }
  void TearDown() override {
    CarTest::TearDown();
    // The store is closed before its directory is removed.
    PlayerPrefs::Close();
    std::filesystem::remove_all(dir);
  }
  GameControl* Build(int scheme) {
    // Scheme 0 writes nothing, so it tests the default only while no earlier scheme is stored; it
    // therefore comes first in the cases.
    if (scheme) PlayerPrefs::SetInt("SelectedControlIndex", scheme);
    GameObject* root = BuildBikeControllerCanvas(nullptr, true);
    engine->Step();
    return root->GetComponent<GameControl>();
  }
  std::filesystem::path dir;
};

TEST_F(BikeTest, SteersByTheStoredScheme) {
  // Tilt 0.3 times sensitivity 2 gives the 0.6 expected of scheme 3.
  Input::SetAcceleration({0.3f, 0, 0});
  car::Settings::setGyroSensitivity(2.f);
  struct Case {
    int scheme;
    bool wheelShown;
    float expect;  // after Steer(-1) with the wheel at rest
  } cases[] = {{0, true, 0.f}, {1, true, 0.f}, {2, false, -1.f}, {3, false, 0.6f}, {7, true, 0.25f}};
  for (auto& c : cases) {
    GameControl* hub = Build(c.scheme);
    ASSERT_TRUE(hub);
    EXPECT_EQ(hub->SteeringWheel->activeSelf(), c.wheelShown) << c.scheme;
    // A value no scheme produces here: scheme 7 leaves it alone, while 0 and 1 overwrite it with
    // the resting wheel's 0.
    hub->SteerValue = 0.25f;
    hub->Steer(-1.f);
    EXPECT_FLOAT_EQ(hub->SteerValue, c.scheme == 0 || c.scheme == 1 ? 0.f : c.expect) << c.scheme;
    Destroy(hub->gameObject());
    engine->Step();
  }
}

TEST_F(BikeTest, WheelSchemeFollowsTheWheelAndDrivesTheBike) {
  Ground();
  GameControl* hub = Build(1);
  GameObject* bikeObj = GameObject::Create("Bike");
  car::Vehicle* bike = car::BuildVehicle(bikeObj, car::VehicleTuning::Car(), false);
  hub->bike.reset(bike);
  auto* wheel = hub->steering.get();
  ASSERT_TRUE(wheel);
  media::Rect r = ui::RectTransform::Of(wheel->gameObject())->screenRect();
  Vec2 c(r.x + r.width / 2, r.y + r.height / 2);
  Input::SetTouches({Touch{0, c + Vec2(0, 80), TouchPhase::Began}});
  engine->Step();
  // From (0, 80) to (80, 0) about the centre is a quarter turn, hence 90 degrees over the maximum
  // angle.
  Input::SetTouches({Touch{0, c + Vec2(80, 0), TouchPhase::Moved}});
  engine->Step();
  Input::SetTouches({Touch{0, c + Vec2(80, 0), TouchPhase::Stationary}});
  engine->Step();
  EXPECT_NEAR(wheel->outputValue(), 90.f / wheel->maximumSteeringAngle, 0.01f);
  EXPECT_FLOAT_EQ(hub->SteerValue, wheel->outputValue());
  EXPECT_FLOAT_EQ(bike->input().steer, hub->SteerValue);
  EXPECT_TRUE(bike->externalInput);
}
