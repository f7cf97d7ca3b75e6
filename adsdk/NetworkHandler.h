// One configuration fetch: an HTTP GET of the account or global document's
// address, whose outcome goes to a KVTNetworkHandlerDelegate.
#pragma once
#include <memory>
#include <string>

#include "adsdk/KVTNetworkHandlerDelegate.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/net/webrequest.h"

// Make it with std::make_shared: the waiting routine keeps its handler alive.
class NetworkHandler : public std::enable_shared_from_this<NetworkHandler> {
 public:
  explicit NetworkHandler(KVTNetworkHandlerDelegate* receiver) : networkDelegate(receiver) {}

  std::string url = "";
  // Cleared once the result has been delivered.
  eng::Ref<KVTNetworkHandlerDelegate> networkDelegate;

  // Takes the address of the document kind in hand.
  void seturl();
  // Write-only property: writing it sends the request (the value is not used).
  void Package(const std::string& value);
  void SendRequest();
  eng::Routine WaitForRequest(std::shared_ptr<eng::WebRequest> www);

  // Waits, one frame at a time, until the operation reports done.
  template <class T>
  static eng::Routine UntilDone(std::shared_ptr<T> op) {
    while (op && !op->isDone()) co_await eng::NextFrame{};
  }

  // The request in flight or last sent (empty before SendRequest).
  const std::shared_ptr<eng::WebRequest>& request() const { return www_; }

 private:
  std::shared_ptr<eng::WebRequest> www_;
};
