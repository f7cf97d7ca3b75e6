// Stores the scene's game id for the splash, consent and privacy screens.
#include "adsdk/GameId.h"

#include "platform/engine/log.h"
#include "platform/prefs/prefs.h"

void GameId::Awake() {
  eng::Log::Info(gameid);
  eng::PlayerPrefs::SetString("GameId", gameid);
}
