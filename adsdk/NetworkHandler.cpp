// Sends the configuration GET and reports its outcome to the receiver.
#include "adsdk/NetworkHandler.h"

#include "adsdk/QuorvaneAds.h"
#include "adsdk/Quorvanelocal.h"
#include "adsdk/UtilsKvtSdk.h"
#include "platform/engine/log.h"

void NetworkHandler::seturl() {
  switch (Quorvanelocal::xmltype) {
    case XML::Global: url = QuorvaneAds::UR; break;
    case XML::AGlobal: url = QuorvaneAds::AUR; break;
    // Keeps whatever url already holds.
    case XML::Local: break;
  }
}

// The argument is unused, and when offline the receiver gets neither callback.
void NetworkHandler::Package(const std::string&) {
  if (UtilsKvtSdk::isInternetConnected()) {
    SendRequest();
  } else {
    eng::Log::Info("Internet Not Available...");
  }
}

void NetworkHandler::SendRequest() {
  KVTNetworkHandlerDelegate* receiver = networkDelegate.get();
  if (!receiver) {
    // Nobody could take the result, so nothing is fetched.
    eng::Log::Warning("NetworkHandler: no receiver for the request to " + url);
    return;
  }
  www_ = eng::WebRequest::Get(url);
  UtilsKvtSdk::Log("URL is: " + url);
  // The routine holds its own share of the request, so a later SendRequest replacing www_ does not
  // change what this one waits for.
  receiver->StartCoroutine(WaitForRequest(www_), "WaitForRequest");
}

eng::Routine NetworkHandler::WaitForRequest(std::shared_ptr<eng::WebRequest> www) {
  // Keeps a handler owned by a shared_ptr alive across the waits below, because its members are
  // used afterwards.
  std::shared_ptr<NetworkHandler> keepAlive = weak_from_this().lock();
  while (www && !www->isDone()) co_await eng::NextFrame{};
  // Looked up again because the receiver may have gone during the wait.
  KVTNetworkHandlerDelegate* receiver = networkDelegate.get();
  if (!www || !receiver) co_return;
  // The result is delivered once, even when the receiver's handling fails.
  struct ClearDelegate {
    eng::Ref<KVTNetworkHandlerDelegate>& ref;
    // Runs on every exit from here, exceptions included, so networkDelegate must be set again
    // before the next SendRequest.
    ~ClearDelegate() { ref.reset(); }
  } clear{networkDelegate};
  if (www->isNetworkError() || www->isHttpError()) {
    std::string error = www->error();
    // A 404 without error text is reported as "HTTP 404".
    if (error.empty()) error = "HTTP " + std::to_string(www->responseCode());
    UtilsKvtSdk::Log("WWW Error: " + error);
    receiver->NetworkCallFailure(error);
  } else if (www->text().find("site-info") != std::string::npos) {
    UtilsKvtSdk::Log("URL is: " + url);
    receiver->NetworkCallFailure("No Ad File Found");
  } else {
    UtilsKvtSdk::Log("WWW Ok!: " + www->text());
    receiver->NetworkCallSuccess(www->text());
  }
}
