// The loopback configuration server on cpp-httplib.
#include "tools/adconfig/ConfigServer.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace adconfig {

struct ConfigServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::string error;
  std::function<void(const std::string&)> log;
};

ConfigServer::ConfigServer() : impl_(std::make_unique<Impl>()) {}

ConfigServer::~ConfigServer() { Stop(); }

void ConfigServer::setRequestLog(std::function<void(const std::string&)> log) { impl_->log = std::move(log); }

bool ConfigServer::Start(const std::vector<std::string>& roots, int port) {
  if (running()) return true;
  impl_->error.clear();
  int mounted = 0;
  for (const std::string& root : roots) {
    std::error_code ec;
    if (!std::filesystem::is_directory(root, ec)) continue;
    // Mount points only serve files below their folder (no "..", no absolute paths).
    if (impl_->server.set_mount_point("/", root)) ++mounted;
  }
  if (mounted == 0) {
    impl_->error = "no folder to serve";
    return false;
  }
  impl_->server.set_file_extension_and_mimetype_mapping("xml", "text/plain");
  impl_->server.set_file_extension_and_mimetype_mapping("gif", "image/gif");
  if (impl_->log) {
    auto log = impl_->log;
    impl_->server.set_logger([log](const httplib::Request& req, const httplib::Response& res) {
      log(req.method + " " + req.path + " " + std::to_string(res.status) + " " + std::to_string(res.body.size()));
    });
  }
  // Address reuse only: a second server on a port in use must fail to bind
  // rather than share it (cpp-httplib also sets SO_REUSEPORT by default).
  impl_->server.set_socket_options([](socket_t sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&yes), sizeof yes);
  });
  // Idle keep-alive connections would hold up Stop() for their whole timeout.
  impl_->server.set_keep_alive_timeout(1);
  // Small replies on a reused connection would otherwise wait out the
  // client's delayed acknowledgement (about 40 ms each).
  impl_->server.set_tcp_nodelay(true);
  const char* host = "127.0.0.1";
  if (port == 0) {
    impl_->port = impl_->server.bind_to_any_port(host);
  } else {
    impl_->port = impl_->server.bind_to_port(host, port) ? port : -1;
  }
  if (impl_->port < 0) {
    impl_->error = "cannot listen on 127.0.0.1:" + std::to_string(port);
    impl_->port = 0;
    return false;
  }
  impl_->thread = std::thread([this] { impl_->server.listen_after_bind(); });
  // Stop() only takes effect once the accept loop runs, so wait for it.
  for (int i = 0; i < 5000 && !impl_->server.is_running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

void ConfigServer::Stop() {
  if (impl_->thread.joinable()) {
    impl_->server.stop();
    impl_->thread.join();
  }
}

bool ConfigServer::running() const { return impl_->thread.joinable() && impl_->server.is_running(); }
int ConfigServer::port() const { return impl_->port; }
const std::string& ConfigServer::error() const { return impl_->error; }

std::vector<std::string> ConfigServer::DefaultRoots(const std::string& binDir, const std::string& sourceDir) {
  std::vector<std::string> roots;
  roots.push_back((std::filesystem::path(binDir) / ".." / "server").lexically_normal().string());
  roots.push_back((std::filesystem::path(sourceDir) / "assets" / "server").string());
  return roots;
}

}  // namespace adconfig
