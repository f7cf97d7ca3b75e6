// Autoplay driver. The vehicle's origin is on the ground under the middle of
// the body; the waypoints are where that point should pass, the last one of
// an objective is the middle of its parking target.
#include "game/Autopilot.h"

#include <algorithm>
#include <cmath>

#include "game/GameManager.h"
#include "game/LevelPaths.h"
#include "game/ObjectivesHandler.h"
#include "game/Parker.h"
#include "houseads/HouseAdScreens.h"
#include "houseads/NativeAdTest.h"
#include "platform/carcontroller/vehicle.h"
#include "platform/engine/application.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/ui/selectable.h"

namespace game {

using eng::Vec3;

namespace {

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }

void SetPedals(float vertical, float steer) {
  eng::Input::SetControllerAxis("Vertical", std::clamp(vertical, -1.f, 1.f));
  eng::Input::SetControllerAxis("Horizontal", std::clamp(steer, -1.f, 1.f));
}

bool Shown(const eng::Ref<eng::GameObject>& g) { return g && g->activeInHierarchy(); }

bool Below(eng::GameObject* go, eng::GameObject* root) {
  for (eng::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == root) return true;
  return false;
}

// A player reads the screen while a native ad on it is still coming up, and
// cannot press a button the ad holds non-interactable meanwhile.
bool ScreenBusy(eng::GameObject* screen, const char* button) {
  for (NativeAdTest* p : NativeAdTest::Presenters()) {
    if (!p->isActiveAndEnabled() || !Below(p->gameObject(), screen)) continue;
    const std::string state = p->status().state;
    if (state == "waiting" || state == "requesting") return true;
  }
  eng::GameObject* go = eng::GameObject::Find(button);
  auto* b = go ? go->GetComponent<ui::Button>() : nullptr;
  return b && !b->interactable;
}

}  // namespace

void Autopilot::OnDisable() { Release(); }

void Autopilot::Release() { SetPedals(0, 0); }

void Autopilot::OperateScreens() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  // A house ad or a dialog over the screen is closed first (a player cannot
  // reach the buttons under it).
  if (houseads::HouseAdScreenUp()) return;
  eng::GameObject* screen = nullptr;
  const char* button = nullptr;
  bool end = false;
  if (Shown(gm->SuccessPanel)) {
    screen = gm->SuccessPanel.get();
    button = level_paths::kSuccessNext;
    end = true;
  } else if (Shown(gm->FailPanel)) {
    screen = gm->FailPanel.get();
    button = level_paths::kFailRestart;
    end = true;
  } else if (Shown(gm->MissionPanel)) {
    screen = gm->MissionPanel.get();
    button = level_paths::kStart;
  } else if (Shown(gm->PausePanel)) {
    screen = gm->PausePanel.get();
    button = level_paths::kResume;
  }
  double now = eng::Time::realtimeSinceStartup();
  if (screen != screen_) {
    screen_ = screen;
    screenSince_ = now;
    pressed_ = false;
  }
  if (!screen || pressed_ || now - screenSince_ < buttonDelay) return;
  if (now - screenSince_ < kLongestWait && ScreenBusy(screen, button)) return;
  pressed_ = true;
  if (end) Release();
  if (end && quitAfterLevel) {
    eng::Log::Info("Autopilot: level over, leaving");
    eng::Application::Quit();
    return;
  }
  eng::ScriptedInput::Press(button);
}

void Autopilot::StartPath(car::Vehicle* v, const std::vector<game::DrivePoint>& path) {
  vehicle_.reset(v);
  legs_.clear();
  leg_ = seg_ = 0;
  stillSince_ = stuckSince_ = recoverUntil_ = -1;
  retries_ = 0;
  Vec3 from = Flat(v->transform()->position());
  for (const auto& p : path) {
    if (legs_.empty() || legs_.back().reverse != p.reverse) {
      Leg l;
      l.reverse = p.reverse;
      l.points.push_back(legs_.empty() ? from : legs_.back().points.back());
      l.speeds.push_back(p.speed);
      legs_.push_back(std::move(l));
    }
    legs_.back().points.push_back(Flat(p.pos));
    legs_.back().speeds.push_back(p.speed);
  }
}

void Autopilot::Update() {
  OperateScreens();
  GameManager* gm = GameManager::Instance();
  ObjectivesHandler* oh = ObjectivesHandler::Instance();
  if (!gm || !oh || !GameManager::isGameStart || gm->Over || eng::Time::timeScale() == 0) return;
  Objective* o = oh->CurrentObjective();
  eng::GameObject* go = o ? o->TargetVehicleInstanced.get() : nullptr;
  car::Vehicle* v = go ? go->GetComponent<car::Vehicle>() : nullptr;
  if (!v) return;
  if (v != vehicle_.get()) {
    if (!levels) return;
    const auto& layouts = *levels;
    int m = oh->CurrentMission;
    if (m < 0 || m >= int(layouts.size()) || oh->Progress >= int(layouts[m].objectives.size())) return;
    StartPath(v, layouts[m].objectives[oh->Progress].autopilot);
  }
  Drive(v);
}

void Autopilot::Drive(car::Vehicle* v) {
  if (legs_.empty()) {
    SetPedals(0, 0);
    return;
  }
  const double now = eng::Time::time();
  const auto& tune = v->tuning;
  eng::Transform* t = v->transform();
  const Vec3 pos = Flat(t->position());
  const Vec3 fwd = glm::normalize(Flat(t->forward()) + Vec3(1e-6f, 0, 0));
  const Vec3 right = Vec3(fwd.z, 0, -fwd.x);
  const float speed = v->speed();  // forward positive
  Leg& L = legs_[std::min<size_t>(leg_, legs_.size() - 1)];
  const bool last = leg_ >= int(legs_.size()) - 1;
  const float dir = L.reverse ? -1.f : 1.f;

  // The point that follows the path: the rear axle when reversing (it leads
  // and does not steer), the middle of the vehicle when driving forward.
  const float wb = std::max(tune.wheelBase, 1.f);
  const Vec3 axle = pos + fwd * (tune.frontOffset - wb * 0.5f);
  const Vec3 track = L.reverse ? axle : pos;

  // Where along the leg we are: skip segments whose end has been passed.
  const int nseg = int(L.points.size()) - 1;
  while (seg_ < nseg - 1) {
    Vec3 a = L.points[seg_], b = L.points[seg_ + 1];
    if (glm::dot(track - b, b - a) > 0) ++seg_;
    else break;
  }
  Vec3 a = L.points[seg_], b = L.points[seg_ + 1];
  Vec3 ab = b - a;
  float segLen = std::max(glm::length(ab), 1e-3f);
  Vec3 segDir = ab / segLen;
  float u = std::clamp(glm::dot(track - a, segDir), 0.f, segLen);
  // Distance left to the leg's end, signed along the last segment once on it.
  float remaining = segLen - u;
  for (int i = seg_ + 1; i < nseg; ++i) remaining += glm::length(L.points[i + 1] - L.points[i]);
  Vec3 endDir = glm::normalize(L.points[nseg] - L.points[nseg - 1] + Vec3(1e-6f, 0, 0));
  float endAlong = glm::dot(L.points[nseg] - pos, endDir);
  if (seg_ == nseg - 1) remaining = endAlong;

  // Look-ahead point along the path, continued straight past its end.
  float ld = std::clamp(1.2f * std::fabs(speed) + 1.6f, 1.8f, 6.f);
  Vec3 target;
  {
    float need = ld;
    Vec3 p = a + segDir * u;
    int i = seg_;
    while (true) {
      Vec3 e = L.points[i + 1];
      float d = glm::length(e - p);
      if (d >= need || i + 1 >= nseg) {
        Vec3 sd = i + 1 >= nseg ? endDir : glm::normalize(e - p + Vec3(1e-6f, 0, 0));
        if (d >= need) target = p + sd * need;
        else target = e + endDir * (need - d);
        break;
      }
      need -= d;
      p = e;
      ++i;
    }
  }

  // Pure pursuit about the rear axle, the one that does not steer (leading
  // when reversing, trailing when driving forward).
  Vec3 d = target - axle;
  float x = glm::dot(d, right), z = glm::dot(d, fwd);
  float dist = std::max(std::sqrt(x * x + z * z), 0.5f);
  float alpha = L.reverse ? std::atan2(-x, -z) : std::atan2(x, z);
  float delta = std::atan(2.f * wb * std::sin(alpha) / dist) * eng::math::kRad2Deg;
  // Also pull the middle of the vehicle onto the segment's line itself:
  // look-ahead alone leaves it a little to one side after a bend.
  {
    Vec3 lineRight(segDir.z, 0, -segDir.x);
    float offset = glm::dot(b - track, lineRight);  // > 0: the line is to the right
    float correction = std::atan(0.9f * offset / (std::fabs(speed) + 0.6f)) * eng::math::kRad2Deg;
    correction = std::clamp(correction, -12.f, 12.f);
    delta += L.reverse ? -correction : correction;
  }
  float steer = (L.reverse ? -delta : delta) / std::max(tune.maxSteerAngle, 1.f);

  // Speed: the wanted speed of the segment, easing off towards the leg's end.
  float want = L.speeds[std::min<size_t>(seg_ + 1, L.speeds.size() - 1)];
  const float decel = 1.2f;
  want = std::min(want, std::sqrt(2.f * decel * std::max(remaining - 0.05f, 0.f)) + 0.25f);
  float signedWant = dir * want;
  // The detector is looked for only when stopped at the end of the path.
  const bool stoppedAtEnd = last && std::fabs(remaining) < 0.3f && std::fabs(speed) < 0.1f;
  Parker* parker = stoppedAtEnd ? v->GetComponentInChildren<Parker>() : nullptr;
  bool offTarget = parker && !parker->ParkingCheck && !parker->ParkedCheck;
  if (!offTarget) {
    stillSince_ = -1;
  } else {
    // Stopped at the end but not over the target: pull out along the final
    // line and come in again.
    if (stillSince_ < 0) stillSince_ = now;
    if (now - stillSince_ > 1.5 && retries_ < 3) {
      ++retries_;
      stillSince_ = -1;
      Vec3 goal = L.points[nseg];
      Vec3 back = goal - endDir * 2.5f;
      eng::Log::Info("Autopilot: off the target, trying again");
      Leg out, in;
      out.reverse = !L.reverse;
      out.points = {pos, back};
      out.speeds = {1.2f, 1.2f};
      in.reverse = L.reverse;
      in.points = {back, goal};
      in.speeds = {1.0f, 0.8f};
      legs_ = {out, in};
      leg_ = seg_ = 0;
      SetPedals(0, 0);
      return;
    }
  }
  if (last) {  // stop on the target and creep back onto it after an overshoot
    if (std::fabs(remaining) < 0.12f) signedWant = 0;
    else if (remaining < 0) signedWant = -dir * std::min(0.5f, 0.8f * -remaining + 0.2f);
    if (remaining < 0) steer = 0;
  }
  float vertical = 0.6f * (signedWant - speed);
  if (signedWant == 0) {
    vertical = std::fabs(speed) > 0.6f ? -0.5f * speed : 0.f;  // brake, then let it hold
  } else if (vertical * signedWant < 0 && std::fabs(speed) < 0.5f) {
    vertical = 0;  // slowing at walking pace: pedals up, the vehicle holds
  }
  if (std::fabs(vertical) > 0.01f && std::fabs(vertical) < 0.4f && vertical * signedWant > 0) {
    vertical = vertical > 0 ? 0.4f : -0.4f;  // enough pedal to move off
  }

  // A vehicle pressed against something backs off for a moment.
  if (recoverUntil_ > now) {
    SetPedals(-dir * 0.6f, 0);
    return;
  }
  // Pressing on the pedal without getting anywhere for three seconds.
  bool pushing = std::fabs(vertical) > 0.2f && signedWant != 0;
  if (!pushing || glm::length(pos - stuckFrom_) > 0.3f) {
    stuckFrom_ = pos;
    stuckSince_ = now;
  } else if (now - stuckSince_ > 3.0) {
    eng::Log::Info("Autopilot: stuck, backing off");
    recoverUntil_ = now + 1.5;
    stuckSince_ = now + 1.5;
    return;
  }

  // The leg is done when its end is reached (or passed) and the vehicle slowed.
  if (!last && remaining < 0.35f) {
    if (std::fabs(speed) < 0.3f) {
      ++leg_;
      seg_ = 0;
      SetPedals(0, 0);
      return;
    }
    vertical = std::fabs(speed) > 0.6f ? -0.5f * speed : 0.f;
  }
  SetPedals(vertical, steer);
}

}  // namespace game
