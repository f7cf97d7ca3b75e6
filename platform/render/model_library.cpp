// The model cache and its worker thread.
#include "platform/render/model_library.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/engine/application.h"
#include "platform/engine/gameobject.h"
#include "platform/engine/log.h"
#include "platform/engine/outside_work.h"

namespace render {

// One worker reads the files in the order asked for; loads are few and
// small, and one thread keeps them from competing with each other.
class ModelWorker {
 public:
  // A std::thread destroyed while still joinable ends the program, so the thread is joined first.
  ~ModelWorker() { Stop(); }

  // Starts the thread on the first load, and again on the first load after a Stop, when the joined
  // thread is no longer joinable. Clearing stop_ there keeps the new thread from quitting as soon
  // as its queue runs empty.
  void Push(std::shared_ptr<ModelLoad> load) {
    {
      std::lock_guard<std::mutex> lock(mu_);
      queue_.push_back({std::move(load), eng::OutsideWork::Job()});
      ++pending_;
      if (!thread_.joinable()) {
        stop_ = false;
        thread_ = std::thread([this] { Run(); });
      }
    }
    cv_.notify_one();
  }

  // Waits on the pending count rather than the queue, because a load being read has already left
  // the queue. Returns false if the time runs out first.
  bool WaitIdle(double seconds) {
    std::unique_lock<std::mutex> lock(mu_);
    return idle_.wait_for(lock, std::chrono::duration<double>(seconds), [this] { return pending_ == 0; });
  }

  // Blocks until everything queued has been read, since Run leaves only once the queue is empty.
  // Calling it again, or before any Push, does no harm.
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(mu_);
      stop_ = true;
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

 private:
  void Run() {
    for (;;) {
      std::optional<Queued> next;
      {
        std::unique_lock<std::mutex> lock(mu_);
        cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        // Loads still queued at a stop are finished first: whoever waits
        // for them must see them done.
        if (queue_.empty()) return;
        next.emplace(std::move(queue_.front()));
        queue_.pop_front();
      }
      // Read without the lock, so Push need not wait for a file. The count drops only afterwards,
      // which is what lets WaitIdle promise finished loads.
      ModelLibrary::Read(*next->load);
      next->job.End();
      {
        std::lock_guard<std::mutex> lock(mu_);
        --pending_;
      }
      idle_.notify_all();
    }
  }

  struct Queued {
    std::shared_ptr<ModelLoad> load;
    eng::OutsideWork::Job job;  // until the load is done
  };
  std::mutex mu_;
  std::condition_variable cv_, idle_;
  std::deque<Queued> queue_;
  int pending_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

namespace {

// Members are destroyed in reverse order, so the worker finishes and joins before the map goes.
struct State {
  std::map<std::string, std::shared_ptr<ModelLoad>> loads;  // by path
  ModelWorker worker;
};

State& S() {
  static State s;
  return s;
}

}  // namespace

void ModelLibrary::Read(ModelLoad& load) {
  auto t0 = std::chrono::steady_clock::now();
  std::string error, warning;
  auto model = ReadModelFile(load.path_, &error, &warning);
  load.model_ = std::move(model);
  load.error_ = std::move(error);
  load.warning_ = std::move(warning);
  load.seconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  // Must stay last: the release store publishes the fields written above, so a thread that sees
  // the flag through an acquire load also sees the model, error and warning.
  load.done_.store(true, std::memory_order_release);
}

std::string ModelLibrary::PathOf(const std::string& name) {
  return eng::Application::streamingAssetsPath() + "/models/" + name + ".glb";
}

std::shared_ptr<ModelLoad> ModelLibrary::Request(const std::string& name) { return RequestFile(PathOf(name)); }

// Returns at once with a load that may still be unread. The entry stays whatever the outcome, so a
// failed file is not tried again until ResetState. The map has no lock; calls must not overlap.
std::shared_ptr<ModelLoad> ModelLibrary::RequestFile(const std::string& path) {
  auto& slot = S().loads[path];
  if (slot) return slot;
  slot = std::make_shared<ModelLoad>();
  slot->path_ = path;
  S().worker.Push(slot);
  return slot;
}

void ModelLibrary::Preload(const std::vector<std::string>& names) {
  for (auto& n : names) Request(n);
}

bool ModelLibrary::WaitAll(double timeoutSeconds) { return S().worker.WaitIdle(timeoutSeconds); }

size_t ModelLibrary::MemoryBytes() {
  size_t n = 0;
  for (auto& [path, load] : S().loads)
    if (auto m = load->model()) n += m->memoryBytes();
  return n;
}

size_t ModelLibrary::LoadedCount() {
  size_t n = 0;
  for (auto& [path, load] : S().loads) n += load->ok() ? 1 : 0;
  return n;
}

// Stopping first drains the queue, so loads held elsewhere still get finished. Clearing drops only
// the cache's own references, and later requests read the files afresh.
void ModelLibrary::ResetState() {
  S().worker.Stop();
  S().loads.clear();
}

// Returns true once the slot is built, with the model or with the placeholder, and false while the
// load is missing or unfinished.
bool ModelSlot::TryBuild() {
  if (built_) return true;
  if (!load || !load->isDone()) return false;
  // Set before building, so a call back into TryBuild from onBuilt returns at once instead of
  // building twice.
  built_ = true;
  if (auto m = load->model()) {
    // The flag sits on the shared load, not the slot: ten slots showing the same file give one
    // warning.
    if (!load->logged && !load->warning().empty())
      eng::Log::Warning("Models: " + load->path() + ": " + load->warning());
    load->logged = true;
    BuildModel(*m, gameObject(), options, &materials_);
  } else {
    if (!load->logged)
      eng::Log::Warning("Models: cannot load " + load->path() + " (" + load->error() + "); showing a plain shape");
    load->logged = true;
    placeholder_ = true;
    BuildPlaceholder(gameObject(), placeholderSize);
  }
  // Runs after either outcome, so the callback must be ready for a placeholder, for which no
  // materials were recorded.
  if (onBuilt) onBuilt(*this);
  setEnabled(false);  // nothing more to poll
  return true;
}

void ModelSlot::Update() {
  if (!built_) TryBuild();
}

ModelSlot* PlaceModel(eng::GameObject* root, const std::string& name, ModelBuildOptions opts, eng::Vec3 placeholderSize,
                      std::function<void(ModelSlot&)> onBuilt) {
  auto* slot = root->AddComponent<ModelSlot>();
  slot->load = ModelLibrary::Request(name);
  slot->options = std::move(opts);
  slot->placeholderSize = placeholderSize;
  slot->onBuilt = std::move(onBuilt);
  // If the load is already done the model is built here, and onBuilt runs before this function
  // returns. Options and callback must therefore be set first; otherwise Update keeps trying.
  slot->TryBuild();
  return slot;
}

}  // namespace render
