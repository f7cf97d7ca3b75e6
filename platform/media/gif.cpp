// GIF decoding through giflib's record-level reader: one image descriptor per
// step, its LZW data through DGifGetLine, composed onto the logical screen
// with the previous frame's disposal applied.
#include "platform/media/gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace media {

namespace {

constexpr char kNetscape[] = "NETSCAPE2.0";
constexpr char kAnimExts[] = "ANIMEXTS1.0";

std::string GiflibError(int code) {
  const char* s = GifErrorString(code);
  return std::string("GIF: ") + (s ? s : "unknown error");
}

}  // namespace

// giflib reads through this; short reads at the end are how it sees truncation.
int GifRead(GifFileType* g, unsigned char* buf, int n) {
  auto* self = static_cast<GifDecoder*>(g->UserData);
  if (n <= 0) return 0;
  size_t left = self->bytes_.size() - self->readPos_;
  size_t take = std::min(left, size_t(n));
  if (take) std::memcpy(buf, self->bytes_.data() + self->readPos_, take);
  self->readPos_ += take;
  return int(take);
}

bool IsGif(const uint8_t* d, size_t n) {
  return d && n >= 6 && (std::memcmp(d, "GIF87a", 6) == 0 || std::memcmp(d, "GIF89a", 6) == 0);
}

std::unique_ptr<GifDecoder> GifDecoder::Open(const uint8_t* data, size_t size, FilterMode filter, WrapMode wrap,
                                             GifLimits limits) {
  std::unique_ptr<GifDecoder> d(new GifDecoder());
  d->filter_ = filter;
  d->wrap_ = wrap;
  d->limits_ = limits;
  if (!IsGif(data, size)) {
    d->Fail(size == 0 ? "GIF: empty data" : "GIF: not a GIF87a or GIF89a file");
    return d;
  }
  d->bytes_.assign(data, data + size);
  int err = 0;
  d->gif_ = DGifOpen(d.get(), GifRead, &err);
  if (!d->gif_) {
    d->Fail(GiflibError(err));
    return d;
  }
  const int w = d->gif_->SWidth, h = d->gif_->SHeight;
  if (w <= 0 || h <= 0 || w > limits.maxSide || h > limits.maxSide || (long long)w * h > limits.maxPixels ||
      (long long)w * h > limits.maxTotalPixels) {
    d->Fail("GIF: unsupported size " + std::to_string(w) + "x" + std::to_string(h));
    return d;
  }
  d->width_ = w;
  d->height_ = h;
  return d;
}

GifDecoder::~GifDecoder() {
  if (gif_) {
    int err = 0;
    DGifCloseFile(gif_, &err);
  }
}

void GifDecoder::ReleaseScratch() {
  for (auto* v : {&baseBuffer_, &restore_, &indices_}) {
    v->clear();
    v->shrink_to_fit();
  }
}

bool GifDecoder::Fail(const std::string& why) {
  status_ = Status::Failed;
  error_ = why;
  frames_.clear();
  ReleaseScratch();
  return false;
}

GifDecoder::Status GifDecoder::DecodeAll() {
  while (Step() == Status::Frame) {
  }
  return status_;
}

GifDecoder::Status GifDecoder::Step() {
  if (status_ != Status::Frame) return status_;
  while (true) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif_, &type) == GIF_ERROR) {
      // Many files in the wild stop right after their last image without the
      // trailer byte; viewers show them whole, and so do we.
      if (!frames_.empty() && readPos_ >= bytes_.size()) {
        status_ = Status::Done;
        return status_;
      }
      Fail(GiflibError(gif_->Error));
      return status_;
    }
    switch (type) {
      case EXTENSION_RECORD_TYPE:
        if (!ReadExtension()) return status_;
        break;
      case IMAGE_DESC_RECORD_TYPE:
        if (!ReadImage()) return status_;
        return Status::Frame;
      case TERMINATE_RECORD_TYPE:
        if (frames_.empty()) {
          Fail("GIF: no frames");
          return status_;
        }
        status_ = Status::Done;
        ReleaseScratch();
        return status_;
      default:
        Fail("GIF: unknown record");
        return status_;
    }
  }
}

bool GifDecoder::ReadExtension() {
  int code = 0;
  GifByteType* ext = nullptr;
  if (DGifGetExtension(gif_, &code, &ext) == GIF_ERROR) return Fail(GiflibError(gif_->Error));
  if (code == GRAPHICS_EXT_FUNC_CODE && ext) {
    GraphicsControlBlock gcb;
    if (DGifExtensionToGCB(ext[0], ext + 1, &gcb) == GIF_OK) {
      disposal_ = gcb.DisposalMode;
      transparent_ = gcb.TransparentColor;
      delayCs_ = gcb.DelayTime;
    }
  } else if (code == APPLICATION_EXT_FUNC_CODE && ext && ext[0] == 11 &&
             (std::memcmp(ext + 1, kNetscape, 11) == 0 || std::memcmp(ext + 1, kAnimExts, 11) == 0)) {
    if (DGifGetExtensionNext(gif_, &ext) == GIF_ERROR) return Fail(GiflibError(gif_->Error));
    if (ext && ext[0] >= 3 && ext[1] == 1) loopCount_ = int(ext[2]) | (int(ext[3]) << 8);
  }
  while (ext) {
    if (DGifGetExtensionNext(gif_, &ext) == GIF_ERROR) return Fail(GiflibError(gif_->Error));
  }
  return true;
}

bool GifDecoder::ReadImage() {
  if (DGifGetImageDesc(gif_) == GIF_ERROR) return Fail(GiflibError(gif_->Error));
  const GifImageDesc& d = gif_->Image;
  const int fw = d.Width, fh = d.Height, fx = d.Left, fy = d.Top;
  if (fw <= 0 || fh <= 0 || fw > limits_.maxSide || fh > limits_.maxSide || (long long)fw * fh > limits_.maxPixels)
    return Fail("GIF: unsupported frame size " + std::to_string(fw) + "x" + std::to_string(fh));
  if (int(frames_.size()) >= limits_.maxFrames) return Fail("GIF: too many frames");
  const long long screen = (long long)width_ * height_;
  if (heldPixels_ + screen > limits_.maxTotalPixels) return Fail("GIF: frames too large in all");
  const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif_->SColorMap;
  if (!map || !map->Colors || map->ColorCount <= 0) return Fail("GIF: no colour table");

  // Colours as little-endian RGBA words; indices past the table and the
  // transparent index draw nothing.
  std::array<uint32_t, 256> palette{};
  std::array<bool, 256> opaque{};
  const int colours = std::min(map->ColorCount, 256);
  for (int i = 0; i < colours; ++i) {
    const GifColorType& c = map->Colors[i];
    palette[size_t(i)] = uint32_t(c.Red) | (uint32_t(c.Green) << 8) | (uint32_t(c.Blue) << 16) | 0xff000000u;
    opaque[size_t(i)] = true;
  }
  bool anyHole = colours < 256;
  if (transparent_ >= 0 && transparent_ < 256) {
    opaque[size_t(transparent_)] = false;
    palette[size_t(transparent_)] = 0;
    anyHole = true;
  }
  std::array<uint32_t, 256> keep{};  // all ones where a pixel keeps what is below
  for (size_t i = 0; i < 256; ++i) keep[i] = opaque[i] ? 0u : ~0u;

  indices_.resize(size_t(fw) * size_t(fh));
  if (DGifGetLine(gif_, indices_.data(), fw * fh) == GIF_ERROR) return Fail(GiflibError(gif_->Error));
  if (anyHole) {
    // A frame whose pixels never use a hole draws as if it had none.
    bool used = false;
    for (uint8_t ix : indices_) {
      if (!opaque[ix]) {
        used = true;
        break;
      }
    }
    anyHole = used;
  }

  const size_t bytes = size_t(screen) * 4;
  std::vector<uint8_t> out;
  const bool covers = fx <= 0 && fy <= 0 && fx + fw >= width_ && fy + fh >= height_;
  // Over a clear screen a hole draws its own colour, which is transparent.
  const bool overClear = base_ == Base::Clear || (covers && !anyHole);
  if (overClear) {
    out.resize(bytes);  // zeroes: transparent, or all drawn over below
  } else if (base_ == Base::LastFrame) {
    const std::vector<uint8_t>& last = frames_.back().texture->pixels();
    out.assign(last.begin(), last.end());
  } else {
    out = std::move(baseBuffer_);
  }
  baseBuffer_.clear();
  if (disposal_ == DISPOSE_PREVIOUS) restore_ = out;

  // Rows come in stream order; interlaced images send every 8th row from 0,
  // every 8th from 4, every 4th from 2, then every 2nd from 1.
  static constexpr int kStart[4] = {0, 4, 2, 1}, kStep[4] = {8, 8, 4, 2};
  const int x0 = std::max(fx, 0), x1 = std::min(fx + fw, width_);
  const int y0 = std::max(fy, 0), y1 = std::min(fy + fh, height_);
  int pass = 0, row = 0;
  for (int sr = 0; sr < fh; ++sr) {
    int r = sr;
    if (d.Interlace) {
      while (pass < 4 && row >= fh) {
        ++pass;
        row = pass < 4 ? kStart[pass] : fh;
      }
      r = row;
      row += pass < 4 ? kStep[pass] : 1;
    }
    const int y = fy + r;
    if (y < 0 || y >= height_ || x0 >= x1) continue;
    const uint8_t* src = indices_.data() + size_t(sr) * size_t(fw) + size_t(x0 - fx);
    uint8_t* dst = out.data() + (size_t(y) * size_t(width_) + size_t(x0)) * 4;
    const int n = x1 - x0;
    if (!anyHole || overClear) {
      for (int i = 0; i < n; ++i) std::memcpy(dst + size_t(i) * 4, &palette[src[i]], 4);
    } else {
      // Holes keep what is below: a select by mask rather than a branch.
      for (int i = 0; i < n; ++i) {
        uint32_t below;
        std::memcpy(&below, dst + size_t(i) * 4, 4);
        const uint32_t m = keep[src[i]];
        const uint32_t v = palette[src[i]] | (below & m);
        std::memcpy(dst + size_t(i) * 4, &v, 4);
      }
    }
  }

  // What the next frame is drawn over.
  switch (disposal_) {
    case DISPOSE_BACKGROUND:
      // Viewers clear to transparent rather than to the background colour.
      if (covers || y0 >= y1 || x0 >= x1) {
        base_ = covers ? Base::Clear : Base::LastFrame;
      } else {
        baseBuffer_ = out;
        for (int y = y0; y < y1; ++y)
          std::memset(baseBuffer_.data() + (size_t(y) * size_t(width_) + size_t(x0)) * 4, 0, size_t(x1 - x0) * 4);
        base_ = Base::Buffer;
      }
      break;
    case DISPOSE_PREVIOUS:
      baseBuffer_ = std::move(restore_);
      restore_.clear();
      base_ = Base::Buffer;
      break;
    default:
      base_ = Base::LastFrame;
      break;
  }

  auto tex = std::make_shared<Texture2D>();
  tex->SetPixels(width_, height_, std::move(out));
  tex->filterMode = filter_;
  tex->wrapMode = wrap_;
  GifFrame f;
  f.texture = std::move(tex);
  // A delay of 0 or 1 hundredth plays as a tenth of a second, as browsers do.
  f.delay = delayCs_ <= 1 ? 0.1f : float(delayCs_) / 100.f;
  frames_.push_back(std::move(f));
  heldPixels_ += screen;
  disposal_ = 0;
  transparent_ = -1;
  delayCs_ = 0;
  return true;
}

bool DecodeGif(const uint8_t* data, size_t size, GifImage& out, std::string* error, GifLimits limits) {
  auto d = GifDecoder::Open(data, size, FilterMode::Point, WrapMode::Clamp, limits);
  if (d->DecodeAll() != GifDecoder::Status::Done) {
    if (error) *error = d->error();
    return false;
  }
  out.width = d->width();
  out.height = d->height();
  out.loopCount = d->loopCount();
  out.frames = d->TakeFrames();
  return true;
}

}  // namespace media
