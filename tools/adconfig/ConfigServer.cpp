// The loopback configuration server on cpp-httplib, with a file handler of
// its own: a request reaches a file only when its real path (symbolic links
// followed) stays inside a served folder and it is a regular file.
#include "tools/adconfig/ConfigServer.h"

#include <fcntl.h>
#include <httplib.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/engine/log.h"

namespace adconfig {
namespace {

namespace fs = std::filesystem;

// Replies are capped where the game's web requests cap them.
constexpr size_t kMaxFileBytes = size_t(32) << 20;

std::string RealPath(const std::string& p) {
  char buf[PATH_MAX];
  return realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

bool Inside(const std::string& path, const std::string& root) {
  return path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
         (root.back() == '/' || path[root.size()] == '/');
}

const char* ContentType(const std::string& path) {
  std::string ext = fs::path(path).extension().string();
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".xml" || ext == ".txt") return "text/plain";
  if (ext == ".gif") return "image/gif";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".json") return "application/json";
  if (ext == ".html" || ext == ".htm") return "text/html";
  return "application/octet-stream";
}

// The file's bytes when it is a regular file inside root; the check is made
// again on the opened file, so a link swapped in meanwhile does not count.
bool ReadServedFile(const std::string& candidate, const std::string& root, std::string* out) {
  std::string real = RealPath(candidate);
  if (real.empty() || !Inside(real, root)) return false;
  int fd = ::open(real.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && size_t(st.st_size) <= kMaxFileBytes &&
            Inside(RealPath("/proc/self/fd/" + std::to_string(fd)), root);
  if (ok) {
    out->resize(size_t(st.st_size));
    size_t got = 0;
    while (got < out->size()) {
      ssize_t n = ::read(fd, out->data() + got, out->size() - got);
      if (n <= 0) break;
      got += size_t(n);
    }
    out->resize(got);
  }
  ::close(fd);
  return ok;
}

}  // namespace

struct ConfigServer::Impl {
  httplib::Server server;
  std::thread thread;
  int port = 0;
  std::string error;
  std::function<void(const std::string&)> log;
  std::vector<std::string> roots;  // real paths of the served folders, in order

  void Serve(const httplib::Request& req, httplib::Response& res) {
    // httplib has decoded the path: a NUL or a line end in it came from
    // %00 / %0a and names no file.
    for (unsigned char c : req.path) {
      if (c < 0x20 || c == 0x7f) {
        res.status = 400;
        return;
      }
    }
    std::string rel = req.path;
    while (!rel.empty() && rel.front() == '/') rel.erase(0, 1);
    if (!rel.empty()) {
      for (const std::string& root : roots) {
        std::string body;
        if (ReadServedFile(root + "/" + rel, root, &body)) {
          res.status = 200;
          res.set_content(std::move(body), ContentType(rel));
          return;
        }
      }
    }
    res.status = 404;
  }
};

ConfigServer::ConfigServer() : impl_(std::make_unique<Impl>()) {}

ConfigServer::~ConfigServer() { Stop(); }

void ConfigServer::setRequestLog(std::function<void(const std::string&)> log) { impl_->log = std::move(log); }

bool ConfigServer::Start(const std::vector<std::string>& roots, int port) {
  if (running()) return true;
  impl_->error.clear();
  impl_->roots.clear();
  for (const std::string& root : roots) {
    std::error_code ec;
    if (!fs::is_directory(root, ec)) continue;
    std::string real = RealPath(root);
    if (!real.empty()) impl_->roots.push_back(real);
  }
  if (impl_->roots.empty()) {
    impl_->error = "no folder to serve";
    return false;
  }
  Impl* im = impl_.get();
  // [\s\S]: unlike ".", it also matches the line ends a path must not hold.
  impl_->server.Get(R"(/[\s\S]*)", [im](const httplib::Request& req, httplib::Response& res) { im->Serve(req, res); });
  if (impl_->log) {
    auto log = impl_->log;
    // The path as the client sent it may hold anything: escaped, it stays
    // on its own line.
    impl_->server.set_logger([log](const httplib::Request& req, const httplib::Response& res) {
      log(eng::Log::Printable(req.method + " " + req.path) + " " + std::to_string(res.status) + " " +
          std::to_string(res.body.size()));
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
