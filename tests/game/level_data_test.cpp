// Level documents: the shipped ten read cleanly and are consistent; broken
// ones are refused with a reason and replaced by a plain level.
#include <fstream>
#include <set>

#include "game/LevelData.h"
#include "game_fixture.h"

using game::LevelLayout;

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
      {R"({"statement":"s","objectives":[]})", "at least one objective"},
      {R"({"time":"long","objectives":[{"start":{"pos":[0,0]},"target":{"pos":[0,5]}}]})", "'time'"},
      {R"({"objectives":[{"target":{"pos":[0,5]}}]})", "no 'start'"},
      {R"({"objectives":[{"start":{"pos":[0]},"target":{"pos":[0,5]}}]})", "position"},
      {R"({"objectives":[{"vehicle":"bike","start":{"pos":[0,0]},"target":{"pos":[0,5]}}]})", "vehicle"},
      {R"({"cars":[{"pos":[1,1],"color":"red"}],"objectives":[{"start":{"pos":[0,0]},"target":{"pos":[0,5]}}]})",
       "color"},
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

  // A folder with one good, one broken and eight missing files still gives ten levels.
  std::ofstream(dir_ + "/level01.json") << ok;
  std::ofstream(dir_ + "/level02.json") << ok.substr(0, ok.size() / 2);  // truncated
  auto levels = game::LoadLevels(dir_);
  ASSERT_EQ(levels.size(), 10u);
  EXPECT_EQ(levels[0].statement, "s");
  EXPECT_EQ(levels[1].number, 2);
  EXPECT_FALSE(levels[1].objectives.empty());
  EXPECT_TRUE(eng::Log::Contains("level02.json unusable (not a JSON document)"));
  EXPECT_EQ(eng::Log::Count("unusable"), 9u);
}
