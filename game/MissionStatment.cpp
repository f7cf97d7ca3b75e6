/*
 * Puts the selected level's briefing into the Text on the same object, once at start; an
 * out-of-range level leaves the text alone.
 */
#include "game/MissionStatment.h"

#include "game/ObjectivesHandler.h"
#include "platform/ui/graphic.h"
#include "shared/GameKeys.h"

void MissionStatment::Start() {
  auto* text = GetComponent<ui::Text>();
  ObjectivesHandler* h = ObjectivesHandler::Instance();
  if (!text || !h) return;
  int level = game::GameKeys::SelectedLevelIndex();
  if (level >= 0 && level < int(h->Missions.size())) text->text = h->Missions[level].MissionStatment;
}
