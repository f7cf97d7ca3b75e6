// Receiver of a configuration fetch: a scene component that also runs the
// routine waiting for the reply.
#pragma once
#include <string>

#include "platform/engine/component.h"

class KVTNetworkHandlerDelegate : public eng::Component {
 public:
  virtual void NetworkCallFailure(const std::string& errorMsg) = 0;
  virtual void NetworkCallSuccess(const std::string& data) = 0;
};
