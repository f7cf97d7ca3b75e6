// Level documents: the shipped ten read cleanly and are consistent; broken
// ones are refused with a reason and replaced by a plain level.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

#include "game/LevelData.h"
#include "game_fixture.h"

using game::LevelLayout;
namespace fs = std::filesystem;

TEST_F(GameTest, ShippedLevelsAreCompleteAndConsistent) {
  auto levels = game::LoadLevels(std::string(PARKADE_SOURCE_DIR) + "/assets/levels");
  ASSERT_EQ(levels.size(), 10u);
  EXPECT_FALSE(eng::Log::Contains("unusable")) << "a shipped level fell back";
  for (int i = 0; i < 10; ++i) {
    const LevelLayout& l = levels[i];
    SCOPED_TRACE("level " + std::to_string(i + 1));
    EXPECT_EQ(l.number, i + 1);
    EXPECT_FALSE(l.statement.empty());
    EXPECT_GT(l.time, 0);
    ASSERT_FALSE(l.objectives.empty());
    std::set<std::string> props, trucks;
    for (auto& b : l.boxes) props.insert(b.name);
    for (auto& c : l.cars) props.insert(c.name);
    for (auto& c : l.cones) props.insert(c.name);
    for (auto& t : l.trucks) props.insert(t.name), trucks.insert(t.name);
    std::set<std::string> names;
    for (auto& o : l.objectives) {
      for (auto& n : o.enable) EXPECT_TRUE(props.count(n)) << o.name << " shows a missing " << n;
      for (auto& n : o.disable) EXPECT_TRUE(props.count(n)) << o.name << " hides a missing " << n;
      if (!o.ownTruck.empty()) {
        EXPECT_TRUE(trucks.count(o.ownTruck)) << o.name;
      }
      if (!o.target.inTruck.empty() && o.target.inTruck != "shared") {
        EXPECT_TRUE(trucks.count(o.target.inTruck)) << o.name;
      }
      EXPECT_TRUE(names.insert(o.target.name).second) << "target name used twice: " << o.target.name;
      EXPECT_TRUE(names.insert(o.startName).second) << "start name used twice: " << o.startName;
      ASSERT_FALSE(o.autopilot.empty()) << o.name;
      // The driver's last point is the middle of a target standing in the lot.
      if (o.target.inTruck.empty()) {
        EXPECT_NEAR(o.autopilot.back().pos.x, o.target.pose.pos.x, 1e-3) << o.name;
        EXPECT_NEAR(o.autopilot.back().pos.z, o.target.pose.pos.z, 1e-3) << o.name;
      } else {
        EXPECT_TRUE(o.useSharedTruck || !o.ownTruck.empty()) << o.name;
      }
    }
  }
  // Growing difficulty: one objective at first, several later, a truck to drive.
  EXPECT_EQ(levels[0].objectives.size(), 1u);
  EXPECT_GE(levels[4].objectives.size(), 2u);
  EXPECT_GE(levels[8].objectives.size(), 3u);
  EXPECT_EQ(levels[7].objectives[0].vehicle, "truck");
}

TEST_F(GameTest, BrokenLevelDocumentsAreRefused) {
  const std::string ok =
      R"({"statement":"s","time":30,"objectives":[{"start":{"pos":[0,0]},"target":{"pos":[0,5]}}]})";
  struct Case {
    const char* text;
    const char* why;  // part of the reason
  } cases[] = {
      {"<html><body>site-info</body></html>", "not a JSON document"},
      {"", "not a JSON document"},
      {"[1, 2]", "not an object"},
      {R"({"time": 1e999})", "not a JSON document"},  // no infinity in JSON
      {R"({"statement":"s","objectives":[]})", "at least one objective"},
      {R"({"objectives":[{"target":{"pos":[0,5]}}]})", "no 'start'"},
      {R"({"objectives":[{"start":{"pos":[0]},"target":{"pos":[0,5]}}]})", "position"},
      // Without its place a level cannot be built: positions are not guessed.
      {R"({"objectives":[{"start":{"pos":[0,1e300]},"target":{"pos":[0,5]}}]})",
       "objectives[0].start.pos[1] is 1e+300 (must be a number from -10000 to 10000)"},
      {R"({"objectives":[{"start":{"pos":[0,0]},"target":{"pos":["x",5]}}]})", "objectives[0].target.pos[0] is \"x\""},
      {R"({"objectives":[{"vehicle":"bike","start":{"pos":[0,0]},"target":{"pos":[0,5]}}]})", "vehicle"},
      {R"({"objectives":[{"start":{"pos":[0,0]},"target":{"pos":[0,5]},"autopilot":[{"speed":2}]}]})", ""},
  };
  for (auto& c : cases) {
    LevelLayout l;
    std::string why;
    EXPECT_FALSE(game::ParseLevel(c.text, l, &why)) << c.text;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.text << " -> " << why;
  }
  LevelLayout l;
  ASSERT_TRUE(game::ParseLevel(ok, l));
  EXPECT_EQ(l.objectives[0].startName, "Start1");
  EXPECT_EQ(l.objectives[0].target.name, "ParkingPoint1");

  // A folder with one good, one broken, a FIFO, a device and six missing
  // files still gives ten levels, without waiting on the FIFO.
  std::ofstream(dir_ + "/level01.json") << ok;
  std::ofstream(dir_ + "/level02.json") << ok.substr(0, ok.size() / 2);  // truncated
  ASSERT_EQ(mkfifo((dir_ + "/level03.json").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", dir_ + "/level04.json");
  auto levels = game::LoadLevels(dir_);
  ASSERT_EQ(levels.size(), 10u);
  EXPECT_EQ(levels[0].statement, "s");
  EXPECT_EQ(levels[1].number, 2);
  EXPECT_FALSE(levels[1].objectives.empty());
  EXPECT_TRUE(eng::Log::Contains("level02.json unusable (not a JSON document)"));
  EXPECT_TRUE(eng::Log::Contains("level03.json unusable (not a regular file)"));
  EXPECT_TRUE(eng::Log::Contains("level04.json unusable (not a regular file)"));
  EXPECT_EQ(eng::Log::Count("unusable"), 9u);
}

// A field of a wrong type, out of its range or not finite is reported with
// the file, the field and the value, and takes its default; the level plays.
TEST_F(GameTest, WrongLevelFieldsFallBackWithAWarning) {
  const std::string start = R"({"start":{"pos":[0,0]},"target":{"pos":[0,5]}})";
  struct Case {
    std::string doc;     // the level, or an objective when it starts with "obj:"
    const char* warning;  // after "Levels: L.json: "
    std::function<bool(const LevelLayout&)> check;
  } cases[] = {
      {R"("time": -5)", "time is -5 (must be 1 to 3600); using 60", [](auto& l) { return l.time == 60; }},
      {R"("time": "long")", "time is \"long\" (not a number); using 60", [](auto& l) { return l.time == 60; }},
      // Finite as a double, infinite once narrowed to a float.
      {R"("time": 1e39)", "time is 1e+39 (must be 1 to 3600)", [](auto& l) { return l.time == 60; }},
      {R"("level": 3.3e16)", "level is 3.3e+16 (must be a whole number from 1 to 1000); using 0",
       [](auto& l) { return l.name == "Level 0"; }},
      {R"("level": 2.5)", "level is 2.5 (must be a whole number", [](auto&) { return true; }},
      {R"("statement": ["a"])", "statement is [\"a\"] (not a text)", [](auto& l) { return l.statement.empty(); }},
      {R"("cars": [{"pos": [1, 1], "color": "red", "hidden": "yes", "yaw": 1e300}])",
       "cars[0].color is \"red\" (must be \"#RRGGBB\"); using the default",
       [](auto& l) { return !l.cars[0].hidden && l.cars[0].pose.yaw == 0; }},
      {R"("cars": [{"pos": [1, 1], "color": "#F2-2EC"}])", "cars[0].color is \"#F2-2EC\"",
       [](auto& l) { return l.cars[0].color.g >= 0 && l.cars[0].color.g <= 1; }},
      {R"("boxes": [{"pos": [1, 1], "size": [1, -2, 3]}])", "boxes[0].size is [1,-2,3]",
       [](auto& l) { return l.boxes[0].size.y == 1; }},
      {"obj:" + start.substr(0, start.size() - 1) + R"(, "autopilot": [{"pos": [0, 5], "speed": -1}]})",
       "objectives[0].autopilot[0].speed is -1 (must be 0.1 to 50); using 4",
       [](auto& l) { return l.objectives[0].autopilot[0].speed == 4; }},
      {"obj:" + start.substr(0, start.size() - 1) + R"(, "keep": 1, "name": 7})",
       "objectives[0].keep is 1 (not true or false); using false",
       [](auto& l) { return l.objectives[0].name == "objective 0"; }},
  };
  for (const Case& c : cases) {
    std::string doc = c.doc.rfind("obj:", 0) == 0 ? R"({"objectives": [)" + c.doc.substr(4) + "]}"
                                                  : "{" + c.doc + R"(, "objectives": [)" + start + "]}";
    SCOPED_TRACE(doc);
    eng::Log::ClearCapture();
    LevelLayout l;
    std::string why;
    ASSERT_TRUE(game::ParseLevel(doc, l, &why, "L.json")) << why;
    EXPECT_TRUE(eng::Log::Contains(std::string("Levels: L.json: ") + c.warning)) << eng::Log::Lines().size();
    EXPECT_TRUE(c.check(l));
  }
}
