// Frame hook that advances the web requests once a frame, after the frame's
// scene changes: engine.Own<eng::WebRequestSystem>().
#pragma once
#include "platform/engine/engine.h"
#include "platform/net/webrequest.h"

namespace eng {

class WebRequestSystem : public System {
 public:
  void PostFrame() override { WebRequests::Poll(); }
};

}  // namespace eng
