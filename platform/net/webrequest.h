// Web requests: asynchronous GET on libcurl's multi interface, advanced once
// per frame by WebRequests::Poll without blocking. Get fetches addresses from
// outside the app (http and https only); GetLocal reads the app's own files
// (file:// or an absolute path). Every request that fails logs one warning
// with its reason. Main thread.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class WebRequest {
 public:
  // An address that came from outside the app (a configuration document, a
  // server): fetched over http or https only. Any other address (file://, a
  // bare path, another scheme) is refused: the request fails on the next
  // poll with a warning naming it, and nothing is read.
  // The address goes through the origin overrides of OriginMap first.
  static std::shared_ptr<WebRequest> Get(const std::string& url);
  // One of the app's own files (the streaming assets, its caches in the data
  // folder): a file:// address or an absolute path. Regular files only, up to
  // settings().maxBytes, read a chunk per poll. Anything else is refused.
  static std::shared_ptr<WebRequest> GetLocal(const std::string& address);
  // Both start at once and are poll-driven afterwards.

  // The address fetched (after the origin overrides).
  const std::string& url() const { return url_; }
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.f : progress_; }
  long responseCode() const { return code_; }
  // Transport failure (refused, time-out, too large, too many redirects, bad
  // file, refused address).
  bool isNetworkError() const { return networkError_; }
  // Status 400 and above.
  bool isHttpError() const { return code_ >= 400; }
  // Empty on success; otherwise a human-readable reason.
  const std::string& error() const { return error_; }
  // The reply (also of an HTTP error); empty after a transport failure.
  const std::string& text() const;
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // Ends the transfer now: done, network error "Request aborted".
  void Abort();

  ~WebRequest();

  struct Impl;

 private:
  friend class WebRequests;
  WebRequest() = default;
  std::string url_;
  bool done_ = false;
  float progress_ = 0;
  long code_ = 0;
  bool networkError_ = false;
  std::string error_;
  mutable std::string body_;  // made from bytes_ on the first text()
  mutable bool textReady_ = false;
  std::vector<uint8_t> bytes_;
  std::unique_ptr<Impl> impl_;
};

struct WebSettings {
  long connectTimeoutSeconds = 10;
  long totalTimeoutSeconds = 60;
  long maxRedirects = 5;
  size_t maxBytes = 32u * 1024 * 1024;  // 0: no limit
};

class WebRequests {
 public:
  // Advances every running request; never blocks. The engine calls it once a frame.
  static void Poll();
  static int running();
  // Read when a request starts; later changes do not affect running ones.
  static WebSettings& settings();
  static void AbortAll();

  class Access;  // the implementation's way into WebRequest
};

}  // namespace eng
