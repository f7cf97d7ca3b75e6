// Textures, pictures and sprites: pixels kept on the CPU side, uploaded to the
// GPU lazily by the renderer when a window exists.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math.h"

namespace media {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

// Anything the renderer can sample: a picture (Texture2D) or a render target.
class Texture {
 public:
  Texture();
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Clamp;

  // Renderer side: a GPU object name and the pixel revision it holds.
  uint64_t id() const { return id_; }
  uint64_t revision() const { return revision_; }
  mutable unsigned gpuName = 0;
  mutable uint64_t gpuRevision = 0;
  mutable uint64_t gpuContext = 0;  // which GL context the name belongs to
  // Set by a live renderer so GPU objects are released with their texture.
  static void SetGpuReleaseHook(void (*fn)(unsigned name, uint64_t context));

 protected:
  int width_ = 0, height_ = 0;
  uint64_t revision_ = 1;

 private:
  uint64_t id_;
};

// RGBA8 pixels, rows from the top.
class Texture2D : public Texture {
 public:
  Texture2D() = default;
  Texture2D(int w, int h, eng::Color fill = eng::Color::Clear());

  // Replaces the pixels with a decoded PNG or JPEG; false (and the texture
  // unchanged) when the bytes are not a picture. The error says why.
  bool LoadImage(const std::vector<uint8_t>& bytes, std::string* error = nullptr);
  bool LoadImage(const uint8_t* data, size_t size, std::string* error = nullptr);
  std::vector<uint8_t> EncodeToPNG() const;

  void Resize(int w, int h);
  eng::Color GetPixel(int x, int y) const;  // y from the top
  void SetPixel(int x, int y, eng::Color c);
  void SetPixels(int w, int h, std::vector<uint8_t> rgba);
  void Fill(eng::Color c);
  // Marks the pixels as changed after direct edits of pixels().
  void Apply() { ++revision_; }

  const std::vector<uint8_t>& pixels() const { return pixels_; }
  std::vector<uint8_t>& pixels() { return pixels_; }

 private:
  std::vector<uint8_t> pixels_;
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(eng::Vec2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

// A region of a texture with a pivot (0..1 of the region) and a scale.
class Sprite {
 public:
  // rect in texture pixels, origin bottom-left; an empty rect means the whole texture.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect = {},
                                        eng::Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.f);
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  eng::Vec2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return ppu_; }
  // Size in world units and the texture coordinates of the region (u0, v0, u1, v1).
  eng::Vec2 size() const { return {rect_.width / ppu_, rect_.height / ppu_}; }
  eng::Vec4 uv() const;
  std::string name;

 private:
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  eng::Vec2 pivot_{0.5f, 0.5f};
  float ppu_ = 100.f;
};

}  // namespace media
