// Loopback static file server for configuration documents and house-ad
// files. Runs on its own thread; the game starts it in-process and the
// `adconfig serve` tool runs it in the foreground.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace adconfig {

class ConfigServer {
 public:
  ConfigServer();
  ~ConfigServer();
  ConfigServer(const ConfigServer&) = delete;
  ConfigServer& operator=(const ConfigServer&) = delete;

  // Serves the folders at "/" (a path is looked up in the folders in the
  // given order) on 127.0.0.1:port; port 0 picks a free one. Returns false,
  // with the reason in error(), when no folder exists or the port is taken.
  bool Start(const std::vector<std::string>& roots, int port);
  void Stop();
  bool running() const;
  int port() const;
  const std::string& error() const;

  // One line per request ("GET /config/global.xml 200 1234"), called on the
  // server's thread. Set before Start.
  void setRequestLog(std::function<void(const std::string&)> log);

  // The folders served when none are given: the build's server folder (next
  // to the executables) and the authored assets/server folder.
  static std::vector<std::string> DefaultRoots(const std::string& binDir, const std::string& sourceDir);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace adconfig
