// The level's contacts and result.
#include "game/LevelScore.h"

#include "game/GameManager.h"
#include "platform/carcontroller/contacts.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"

// Runs each frame because the scene manager may appear late or be replaced. An unchanged manager
// returns early, so a contact isn't counted twice; a new one is subscribed to only after the old
// one drops its handler.
void LevelScore::Hook() {
  auto* m = car::VehicleSceneManager::Instance();
  if (!m || m == hookedTo_.get()) return;
  if (auto* old = hookedTo_.get()) old->onPlayerContact.Remove(hook_);
  eng::Ref<LevelScore> self(this);
  // Contacts before the game starts or after it is over leave the count alone.
  hook_ = m->onPlayerContact.Add([self](const car::VehicleContact&) {
    GameManager* gm = GameManager::Instance();
    if (self && GameManager::isGameStart && gm && !gm->Over) self->AddContact();
  });
  hookedTo_.reset(m);
}

void LevelScore::LateUpdate() {
  Hook();
  result();
}

const std::optional<game::LevelStars>& LevelScore::result() {
  // The first result is kept, so the time stops growing and the record is written once.
  if (result_) return result_;
  GameManager* gm = GameManager::Instance();
  // Over alone isn't enough: the success panel must also be showing.
  if (!gm || !gm->Over || !gm->SuccessPanel || !gm->SuccessPanel->activeSelf()) return result_;
  game::LevelStars r;
  r.seconds = float(eng::Time::time() - gm->startedAt());
  r.contacts = contacts_;
  r.stars = game::StarsFor(r.seconds, timeLimit, contacts_);
  result_ = r;
  newBest_ = game::RecordResult(level, r);
  eng::Log::Info("Results: level " + std::to_string(level) + " " + game::FormatResult(r) +
                 (newBest_ ? " (best so far)" : ""));
  return result_;
}

void LevelScore::OnDestroy() {
  if (auto* m = hookedTo_.get()) m->onPlayerContact.Remove(hook_);
}
