// In-process configuration server at the port the local document's addresses
// use, or at another one that those addresses are then fetched from.
#include "app/config_server.h"

#include <filesystem>
#include <string>

#include "app/options.h"
#include "build_settings.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/net/origin_map.h"

namespace app {

void FollowConfigServer(int port) {
  const std::string from = ":" + std::to_string(build_settings::kConfigServerPort);
  const std::string to = "http://127.0.0.1:" + std::to_string(port);
  for (const char* host : {"http://127.0.0.1", "http://localhost"}) eng::OriginMap::Set(host + from, to);
  eng::Log::Info("Config server: addresses on http://127.0.0.1" + from + " are fetched from " + to);
}

std::unique_ptr<adconfig::ConfigServer> StartConfigServer(const Options& o) {
  if (o.noConfigServer) {
    if (o.configPort > 0) FollowConfigServer(o.configPort);
    return nullptr;
  }
  const int port = o.configPort >= 0 ? o.configPort : build_settings::kConfigServerPort;
  namespace fs = std::filesystem;
  // The build's server folder lies beside its streaming-assets folder.
  std::vector<std::string> roots = {
      (fs::path(eng::Application::streamingAssetsPath()) / ".." / "server").lexically_normal().string(),
      (fs::path(eng::Application::assetsPath()) / "server").string()};
  auto server = std::make_unique<adconfig::ConfigServer>();
  server->setRequestLog([](const std::string& line) { eng::Log::Info("Config server: " + line); });
  if (!server->Start(roots, port)) {
    eng::Log::Warning("Config server not started (" + server->error() + "); going on without it");
    if (o.configPort > 0) FollowConfigServer(o.configPort);  // the port asked for, whoever holds it
    return nullptr;
  }
  eng::Log::Info("Config server on http://127.0.0.1:" + std::to_string(server->port()));
  if (o.configPort >= 0) FollowConfigServer(server->port());
  return server;
}

}  // namespace app
