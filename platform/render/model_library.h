// The models of a run: each file is read once, on a worker thread, and kept
// for the rest of the run (as pictures are). Scene builders place a model
// with PlaceModel: it is built at once when the file is already read, or on
// the frame the worker is done with it; nothing in a frame waits for a file.
// A file that is missing or broken shows a plain box and logs one line.
#pragma once
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/model.h"

namespace render {

// One file's load.
class ModelLoad {
 public:
  bool isDone() const { return done_.load(std::memory_order_acquire); }
  bool ok() const { return isDone() && model_ != nullptr; }
  // Valid once done.
  std::shared_ptr<const Model> model() const { return isDone() ? model_ : nullptr; }
  const std::string& error() const { return error_; }
  const std::string& warning() const { return warning_; }
  const std::string& path() const { return path_; }
  double readSeconds() const { return seconds_; }  // time the worker took

  // Main thread: whether the outcome has been logged already.
  bool logged = false;

 private:
  friend class ModelLibrary;
  std::atomic<bool> done_{false};
  std::string path_;
  std::shared_ptr<const Model> model_;
  std::string error_, warning_;
  double seconds_ = 0;
};

class ModelLibrary {
 public:
  // <streaming assets>/models/<name>.glb
  static std::string PathOf(const std::string& name);
  // Starts reading the model of that name (or file) on the worker the first
  // time; later calls give the same load.
  static std::shared_ptr<ModelLoad> Request(const std::string& name);
  static std::shared_ptr<ModelLoad> RequestFile(const std::string& path);
  static void Preload(const std::vector<std::string>& names);
  // Blocks until every requested load is done or the time is up. For tools,
  // tests and benchmarks; the game never calls it.
  static bool WaitAll(double timeoutSeconds);
  // Memory held by the models read so far.
  static size_t MemoryBytes();
  static size_t LoadedCount();
  // Waits for the worker and forgets every model (tests).
  static void ResetState();

 private:
  friend class ModelWorker;
  static void Read(ModelLoad& load);
};

// Builds a model under its object when the model's load is done.
class ModelSlot : public eng::Component {
 public:
  std::shared_ptr<ModelLoad> load;
  ModelBuildOptions options;
  eng::Vec3 placeholderSize{1, 1, 1};
  // Runs once after the model (or its placeholder) is built.
  std::function<void(ModelSlot&)> onBuilt;

  bool built() const { return built_; }
  bool usedPlaceholder() const { return placeholder_; }
  // The material this copy draws with under that name; null before it is
  // built or when the model has none of that name.
  std::shared_ptr<Material> material(const std::string& name) const {
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
  }
  // Builds now if the load is done; true once built. The slot then switches
  // itself off.
  bool TryBuild();
  void Update() override;

 private:
  bool built_ = false;
  bool placeholder_ = false;
  BuiltMaterials materials_;
};

// Adds a slot for the named model to `root` and builds it at once when it
// is already read.
ModelSlot* PlaceModel(eng::GameObject* root, const std::string& name, ModelBuildOptions opts = {},
                      eng::Vec3 placeholderSize = {1, 1, 1}, std::function<void(ModelSlot&)> onBuilt = nullptr);

}  // namespace render
