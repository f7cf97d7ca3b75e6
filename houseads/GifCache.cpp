// Paths, the description text and the atomic writes of the GIF cache.
#include "houseads/GifCache.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <thread>

#include "platform/engine/application.h"

namespace fs = std::filesystem;

namespace gifcache {

namespace {

std::atomic<int> g_pending{0};

std::string FloatText(float v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A whole decimal number (an optional sign, digits, nothing else).
bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  if (*b == '+') ++b;
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e;
}

bool ParseFloat(const std::string& s, float& out) {
  if (s.empty()) return false;
  const char* b = s.data();
  const char* e = b + s.size();
  auto r = std::from_chars(b, e, out);
  return r.ec == std::errc() && r.ptr == e && std::isfinite(out);
}

}  // namespace

std::string Prefix(const std::string& name) { return eng::Application::persistentDataPath() + "/" + name + kKey; }
std::string FramePath(const std::string& name, int k) { return Prefix(name) + std::to_string(k) + kTextureExtention; }
std::string TextPath(const std::string& name) { return Prefix(name) + ".txt"; }

bool FileExists(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool IsCached(const std::string& name) { return FileExists(FramePath(name, 0)); }

std::string BuildText(const std::string& name, int id, int count, int width, int height,
                      const std::vector<float>& delays) {
  std::string t = name + "\n" + std::to_string(id) + "\n" + std::to_string(count) + "\n" + std::to_string(width) +
                  "\n" + std::to_string(height);
  for (float d : delays) t += "\n" + FloatText(d);
  return t;
}

std::optional<CacheText> ParseText(const std::string& text, std::string* error, const media::GifLimits& limits) {
  auto fail = [&](const std::string& why) -> std::optional<CacheText> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string line = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    if (nl == std::string::npos) break;
    start = nl + 1;
    // A description never holds more lines than a GIF may have frames.
    if (lines.size() > size_t(limits.maxFrames) + 6) return fail("more lines than any GIF has frames");
  }
  if (lines.size() < 5) return fail("only " + std::to_string(lines.size()) + " of the 5 head lines");
  CacheText c;
  c.name = lines[0];
  const char* fields[4] = {"id", "frame count", "width", "height"};
  int* values[4] = {&c.id, &c.count, &c.width, &c.height};
  for (int i = 0; i < 4; ++i)
    if (!ParseInt(lines[size_t(i) + 1], *values[i]))
      return fail(std::string("the ") + fields[i] + " \"" + lines[size_t(i) + 1] + "\" is not a number");
  if (c.count < 0 || c.count > limits.maxFrames) return fail("frame count " + std::to_string(c.count) + " out of range");
  if (c.width <= 0 || c.height <= 0 || c.width > limits.maxSide || c.height > limits.maxSide ||
      (long long)c.width * c.height > limits.maxPixels)
    return fail("size " + std::to_string(c.width) + "x" + std::to_string(c.height) + " out of range");
  for (size_t i = 5; i < lines.size() && c.delays.size() < size_t(c.count); ++i) {
    float d = 0;
    if (!ParseFloat(lines[i], d) || d < 0) {
      ++c.badDelays;
      d = 0;
    }
    c.delays.push_back(d);
  }
  return c;
}

bool WriteFileAtomic(const std::string& path, const uint8_t* data, size_t size) {
  const std::string part = path + ".part";
  bool ok;
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (size) out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    out.flush();
    ok = bool(out);
  }
  std::error_code ec;
  if (ok) fs::rename(part, path, ec);
  if (!ok || ec) {
    fs::remove(part, ec);
    return false;
  }
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& text) {
  return WriteFileAtomic(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

int CacheWrite::pending() { return g_pending.load(); }

std::shared_ptr<CacheWrite> CacheWrite::Start(std::string name, int id, std::vector<media::GifFrame> frames, int count,
                                              int width, int height) {
  auto op = std::make_shared<CacheWrite>();
  ++g_pending;
  // The data folder is read here, on the main thread.
  std::string prefix = Prefix(name);
  std::thread([op, prefix = std::move(prefix), name = std::move(name), id, frames = std::move(frames), count, width,
               height] {
    op->Run(prefix, name, id, frames, count, width, height);
    op->done_.store(true, std::memory_order_release);
    --g_pending;
  }).detach();
  return op;
}

void CacheWrite::Run(const std::string& prefix, const std::string& name, int id,
                     const std::vector<media::GifFrame>& frames, int count, int width, int height) {
  std::vector<float> delays;
  for (const auto& f : frames) delays.push_back(f.delay);
  const std::string text = BuildText(name, id, count, width, height, delays);
  const std::string textPath = prefix + ".txt";
  auto frameFile = [&](size_t k) { return prefix + std::to_string(k) + kTextureExtention; };
  auto writeFrame = [&](size_t k) {
    const media::Texture2D* t = frames[k].texture.get();
    std::vector<uint8_t> png = t ? t->EncodeToPNG() : std::vector<uint8_t>();
    if (png.empty() || !WriteFileAtomic(frameFile(k), png.data(), png.size())) {
      failed_ = true;
      return false;
    }
    ++framesWritten_;
    return true;
  };
  if (FileExists(frameFile(0))) {
    // Already cached: the frames stay as they are; only a missing
    // description is added.
    if (!FileExists(textPath)) {
      textWritten_ = WriteFileAtomic(textPath, text);
      failed_ = !textWritten_;
    }
    return;
  }
  if (frames.empty()) return;
  // Frame 0 says "cached": it goes last, after the other frames and the
  // description (leftovers of an interrupted write are replaced).
  for (size_t k = 1; k < frames.size(); ++k)
    if (!writeFrame(k)) return;
  textWritten_ = WriteFileAtomic(textPath, text);
  if (!textWritten_) {
    failed_ = true;
    return;
  }
  writeFrame(0);
}

}  // namespace gifcache
