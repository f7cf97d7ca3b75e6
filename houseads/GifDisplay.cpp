// GIF playback on the real-time clock.
#include "houseads/GifDisplay.h"

#include <cmath>

#include "houseads/HouseAdFiles.h"
#include "houseads/MyGifManager.h"
#include "platform/engine/application.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

void GifDisplay::Awake() {
  if (!rawImage) rawImage.reset(GetComponent<ui::RawImage>());
  if (!aspectRatioFitter) aspectRatioFitter.reset(GetComponent<ui::AspectRatioFitter>());
}

void GifDisplay::DisplayMyGif(const std::shared_ptr<MyGifManager>& entry) {
  MyGif = entry;
  if (!entry) {
    DisplayGif(nullptr, 0, 0, 0);
    return;
  }
  DisplayGif(&entry->MyGif, entry->LoopCount, entry->Width, entry->Height);
}

void GifDisplay::DisplayGif(const std::vector<media::GifFrame>* frames, int loopCount, int width, int height) {
  if (!frames) {
    eng::Log::Error("Gif texture get error.");
    return;
  }
  frames_ = *frames;
  hasFrames_ = true;
  loopCount_ = loopCount;
  width_ = width;
  height_ = height;
  if (ui::AspectRatioFitter* fit = aspectRatioFitter.get(); fit && width > 0 && height > 0)
    fit->aspectRatio = float(width) / float(height);
  transform()->setLocalRotation(eng::Quat(1, 0, 0, 0));
  Play();
}

void GifDisplay::Play() {
  StopCoroutine("PlayGif_CoRoute");
  if (!rawImage || !hasFrames_ || frames_.empty()) {
    eng::Log::Error("Raw Image or GIF Texture is nothing.");
    return;
  }
  Show(0);
  StartCoroutine(PlayGif_CoRoute(), "PlayGif_CoRoute");
}

int GifDisplay::FrameAt(double t, int frameCount) {
  if (frameCount <= 0) return -1;
  const double whole = std::floor(t * double(kFramesPerSecond));
  return int(std::fmod(whole, double(frameCount)));
}

void GifDisplay::Show(int index) {
  ui::RawImage* img = rawImage.get();
  if (!img || index < 0 || index >= int(frames_.size())) return;
  img->texture = frames_[size_t(index)].texture;
  shown_ = index;
}

eng::Routine GifDisplay::PlayGif_CoRoute() {
  while (true) {
    co_await eng::WaitForEndOfFrame{};
    Show(FrameAt(eng::Time::realtimeSinceStartup(), int(frames_.size())));
  }
}

void GifDisplay::OnClick() {
  if (!MyGif) {
    eng::Log::Info("No Gif to Click");
    return;
  }
  // The name comes from a downloaded address or a cache file: only a
  // package id makes a store address.
  houseads::OpenStorePage(MyGif->Name, "GIF house ad");
}
