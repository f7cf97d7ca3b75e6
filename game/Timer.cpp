/*
 * Collects frame time in t while the game is started and takes one whole second off Counter per
 * tick, rewriting the label then and in Init.
 */
#include "game/Timer.h"

#include <charconv>
#include <cmath>

#include "game/GameManager.h"
#include "platform/engine/scene_search.h"
#include "platform/engine/time.h"

Timer* Timer::Instance() { return eng::KeepOrFind(instance_); }

void Timer::Awake() { instance_.reset(this); }

// Seconds are not padded with a zero: 65 gives "1 : 5".
std::string Timer::Format(float counter) {
  int minutes = int(counter) / 60;
  float seconds = std::fmod(counter, 60.f);
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, seconds);
  return std::to_string(minutes) + " : " + std::string(buf, res.ptr);
}

void Timer::Write() {
  if (CountTxt) CountTxt->text = Format(Counter);
}

void Timer::Init(float time) {
  Counter = time;
  Write();
}

void Timer::Update() {
  if (!GameManager::isGameStart) return;
  if (t >= 1) {
    t = 0;
    Counter -= 1;
    Write();
  } else {
    t += eng::Time::deltaTime();
  }
  // Tested outside the tick, so a countdown started at zero fails without waiting a second.
  if (Counter <= 0)
    if (GameManager* gm = GameManager::Instance()) gm->Fail();
}
