// The vehicle catalogue file: the shipped one, and broken ones.
#include <set>

#include "menu/VehicleCatalog.h"
#include "platform/render/model_library.h"
#include "menu_fixture.h"
#include "shared/GameKeys.h"

namespace {

using menu::VehicleCatalog;
using menu::VehicleEntry;

// Parses vehicle documents, good and bad, and checks which entries survive, which default replaces
// each unusable field and what the log says about it. A document is refused when it leaves no
// usable entry; otherwise it loads with its faulty fields replaced one by one. The lookups that
// the menu makes by index are checked against the built-in list, and the last test compares the
// tuning made from an entry with the model built from it.
class CatalogTest : public MenuTest {};

TEST_F(CatalogTest, ShippedCatalogueHasCarsAndATruckWithUniqueNames) {
  const auto& all = VehicleCatalog::All();
  ASSERT_GE(all.size(), 6u);
  std::set<std::string> names;
  int trucks = 0, free = 0, priced = 0;
  for (const auto& e : all) {
    // insert() reports false for a name already in the set. Names have to differ because the
    // ownership key is built from the name, and two equal ones would share a purchase.
    EXPECT_TRUE(names.insert(e.name).second) << e.name;
    trucks += e.truck;
    // This condition and the next are exact opposites, so each vehicle is counted once, either as
    // free or as priced.
    free += e.price <= 0 || e.unlocked;
    priced += e.price > 0 && !e.unlocked;
    EXPECT_EQ(e.controller, e.truck ? "truck" : "car");
  }
  EXPECT_GE(trucks, 1);
  EXPECT_GE(free, 1);
  EXPECT_GE(priced, 3);
  // Parser warnings start with this word, so the shipped file must load without a single field
  // falling back.
  EXPECT_FALSE(eng::Log::Contains("VehicleCatalog"));
  // The "(Clone)" part is the name of the showcase copy in the garage. Changing the format would
  // orphan the purchases already saved by players.
  EXPECT_EQ(all[0].ownedKey(), all[0].name + "(Clone)Owned");
}

TEST_F(CatalogTest, BrokenDocumentsAreRefusedOrTrimmed) {
  struct Case {
    const char* text;
    bool ok;
    size_t count;
  } cases[] = {
      {"<html>site-info</html>", false, 0},
      {"{\"vehicles\": 3}", false, 0},
      {"{\"vehicles\": []}", false, 0},
      {"{\"vehicles\": [{\"price\": 5}, {\"name\": \"\"}]}", false, 0},
      {"{\"vehicles\": [{\"name\": \"A\", \"price\": \"x\", \"color\": \"#zz\", \"size\": [0, 0, 0]},"
       " {\"name\": \"A\"}, {\"name\": \"B\", \"type\": \"truck\", \"ratings\": {\"speed\": 7}}]}",
       true, 2},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<VehicleEntry> out;
    std::string err;
    EXPECT_EQ(VehicleCatalog::Parse(c.text, out, &err), c.ok);
    EXPECT_EQ(out.size(), c.count);
    if (!c.ok) {
      EXPECT_FALSE(err.empty());
    }
  }
  std::vector<VehicleEntry> out;
  // Of its three entries the second "A" is dropped as a duplicate, which leaves two and makes
  // out[1] the truck "B".
  VehicleCatalog::Parse(cases[4].text, out);
  EXPECT_EQ(out[0].price, 1000000) << "an unusable price is never free";
  EXPECT_EQ(out[1].controller, "truck");
  // A rating of 7 is outside 0 to 1. It is replaced by the middle value 0.5, not clamped to 1.
  EXPECT_FLOAT_EQ(out[1].maxSpeed, 0.5f);
  EXPECT_GT(out[0].size.z, 1.f) << "an unusable size keeps the shape's own";
}

// Each wrong field is warned about with the file, the field and the value,
// and takes its default; the catalogue still loads.
TEST_F(CatalogTest, WrongFieldsFallBackWithAWarning) {
  struct Case {
    const char* fields;   // added to {"name": "A", ...}
    // Matched as a substring of the log, so a row may give just the start of the message and leave
    // out the part naming the default.
    const char* warning;  // after "VehicleCatalog: V.json: vehicles[0]."
    bool (*check)(const VehicleEntry&);
  } cases[] = {
      {R"("display": true)", "display is true (not a text); using \"A\"",
       [](const VehicleEntry& e) { return e.displayName == "A"; }},
      {R"("price": 1e12)", "price is 1000000000000.0 (must be a whole number from 0 to 1000000); using 1000000",
       [](const VehicleEntry& e) { return e.price == 1000000; }},
      {R"("price": -5)", "price is -5 (must be a whole number from 0 to 1000000)",
       [](const VehicleEntry& e) { return e.price == 1000000; }},
      {R"("price": 99.5)", "price is 99.5", [](const VehicleEntry& e) { return e.price == 1000000; }},
      {R"("unlocked": "yes")", "unlocked is \"yes\" (not true or false); using false",
       [](const VehicleEntry& e) { return !e.unlocked; }},
      {R"("type": "boat")", "type is \"boat\" (must be \"car\" or \"truck\")",
       [](const VehicleEntry& e) { return !e.truck; }},
      {R"("shape": 3)", "shape is 3 (not a text)", [](const VehicleEntry& e) { return e.shape == menu::VehicleShape::Sedan; }},
      {R"("ratings": {"speed": 1e39, "braking": "fast"})", "ratings.speed is 1e+39 (must be 0 to 1); using 0.5",
       [](const VehicleEntry& e) { return e.maxSpeed == 0.5f && e.maxBraking == 0.5f; }},
      {R"("color": [1, 2e38, 0])", "color is [1,2e+38,0]", [](const VehicleEntry& e) { return e.color.g < 1; }},
      // A sign between the digits once read as a colour of -2 (found by fuzzing).
      {R"("accent": "#F2-2EC")", "accent is \"#F2-2EC\"",
       [](const VehicleEntry& e) { return e.accent.g >= 0 && e.accent.g <= 1; }},
      {R"("size": [1.8, 1.4, -4])", "size is [1.8,1.4,-4]", [](const VehicleEntry& e) { return e.size.z > 1; }},
  };
  for (const auto& c : cases) {
    // The fragment follows a valid name, so the row "price": -5 becomes {"vehicles": [{"name":
    // "A", "price": -5}]} and the field under test is the only faulty one.
    const std::string doc = std::string(R"({"vehicles": [{"name": "A", )") + c.fields + "}]}";
    SCOPED_TRACE(doc);
    // Several rows warn about the same field, and an older warning left in the capture could
    // satisfy the wrong row.
    eng::Log::ClearCapture();
    std::vector<VehicleEntry> out;
    ASSERT_TRUE(VehicleCatalog::Parse(doc, out, nullptr, "V.json"));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_TRUE(eng::Log::Contains(std::string("VehicleCatalog: V.json: vehicles[0].") + c.warning));
    EXPECT_TRUE(c.check(out[0]));
  }
  // An entry without a usable name is skipped, named in the warning.
  std::vector<VehicleEntry> out;
  ASSERT_TRUE(VehicleCatalog::Parse(R"({"vehicles": [{"name": 12}, {"name": "B"}]})", out, nullptr, "V.json"));
  // The index in the warning is the position in the file. The skipped entry is 0 there, while "B",
  // second in the file, becomes out[0].
  EXPECT_TRUE(eng::Log::Contains("VehicleCatalog: V.json: vehicles[0].name is 12 (must be a non-empty text)"));
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].name, "B");
}

TEST_F(CatalogTest, UnreadableFileFallsBackToTheBuiltInVehicles) {
  eng::Application::setAssetsPath("/nonexistent-parkade-assets");
  EXPECT_EQ(VehicleCatalog::All().size(), VehicleCatalog::BuiltIn().size());
  EXPECT_TRUE(eng::Log::Contains("VehicleCatalog: cannot read"));
  game::GameKeys::SetSelectedPlayerCarIndex(42);
  // An index saved for a longer list falls back to the first vehicle, whereas At() does not clamp
  // and returns null, so its callers have to check.
  EXPECT_EQ(VehicleCatalog::SelectedIndex(), 0);
  EXPECT_EQ(VehicleCatalog::At(42), nullptr);
}

TEST_F(CatalogTest, ModelAndTuningAgreeOnTheWheels) {
  for (const auto& e : VehicleCatalog::All()) {
    SCOPED_TRACE(e.name);
    car::VehicleTuning t = VehicleCatalog::Tuning(e);
    EXPECT_EQ(t.family, e.controller);
    eng::SceneManager::Register(7, "Model", [](eng::Scene&) {});
    eng::SceneManager::LoadScene(7);
    // The scene change needs a frame; creating the vehicle before it would put the object in the
    // scene being left.
    engine->Step();
    eng::GameObject* root = eng::GameObject::Create("Vehicle");
    VehicleCatalog::BuildModel(root, e);
    // Two diagonally opposite wheels are enough: their distance along z is the wheelbase and along
    // x the track.
    eng::GameObject* fl = root->transform()->Find("WheelFL")->gameObject();
    eng::GameObject* rr = root->transform()->Find("WheelRR")->gameObject();
    EXPECT_NEAR(fl->transform()->localPosition().z - rr->transform()->localPosition().z, t.wheelBase, 1e-4);
    EXPECT_NEAR(rr->transform()->localPosition().x - fl->transform()->localPosition().x, t.track, 1e-4);
    // A wheel centre one radius above the root puts the tyre exactly on the ground.
    EXPECT_NEAR(fl->transform()->localPosition().y, t.wheelRadius, 1e-4);
    // The model is the style's, built once its file is read.
    eng::Transform* model = root->transform()->Find("Model");
    ASSERT_NE(model, nullptr);
    auto* slot = model->gameObject()->GetComponent<render::ModelSlot>();
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->load->path(), render::ModelLibrary::PathOf(menu::ShapeName(e.shape)));
  }
}

}  // namespace
