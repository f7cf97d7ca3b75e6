// Plays a loaded GIF on a raw-image display at a fixed 11 frames per second
// of real time (every display of a GIF shows the same frame at the same
// moment; the stored delays do not change the pace), and opens the store
// page of the advertised game when clicked.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/media/gif.h"

namespace ui {
class RawImage;
class AspectRatioFitter;
}  // namespace ui

class MyGifManager;

class GifDisplay : public eng::Component {
 public:
  static constexpr float kFramesPerSecond = 11.f;

  // Taken from this object when not set.
  eng::Ref<ui::RawImage> rawImage;
  eng::Ref<ui::AspectRatioFitter> aspectRatioFitter;
  // The GIF on show; none until one is displayed.
  std::shared_ptr<MyGifManager> MyGif;

  void Awake() override;

  void DisplayMyGif(const std::shared_ptr<MyGifManager>& entry);
  // A null list logs "Gif texture get error." and changes nothing.
  void DisplayGif(const std::vector<media::GifFrame>* frames, int loopCount, int width, int height);
  void Play();
  void OnClick();

  // The frame of the list that real time `t` shows.
  static int FrameAt(double t, int frameCount);
  // Index of the frame on show; -1 before any.
  int shownFrame() const { return shown_; }
  const std::vector<media::GifFrame>& frames() const { return frames_; }
  int loopCount() const { return loopCount_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  eng::Routine PlayGif_CoRoute();
  void Show(int index);

  std::vector<media::GifFrame> frames_;
  bool hasFrames_ = false;
  int loopCount_ = 0, width_ = 0, height_ = 0;
  int shown_ = -1;
};
