// Generated clips: made on one worker thread, in the order they were asked
// for, once a backend that is heard allows it; handed to the clip on the
// main thread when it next looks at its samples. At exit the worker is told
// to stop and the clip being made is given up, so ending never waits for it.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/audio/audio.h"

namespace audio {

struct AudioClip::Generation {
  Maker make;
  size_t expected = 0;  // samples (frames times channels)
  std::mutex mu;
  bool done = false;
  std::vector<int16_t> result;
};

namespace {

class Worker {
 public:
  ~Worker() {
    {
      std::lock_guard<std::mutex> lk(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }
  void Allow(bool on) {
    std::lock_guard<std::mutex> lk(mu_);
    if (allowed_ == on) return;
    allowed_ = on;
    if (!on) return;
    for (auto& j : waiting_) queue_.push_back(std::move(j));
    waiting_.clear();
    StartLocked();
  }
  void Add(std::shared_ptr<AudioClip::Generation> g) {
    std::lock_guard<std::mutex> lk(mu_);
    if (!allowed_) {
      waiting_.push_back(std::move(g));
      return;
    }
    queue_.push_back(std::move(g));
    StartLocked();
  }

 private:
  void StartLocked() {
    if (!thread_.joinable() && !queue_.empty()) thread_ = std::thread([this] { Run(); });
    cv_.notify_one();
  }
  void Run() {
    for (;;) {
      std::shared_ptr<AudioClip::Generation> g;
      {
        std::unique_lock<std::mutex> lk(mu_);
        cv_.wait(lk, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        g = std::move(queue_.front());
        queue_.pop_front();
      }
      if (g.use_count() == 1) continue;  // its clip is gone
      std::vector<int16_t> s = g->make(stop_);
      if (stop_) return;
      s.resize(g->expected);  // exactly the announced length
      std::lock_guard<std::mutex> lk(g->mu);
      g->result = std::move(s);
      g->done = true;
    }
  }
  std::mutex mu_;
  std::condition_variable cv_;
  std::atomic<bool> stop_{false};
  bool allowed_ = false;
  std::deque<std::shared_ptr<AudioClip::Generation>> waiting_, queue_;
  std::thread thread_;
};

Worker& TheWorker() {
  static Worker w;
  return w;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::Generated(std::string name, int frequency, int channels, size_t frames,
                                                Maker make) {
  auto c = FromSamples(std::move(name), frequency, channels, {});
  c->frames_ = frames;
  c->generation_ = std::make_shared<Generation>();
  c->generation_->make = std::move(make);
  c->generation_->expected = frames * size_t(c->channels_);
  TheWorker().Add(c->generation_);
  return c;
}

bool AudioClip::ready() const {
  if (!generation_) return true;
  {
    std::lock_guard<std::mutex> lk(generation_->mu);
    if (!generation_->done) return false;
    samples_ = std::move(generation_->result);
  }
  // The worker is done with it; the clip no longer needs the job.
  generation_.reset();
  return true;
}

const std::vector<int16_t>& AudioClip::samples() const {
  ready();
  return samples_;
}

void MakeGeneratedClips(bool on) { TheWorker().Allow(on); }

}  // namespace audio
