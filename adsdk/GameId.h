// Publishes the app's game id under the stored key "GameId" when created: the
// prefix of the data files that ship in the streaming-assets folder.
#pragma once
#include <string>

#include "platform/engine/component.h"

class GameId : public eng::Component {
 public:
  std::string gameid = "";

  void Awake() override;
};
