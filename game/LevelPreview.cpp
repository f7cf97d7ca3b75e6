// The briefing's plan of a level, drawn from its data.
#include "game/LevelPreview.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "shared/LevelStars.h"
#include "game/TargetGuide.h"
#include "game/UiParts.h"
#include "platform/engine/gameobject.h"
#include "platform/physics/physics.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace game {

using eng::Color;
using eng::Vec2;
using eng::Vec3;

namespace {

// Container truck footprint (local: cab towards +z): 2.5 m wide, from the
// container's door at z = -4 to the cab's front at z = 6.2.
constexpr float kTruckWidth = 2.5f, kTruckBack = -4.f, kTruckFront = 6.2f, kCabBack = 3.9f;

// Width and length in metres. A shape not listed here gets the sedan-sized default at the end.
Vec2 CarSize(const std::string& shape) {
  if (shape == "hatchback") return {1.7f, 3.8f};
  if (shape == "suv") return {1.95f, 4.6f};
  if (shape == "van") return {2.f, 5.f};
  if (shape == "pickup") return {1.95f, 5.2f};
  if (shape == "sports") return {1.9f, 4.4f};
  if (shape == "truck") return {2.4f, 7.6f};
  return {1.8f, 4.5f};
}

// Turns a local offset by the pose's yaw and adds its position. At yaw 90 an offset of (0, 0, 1)
// becomes (1, 0, 0); the height is not turned.
Vec3 Along(const Pose& p, Vec3 local) {
  const float y = p.yaw * eng::math::kDeg2Rad, c = std::cos(y), s = std::sin(y);
  return p.pos + Vec3(local.x * c + local.z * s, local.y, -local.x * s + local.z * c);
}

// World (x, z) to plan units, turned so that `heading` points up.
struct Plan {
  // BuildLevelPreview fills these in order: heading first, then centre and scale, which are worked
  // out from points already turned by the heading.
  Vec3 centre{0, 0, 0};
  float heading = 0;  // degrees
  float scale = 1;    // plan units per metre
  Vec2 half{0, 0};    // half the plan's size
  // Turns without scaling, so it can be used before the scale is known. With heading 90, a point 1
  // m towards +x comes out as (0, 1), straight up.
  Vec2 Local(const Vec3& p) const {
    const float h = heading * eng::math::kDeg2Rad;
    const float dx = p.x - centre.x, dz = p.z - centre.z;
    return {dx * std::cos(h) - dz * std::sin(h), dx * std::sin(h) + dz * std::cos(h)};
  }
  Vec2 ToPlan(const Vec3& p) const { return Local(p) * scale; }
  // The pad is in plan units, not metres, because it is compared after scaling.
  bool Inside(const Vec3& p, float pad = 0) const {
    const Vec2 q = ToPlan(p);
    return std::fabs(q.x) <= half.x + pad && std::fabs(q.y) <= half.y + pad;
  }
  // Counter-clockwise turn on the plan of something heading `yaw`.
  float Turn(float yaw) const { return -(yaw - heading); }
};

// A filled rectangle of `size` metres at `p`, turned with the thing it shows.
// Square to the plan's edges, a shape is cut off where it leaves the plan;
// turned ones are drawn whole when their middle is on it.
eng::GameObject* Rect(const Plan& plan, eng::GameObject* parent, const std::string& name, const Vec3& p, float yaw,
                      Vec2 size, Color color, float minUnits = 2.f) {
  Vec2 at = plan.ToPlan(p);
  // Thin things keep at least minUnits on each side: a 0.15 m line at 4 units per metre would be
  // 0.6 units wide and is drawn at 1.
  Vec2 units = glm::max(size * plan.scale, Vec2(minUnits));
  float turn = plan.Turn(yaw);
  // A turn within half a degree of a multiple of 90 counts as square. For a turn of -90 the
  // quarter is -1, which is odd, so width and length change places.
  const float quarter = std::round(turn / 90.f);
  if (std::fabs(turn - quarter * 90.f) < 0.5f) {
    if (int(std::fabs(quarter)) % 2 == 1) std::swap(units.x, units.y);
    const Vec2 lo = glm::max(at - units * 0.5f, -plan.half), hi = glm::min(at + units * 0.5f, plan.half);
    // Nothing is left after cutting, so no object is made. Callers that use the result must allow
    // for null.
    if (lo.x >= hi.x || lo.y >= hi.y) return nullptr;
    at = (lo + hi) * 0.5f;
    units = hi - lo;
    // The swap has already done the quarter turn; keeping the angle would apply it twice.
    turn = 0;
  } else if (!plan.Inside(p)) {
    return nullptr;
  }
  eng::GameObject* g = UiNode(name, parent);
  auto* rt = g->GetComponent<ui::RectTransform>();
  rt->Place({0.5f, 0.5f}, units, at);
  g->transform()->setLocalEulerAngles({0, 0, turn});
  auto* img = g->AddComponent<ui::Image>();
  img->color = color;
  img->raycastTarget = false;
  return g;
}

void Label(eng::GameObject* parent, const std::string& text, Vec2 at, int size, Color color) {
  ui::Text* t = UiText(parent, "Label", size, {0.5f, 0.5f}, {40, float(size) + 6}, at, ui::TextAnchor::MiddleCenter, color);
  t->text = text;
  t->fontStyle = ui::FontStyle::Bold;
}

void Truck(const Plan& plan, eng::GameObject* parent, const Pose& pose, const std::string& name) {
  // The box runs from -4 to 3.9, so its middle is -0.05 and its length 7.9. The cab runs on to
  // 6.2, with its middle at 5.05 and a length of 2.3.
  const float mid = (kTruckBack + kCabBack) * 0.5f, cabMid = (kCabBack + kTruckFront) * 0.5f;
  Rect(plan, parent, name, Along(pose, {0, 0, mid}), pose.yaw, {kTruckWidth, kCabBack - kTruckBack},
       Color(0.2f, 0.45f, 0.7f));
  Rect(plan, parent, name + "Cab", Along(pose, {0, 0, cabMid}), pose.yaw, {kTruckWidth, kTruckFront - kCabBack},
       Color(0.85f, 0.2f, 0.15f));
}


// The pointer leads into level.trucks and holds only while that list is unchanged. Of two trucks
// with the same name the first one wins.
const PropTruck* FindTruck(const LevelLayout& level, const std::string& name) {
  for (auto& t : level.trucks)
    if (t.name == name) return &t;
  return nullptr;
}

}  // namespace

std::string Clock(float seconds) {
  // Negative time counts as 0 and fractions are dropped, so 75.9 gives 1:15.
  const int s = int(std::floor(std::max(0.f, seconds)));
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d:%02d", s / 60, s % 60);
  return buf;
}

// A target inside a truck is authored relative to it, so the truck's pose is applied first. With
// the truck at (10, 0, 0) and yaw 90, a target at (0, 0, -2) lands at (8, 0, 0), and the yaws add
// up.
Pose TargetPlace(const LevelLayout& level, const ObjectiveData& o) {
  const TargetData& t = o.target;
  if (t.inTruck.empty()) return t.pose;
  Pose truck;
  if (t.inTruck == "shared") {
    truck = o.truckPoint;
  } else if (const PropTruck* pt = FindTruck(level, t.inTruck)) {
    truck = pt->pose;
  } else {
    // With no truck of that name, the pose is used as a world pose.
    return t.pose;
  }
  Pose out;
  out.pos = Along(truck, t.pose.pos);
  out.yaw = truck.yaw + t.pose.yaw;
  return out;
}

std::vector<std::string> ObjectiveLines(const LevelLayout& level) {
  std::vector<std::string> lines;
  for (size_t i = 0; i < level.objectives.size(); ++i) {
    const ObjectiveData& o = level.objectives[i];
    std::string line = std::to_string(i + 1) + ". " + (o.name.empty() ? std::string("Park") : o.name);
    std::vector<std::string> notes;
    if (o.vehicle == "truck") notes.push_back("with the truck");
    // Only the last leg decides: a path that reverses earlier but ends forwards gets no note.
    if (!o.autopilot.empty() && o.autopilot.back().reverse) notes.push_back("reversing in");
    if (!o.target.inTruck.empty()) notes.push_back("into the container");
    // The first note follows a dash and later ones a comma, as in "2. Dock - with the truck,
    // reversing in".
    for (size_t k = 0; k < notes.size(); ++k) line += (k == 0 ? " - " : ", ") + notes[k];
    lines.push_back(line);
  }
  lines.push_back("\xE2\x98\x85\xE2\x98\x85\xE2\x98\x85 within " + Clock(ThreeStarSeconds(level.time)) +
                  " without touching anything");
  return lines;
}

eng::GameObject* BuildLevelPreview(eng::GameObject* parent, const LevelLayout& level, Vec2 size) {
  eng::GameObject* root = UiNode("Preview", parent);
  root->GetComponent<ui::RectTransform>()->Place({0.5f, 0.5f}, size, {0, 0});
  auto* bg = root->AddComponent<ui::Image>();
  bg->color = Color(0.2f, 0.21f, 0.24f);
  bg->raycastTarget = false;

  // Frame the starts, the targets and where the trucks wait, with room round them.
  Plan plan;
  // The first start's heading points up, so the player sees the lot as it lies ahead when the
  // level begins.
  plan.heading = level.objectives.empty() ? 0.f : level.objectives[0].start.yaw;
  std::vector<Vec3> keep;
  for (const ObjectiveData& o : level.objectives) {
    keep.push_back(o.start.pos);
    const Pose t = TargetPlace(level, o);
    const Vec2 half = o.target.size * 0.5f;
    // All four corners are kept, because a turned bay reaches further than its middle shows.
    for (Vec2 corner : {half, -half, Vec2(half.x, -half.y), Vec2(-half.x, half.y)})
      keep.push_back(Along(t, {corner.x, 0, corner.y}));
  }
  // Without a point the box would keep its inverted limits of 1e9 and -1e9 and give a negative
  // scale.
  if (keep.empty()) keep.push_back({0, 0, 0});
  Vec2 lo(1e9f), hi(-1e9f);
  for (const Vec3& p : keep) {
    // The centre is still at the origin here, so this only turns the point. The box is therefore
    // measured along the plan's own axes.
    const Vec2 q = plan.Local(p);
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  // The padding also makes the box at least 10 m each way, so the scale never divides by zero.
  const float pad = 5.f;
  lo -= Vec2(pad);
  hi += Vec2(pad);
  // Back to world: the middle of that box is the plan's centre.
  {
    const Vec2 mid = (lo + hi) * 0.5f;
    const float h = plan.heading * eng::math::kDeg2Rad;
    // This is the inverse of the turn in Local, with the signs of the sine terms swapped.
    plan.centre = Vec3(mid.x * std::cos(h) + mid.y * std::sin(h), 0, -mid.x * std::sin(h) + mid.y * std::cos(h));
  }
  const Vec2 extent = hi - lo;
  // The smaller ratio fits both directions: a 30 by 40 m box on a 300 by 200 plan gives min(10, 5)
  // = 5 units per metre.
  plan.scale = std::min(size.x / extent.x, size.y / extent.y);
  plan.half = size * 0.5f;

  // Lot furniture first, then what the player deals with on top.
  for (const PropBay& b : level.bays) {
    const float w = b.size.x, l = b.size.y, t = 0.15f;
    const Color paint(0.85f, 0.85f, 0.8f);
    // Two long sides and the +z end are painted; the -z end stays open.
    Rect(plan, root, "Line", Along(b.pose, {-w / 2, 0, 0}), b.pose.yaw, {t, l}, paint, 1.f);
    Rect(plan, root, "Line", Along(b.pose, {w / 2, 0, 0}), b.pose.yaw, {t, l}, paint, 1.f);
    Rect(plan, root, "Line", Along(b.pose, {0, 0, l / 2}), b.pose.yaw, {w, t}, paint, 1.f);
  }
  for (const PropBox& b : level.boxes) {
    if (b.hidden) continue;
    const Color c = b.kind == "kerb"    ? Color(0.62f, 0.63f, 0.6f)
                    : b.kind == "block" ? Color(0.55f, 0.35f, 0.25f)
                    : b.kind == "dock"  ? Color(0.5f, 0.52f, 0.56f)
                                        : Color(0.7f, 0.68f, 0.64f);
    Rect(plan, root, b.name.empty() ? b.kind : b.name, b.pose.pos, b.pose.yaw, {b.size.x, b.size.z}, c);
  }
  for (const PropCone& c : level.cones)
    if (!c.hidden) Rect(plan, root, "Cone", c.pose.pos, 0, {0.5f, 0.5f}, Color(1.f, 0.45f, 0.05f), 3.f);
  for (const PropCar& c : level.cars)
    if (!c.hidden) Rect(plan, root, c.name.empty() ? "Car" : c.name, c.pose.pos, c.pose.yaw, CarSize(c.shape), c.color);
  for (const PropTruck& t : level.trucks) Truck(plan, root, t.pose, t.name);
  for (const ObjectiveData& o : level.objectives)
    if (o.target.inTruck == "shared") Truck(plan, root, o.truckPoint, "SharedTruck");

  for (size_t i = 0; i < level.objectives.size(); ++i) {
    const ObjectiveData& o = level.objectives[i];
    const std::string n = std::to_string(i + 1);
    const Pose place = TargetPlace(level, o);
    Vec2 bay = o.target.size;
    // Inside a container the authored bay size gives way to a fixed one that suits the truck's 2.5
    // m width.
    if (!o.target.inTruck.empty()) bay = {2.6f, 5.f};
    // The minimum of 11 units leaves room for the number. The label is a child of the target, so a
    // target off the plan gets none.
    if (eng::GameObject* t = Rect(plan, root, "Target" + n, place.pos, place.yaw, bay, Color(0.2f, 0.95f, 0.35f, 0.85f), 11.f))
      Label(t, n, {0, 0}, 15, Color(0.05f, 0.2f, 0.08f));
    // The start: an arrow along its heading (one for each place, even when
    // two objectives share it).
    bool seen = false;
    // Starts less than 0.5 m from an earlier one are skipped, so the earlier arrow stands for
    // both.
    for (size_t k = 0; k < i; ++k) seen = seen || glm::length(level.objectives[k].start.pos - o.start.pos) < 0.5f;
    if (seen || !plan.Inside(o.start.pos, 2.f)) continue;
    eng::GameObject* s = UiNode("Start" + n, root);
    s->GetComponent<ui::RectTransform>()->Place({0.5f, 0.5f}, {22, 16}, plan.ToPlan(o.start.pos));
    // The first start has a turn of 0, since the plan is turned to its heading, and gets exactly
    // 90 degrees. Other starts differ from that by their yaw relative to it.
    s->transform()->setLocalEulerAngles({0, 0, 90.f + plan.Turn(o.start.yaw)});
    auto* a = s->AddComponent<EdgeArrow>();
    a->color = Color(0.25f, 0.65f, 1.f);
    a->raycastTarget = false;
  }
  return root;
}

}  // namespace game
