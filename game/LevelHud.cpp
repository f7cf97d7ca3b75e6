/*
 * Keeps the objective line current and plays the end of a level once. Each frame it reads the
 * mission progress from ObjectivesHandler and the result from GameManager. The first result other
 * than None triggers the jingle and fills in the end card.
 */
#include "game/LevelHud.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "controls/SoundsManager.h"
#include "game/GameManager.h"
#include "game/ObjectivesHandler.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/time.h"

void LevelHud::Start() {
  if (SoundsManager* s = SoundsManager::Instance()) s->ToGamePlay();
}

void LevelHud::Update() {
  GameManager* gm = GameManager::Instance();
  ObjectivesHandler* oh = ObjectivesHandler::Instance();
  if (oh && objectiveText && oh->CurrentMission >= 0 && oh->CurrentMission < int(oh->Missions.size())) {
    int n = int(oh->Missions[oh->CurrentMission].objectives.size());
    // Progress counts finished objectives, so after the last of 3 it would read 4 / 3 without the
    // limit.
    int k = std::min(oh->Progress + 1, n);
    std::string want = "Objective " + std::to_string(k) + " / " + std::to_string(n);
    if (objectiveText->text != want) objectiveText->text = want;
  }
  if (!gm) return;
  if (gm->result() != LevelResult::None && !endSounded_) {
    // Set before the sound, so later frames with the same result skip this block.
    endSounded_ = true;
    bool won = gm->result() == LevelResult::Won;
    if (jingles) jingles->PlayOneShot(audio::BuiltinClip(won ? "Success" : "Fail"));
    eng::GameObject* panel = won ? gm->SuccessPanel.get() : gm->FailPanel.get();
    if (eng::Transform* r = panel ? panel->transform()->Find("Card/Result") : nullptr) {
      char line[64];
      std::snprintf(line, sizeof line, won ? "Parked in %.1f s" : "Out of time after %.0f s",
                    eng::Time::time() - gm->startedAt());
      r->gameObject()->GetComponent<ui::Text>()->text = line;
    }
  }
}
