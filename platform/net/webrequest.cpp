// Web requests: http(s) transfers run on one libcurl multi handle; file reads
// are done here in bounded chunks. Both only move forward inside Poll, which
// never waits for the network or reads more than a chunk per file.
#include "platform/net/webrequest.h"

#include "platform/engine/log.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "platform/net/origin_map.h"

namespace eng {

namespace {

// Bytes read from one file per Poll: small enough for a frame, large enough
// that a cached picture arrives within a few frames.
constexpr size_t kFileChunk = 1u << 20;

const char* kAborted = "Request aborted";
const char* kNotRemote = "Address refused: only http and https addresses are fetched";
const char* kNotLocal = "Address refused: not a local file";

const char* ReasonPhrase(long code) {
  switch (code) {
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 410: return "Gone";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    case 504: return "Gateway Timeout";
    default: return code < 500 ? "Client Error" : "Server Error";
  }
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == '\n' || s.back() == ' ')) s.pop_back();
  return s;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t n = std::strlen(prefix);
  if (s.size() < n) return false;
  for (size_t i = 0; i < n; ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

// The environment's proxy exceptions plus loopback: the local configuration
// server must never be reached through a proxy.
const std::string& NoProxy() {
  static const std::string list = [] {
    std::string l = "localhost,127.0.0.1,::1";
    for (const char* name : {"no_proxy", "NO_PROXY"}) {
      const char* v = std::getenv(name);
      if (v && std::string_view(v) == "*") return std::string(v);  // no proxy at all
      if (v && *v) return l + "," + v;
    }
    return l;
  }();
  return list;
}

}  // namespace

struct WebRequest::Impl {
  enum class Kind { Curl, File, Failed };

  WebRequest* owner = nullptr;
  Kind kind = Kind::Curl;
  size_t maxBytes = 0;
  std::vector<uint8_t> buf;
  std::string failure;  // Kind::Failed: reported on the next Poll

  // http(s)
  CURL* easy = nullptr;
  bool inMulti = false;
  bool tooLarge = false;
  std::string statusLine;
  char errbuf[CURL_ERROR_SIZE] = {};

  // file
  std::string path;
  int fd = -1;
  size_t fileSize = 0;

  static size_t OnWrite(char* data, size_t size, size_t n, void* user) {
    auto* im = static_cast<Impl*>(user);
    size_t len = size * n;
    if (im->maxBytes && im->buf.size() + len > im->maxBytes) {
      im->tooLarge = true;
      return 0;  // ends the transfer with a write error
    }
    im->buf.insert(im->buf.end(), data, data + len);
    return len;
  }

  static size_t OnHeader(char* data, size_t size, size_t n, void* user) {
    auto* im = static_cast<Impl*>(user);
    size_t len = size * n;
    if (len >= 5 && std::memcmp(data, "HTTP/", 5) == 0) {
      // A new response (after a redirect or an interim reply) starts over.
      im->statusLine = Trim(std::string(data, len));
      im->buf.clear();
    }
    return len;
  }
};

namespace {

struct Registry {
  std::mutex mu;
  CURLM* multi = nullptr;
  std::vector<WebRequest::Impl*> active;  // unfinished requests, in start order
  WebSettings settings;
};

// Never destroyed: requests held in other static objects may outlive it.
Registry& R() {
  static Registry* r = new Registry;
  return *r;
}

CURLM* Multi(Registry& r) {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  if (!r.multi) r.multi = curl_multi_init();
  return r.multi;
}

void Unlist(Registry& r, WebRequest::Impl* im) {
  auto it = std::find(r.active.begin(), r.active.end(), im);
  if (it != r.active.end()) r.active.erase(it);
}

// Releases the transfer's handle or file; the request keeps its results.
void Release(Registry& r, WebRequest::Impl* im) {
  if (im->easy) {
    if (im->inMulti) curl_multi_remove_handle(r.multi, im->easy);
    curl_easy_cleanup(im->easy);
    im->easy = nullptr;
    im->inMulti = false;
  }
  if (im->fd >= 0) {
    ::close(im->fd);
    im->fd = -1;
  }
  Unlist(r, im);
}

}  // namespace

// Friend of WebRequest: writes the outcome into the request.
class WebRequests::Access {
 public:
  static void Succeed(Registry& r, WebRequest::Impl* im, long code) {
    WebRequest* q = im->owner;
    Release(r, im);
    q->code_ = code;
    q->bytes_ = std::move(im->buf);
    im->buf = {};
    if (code >= 400) {
      std::string line = im->statusLine;
      // HTTP/2 and later carry no reason phrase.
      if (line.empty() || line.find(' ', line.find(' ') + 1) == std::string::npos) {
        if (line.empty()) line = "HTTP/1.1 " + std::to_string(code);
        line += std::string(" ") + ReasonPhrase(code);
      }
      q->error_ = line;
      Report(q, line);
    }
    q->done_ = true;
  }

  // The one line a failed request leaves in the device log, whatever the
  // caller logs (or, with the SDK's debug switch off, does not).
  static void Report(const WebRequest* q, const std::string& why) {
    Log::Warning("WebRequest: " + Log::Printable(q->url_) + " failed: " + Log::Printable(why));
  }

  static void Fail(Registry& r, WebRequest::Impl* im, long code, std::string error) {
    WebRequest* q = im->owner;
    Release(r, im);
    q->code_ = code;
    q->networkError_ = true;
    q->error_ = error.empty() ? std::string("Unknown error") : std::move(error);
    if (q->error_ == curl_easy_strerror(CURLE_FILESIZE_EXCEEDED) && im->maxBytes)
      Report(q, q->error_ + " (the limit is " + std::to_string(im->maxBytes) + " bytes)");
    else if (q->error_ != kAborted)
      Report(q, q->error_);
    im->buf = {};
    q->bytes_.clear();
    q->done_ = true;
  }

  static void FinishCurl(Registry& r, WebRequest::Impl* im, CURLcode rc) {
    long code = 0;
    curl_easy_getinfo(im->easy, CURLINFO_RESPONSE_CODE, &code);
    if (rc == CURLE_OK) return Succeed(r, im, code);
    std::string err;
    if (im->tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
      err = curl_easy_strerror(CURLE_FILESIZE_EXCEEDED);
    else
      err = Trim(im->errbuf[0] ? std::string(im->errbuf) : std::string(curl_easy_strerror(rc)));
    Fail(r, im, code, std::move(err));
  }

  // One chunk of a file read; finishes the request at the end of the file.
  static void StepFile(Registry& r, WebRequest::Impl* im) {
    if (im->fd < 0) {
      im->fd = ::open(im->path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
      if (im->fd < 0)
        return Fail(r, im, 0, "Couldn't open file " + im->path + ": " + std::strerror(errno));
      struct stat st {};
      if (::fstat(im->fd, &st) != 0 || !S_ISREG(st.st_mode))
        return Fail(r, im, 0, "Couldn't open file " + im->path + ": not a regular file");
      im->fileSize = size_t(st.st_size);
      if (im->maxBytes && im->fileSize > im->maxBytes)
        return Fail(r, im, 0, curl_easy_strerror(CURLE_FILESIZE_EXCEEDED));
      im->buf.reserve(im->fileSize);
    }
    size_t want = kFileChunk;
    while (want > 0) {
      size_t old = im->buf.size();
      size_t n = std::min(want, size_t(64 * 1024));
      im->buf.resize(old + n);
      ssize_t got = ::read(im->fd, im->buf.data() + old, n);
      if (got < 0 && errno == EINTR) {
        im->buf.resize(old);
        continue;
      }
      if (got < 0) {
        im->buf.resize(old);
        return Fail(r, im, 0, "Couldn't read file " + im->path + ": " + std::strerror(errno));
      }
      im->buf.resize(old + size_t(got));
      if (im->maxBytes && im->buf.size() > im->maxBytes)
        return Fail(r, im, 0, curl_easy_strerror(CURLE_FILESIZE_EXCEEDED));
      if (got == 0) return Succeed(r, im, 0);
      want -= size_t(got);
    }
    if (im->fileSize) im->owner->progress_ = std::min(0.99f, float(im->buf.size()) / float(im->fileSize));
  }

  static void Progress(WebRequest::Impl* im) {
    if (!im->easy) return;
    curl_off_t total = -1, now = 0;
    curl_easy_getinfo(im->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &total);
    curl_easy_getinfo(im->easy, CURLINFO_SIZE_DOWNLOAD_T, &now);
    if (total > 0) im->owner->progress_ = std::min(0.99f, float(now) / float(total));
  }

  static void Abort(Registry& r, WebRequest* q) {
    if (q->done_ || !q->impl_) return;
    Fail(r, q->impl_.get(), q->code_, kAborted);
  }

  static void Start(Registry& r, WebRequest* q, bool local) {
    auto im = std::make_unique<WebRequest::Impl>();
    im->owner = q;
    im->maxBytes = r.settings.maxBytes;
    const std::string& url = q->url_;
    bool file = (!url.empty() && url[0] == '/') || StartsWithNoCase(url, "file:");
    bool remote = StartsWithNoCase(url, "http://") || StartsWithNoCase(url, "https://");

    if (local ? !file : !remote) {
      im->kind = WebRequest::Impl::Kind::Failed;
      im->failure = local ? kNotLocal : kNotRemote;
    } else if (!url.empty() && url[0] == '/') {
      im->kind = WebRequest::Impl::Kind::File;
      im->path = url;
    } else if (StartsWithNoCase(url, "file:")) {
      CURLU* u = curl_url();
      CURLUcode uc = u ? curl_url_set(u, CURLUPART_URL, url.c_str(), CURLU_ALLOW_SPACE) : CURLUE_OUT_OF_MEMORY;
      char* path = nullptr;
      if (uc == CURLUE_OK) uc = curl_url_get(u, CURLUPART_PATH, &path, CURLU_URLDECODE);
      if (uc == CURLUE_OK && path) {
        im->kind = WebRequest::Impl::Kind::File;
        im->path = path;
      } else {
        im->kind = WebRequest::Impl::Kind::Failed;
        im->failure = std::string("Bad file address: ") + curl_url_strerror(uc);
      }
      curl_free(path);
      curl_url_cleanup(u);
    } else {
      CURLM* multi = Multi(r);
      im->easy = multi ? curl_easy_init() : nullptr;
      if (!im->easy) {
        im->kind = WebRequest::Impl::Kind::Failed;
        im->failure = curl_easy_strerror(CURLE_FAILED_INIT);
      } else {
        CURL* e = im->easy;
        const WebSettings& s = r.settings;
        curl_easy_setopt(e, CURLOPT_URL, url.c_str());
        curl_easy_setopt(e, CURLOPT_PRIVATE, im.get());
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, im->errbuf);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, s.maxRedirects);
        curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, s.connectTimeoutSeconds);
        curl_easy_setopt(e, CURLOPT_TIMEOUT, s.totalTimeoutSeconds);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
        if (s.maxBytes) curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(s.maxBytes));
        curl_easy_setopt(e, CURLOPT_NOPROXY, NoProxy().c_str());
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WebRequest::Impl::OnWrite);
        curl_easy_setopt(e, CURLOPT_WRITEDATA, im.get());
        curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &WebRequest::Impl::OnHeader);
        curl_easy_setopt(e, CURLOPT_HEADERDATA, im.get());
        CURLMcode mc = curl_multi_add_handle(multi, e);
        if (mc != CURLM_OK) {
          curl_easy_cleanup(e);
          im->easy = nullptr;
          im->kind = WebRequest::Impl::Kind::Failed;
          im->failure = curl_multi_strerror(mc);
        } else {
          im->inMulti = true;
        }
      }
    }
    r.active.push_back(im.get());
    q->impl_ = std::move(im);
  }

  static void Poll(Registry& r) {
    if (r.active.empty()) return;
    bool anyCurl = false;
    for (auto* im : r.active) anyCurl |= im->inMulti;
    if (anyCurl) {
      int still = 0;
      curl_multi_perform(r.multi, &still);
      int left = 0;
      while (CURLMsg* m = curl_multi_info_read(r.multi, &left)) {
        if (m->msg != CURLMSG_DONE) continue;
        WebRequest::Impl* im = nullptr;
        curl_easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&im));
        // The message points into the handle; read it before the handle goes.
        CURLcode rc = m->data.result;
        if (im) FinishCurl(r, im, rc);
      }
    }
    // Finishing removes entries, so work on a copy.
    std::vector<WebRequest::Impl*> rest = r.active;
    for (auto* im : rest) {
      switch (im->kind) {
        case WebRequest::Impl::Kind::Failed: Fail(r, im, 0, im->failure); break;
        case WebRequest::Impl::Kind::File: StepFile(r, im); break;
        case WebRequest::Impl::Kind::Curl: Progress(im); break;
      }
    }
  }
};

std::shared_ptr<WebRequest> WebRequest::Get(const std::string& url) {
  std::shared_ptr<WebRequest> q(new WebRequest());
  q->url_ = OriginMap::Apply(url);
  Registry& r = R();
  std::lock_guard<std::mutex> lk(r.mu);
  WebRequests::Access::Start(r, q.get(), false);
  return q;
}

std::shared_ptr<WebRequest> WebRequest::GetLocal(const std::string& address) {
  std::shared_ptr<WebRequest> q(new WebRequest());
  q->url_ = address;
  Registry& r = R();
  std::lock_guard<std::mutex> lk(r.mu);
  WebRequests::Access::Start(r, q.get(), true);
  return q;
}

const std::string& WebRequest::text() const {
  if (!textReady_ && done_) {
    body_.assign(bytes_.begin(), bytes_.end());
    textReady_ = true;
  }
  return body_;
}

void WebRequest::Abort() {
  Registry& r = R();
  std::lock_guard<std::mutex> lk(r.mu);
  WebRequests::Access::Abort(r, this);
}

WebRequest::~WebRequest() {
  if (!impl_) return;
  Registry& r = R();
  std::lock_guard<std::mutex> lk(r.mu);
  Release(r, impl_.get());
}

void WebRequests::Poll() {
  Registry& r = R();
  std::lock_guard<std::mutex> lk(r.mu);
  Access::Poll(r);
}

int WebRequests::running() {
  Registry& r = R();
  std::lock_guard<std::mutex> lk(r.mu);
  return int(r.active.size());
}

WebSettings& WebRequests::settings() { return R().settings; }

void WebRequests::AbortAll() {
  Registry& r = R();
  std::lock_guard<std::mutex> lk(r.mu);
  std::vector<WebRequest::Impl*> all = r.active;
  for (auto* im : all) Access::Abort(r, im->owner);
}

}  // namespace eng
