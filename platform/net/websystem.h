// Frame hook that advances the web requests once a frame, after the frame's
// scene changes, and on the virtual clock lets the frame end only once the
// transfers are done: engine.Own<eng::WebRequestSystem>().
#pragma once
#include "platform/engine/engine.h"
#include "platform/net/webrequest.h"

namespace eng {

class WebRequestSystem : public System {
 public:
  void PostFrame() override { WebRequests::Poll(); }
  void AwaitOutsideWork(std::chrono::steady_clock::time_point deadline) override {
    WebRequests::AwaitTransfers(deadline);
  }
};

}  // namespace eng
