// In-process configuration server at the port the local document's addresses use.
#include "app/config_server.h"

#include <filesystem>
#include <string>

#include "app/options.h"
#include "build_settings.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"

namespace app {

std::unique_ptr<adconfig::ConfigServer> StartConfigServer(const Options& o) {
  if (o.noConfigServer) return nullptr;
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
    return nullptr;
  }
  eng::Log::Info("Config server on http://127.0.0.1:" + std::to_string(server->port()));
  return server;
}

}  // namespace app
