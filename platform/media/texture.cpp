// Texture pixels, their revision for the renderer's uploads, and sprites.
#include "platform/media/texture.h"

#include <algorithm>
#include <atomic>

#include "platform/media/codec.h"

namespace media {
namespace {
// Keeps RGBA pixels on the CPU and counts their changes in a revision, which the renderer can
// compare with the one it uploaded. Every texture takes its id from this counter, and its
// destructor passes a GPU name to the release hook. Loaded pictures go through DecodeImage into
// SetPixels. Sprites share ownership of a texture and work out coordinates from its current size.
std::atomic<uint64_t> g_nextId{1};
void (*g_release)(unsigned, uint64_t) = nullptr;
// Adding 0.5 rounds instead of truncating: 0.5 becomes 128.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

Texture::Texture() : id_(g_nextId++) {}
Texture::~Texture() {
  // A texture that was never uploaded has name 0 and skips the hook; so does one destroyed while
  // no hook is set.
  if (gpuName && g_release) g_release(gpuName, gpuContext);
}
void Texture::SetGpuReleaseHook(void (*fn)(unsigned, uint64_t)) { g_release = fn; }

Texture2D::Texture2D(int w, int h, eng::Color fill) {
  Resize(w, h);
  Fill(fill);
}

void Texture2D::Resize(int w, int h) {
  // Negative sides become 0. The old picture is not kept: all pixels turn to transparent black.
  width_ = std::max(0, w);
  height_ = std::max(0, h);
  pixels_.assign(size_t(width_) * size_t(height_) * 4, 0);
  ++revision_;
}

bool Texture2D::LoadImage(const std::vector<uint8_t>& bytes, std::string* error) {
  return LoadImage(bytes.data(), bytes.size(), error);
}

bool Texture2D::LoadImage(const uint8_t* data, size_t size, std::string* error) {
  DecodedImage img;
  // Decoding into a local image leaves the texture as it was on failure.
  if (!DecodeImage(data, size, img, error)) return false;
  SetPixels(img.width, img.height, std::move(img.rgba));
  return true;
}

std::vector<uint8_t> Texture2D::EncodeToPNG() const { return EncodePng(width_, height_, pixels_.data()); }

eng::Color Texture2D::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return eng::Color::Clear();
  const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
  return eng::Color::Rgb8(p[0], p[1], p[2], p[3]);
}

void Texture2D::SetPixel(int x, int y, eng::Color c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
  ++revision_;
}

void Texture2D::SetPixels(int w, int h, std::vector<uint8_t> rgba) {
  // A buffer of the wrong length is dropped without notice, and the revision stays put; 2x2 needs
  // exactly 16 bytes.
  if (w < 0 || h < 0 || rgba.size() != size_t(w) * size_t(h) * 4) return;
  width_ = w;
  height_ = h;
  pixels_ = std::move(rgba);
  ++revision_;
}

void Texture2D::Fill(eng::Color c) {
  uint8_t b[4] = {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
  for (size_t i = 0; i + 3 < pixels_.size(); i += 4) std::copy(b, b + 4, &pixels_[i]);
  ++revision_;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> tex, Rect rect, eng::Vec2 pivot, float ppu) {
  auto s = std::make_shared<Sprite>();
  // Without a texture there is no size to fall back on, so an empty rect stays empty.
  if (tex && (rect.width <= 0 || rect.height <= 0)) rect = {0, 0, float(tex->width()), float(tex->height())};
  s->texture_ = std::move(tex);
  s->rect_ = rect;
  s->pivot_ = pivot;
  // size() divides by this, so zero and negative scales are replaced.
  s->ppu_ = ppu > 0 ? ppu : 100.f;
  return s;
}

eng::Vec4 Sprite::uv() const {
  if (!texture_ || texture_->width() <= 0 || texture_->height() <= 0) return {0, 0, 1, 1};
  float w = float(texture_->width()), h = float(texture_->height());
  // On a texture 64 wide, x = 16 and width = 32 give u from 0.25 to 0.75.
  return {rect_.x / w, rect_.y / h, (rect_.x + rect_.width) / w, (rect_.y + rect_.height) / h};
}

}  // namespace media
