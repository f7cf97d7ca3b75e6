// Scene registry and loading.
#include "platform/engine/scene.h"

#include <algorithm>
#include <map>

#include "platform/engine/engine_impl.h"
#include "platform/engine/log.h"

namespace eng {

namespace {
struct Entry {
  std::string name;
  SceneBuilder builder;
};
// The map is built on first use, so scenes can be registered during static initialization. It is
// sorted by build index, which BuildIndexOf relies on for duplicate names.
std::map<int, Entry>& Registry() {
  static std::map<int, Entry> r;
  return r;
}
// Holds listeners added while no engine is current; the next BuildScene moves them into the
// engine.
std::vector<std::function<void(Scene&, LoadSceneMode)>>& PendingListeners() {
  static std::vector<std::function<void(Scene&, LoadSceneMode)>> v;
  return v;
}
}  // namespace

void SceneManager::Register(int buildIndex, const std::string& name, SceneBuilder builder) {
  // Registering an index again replaces its earlier entry.
  Registry()[buildIndex] = {name, std::move(builder)};
}
void SceneManager::ResetState() { Registry().clear(); }
bool SceneManager::Exists(const std::string& name) { return BuildIndexOf(name) >= 0; }
bool SceneManager::Exists(int i) { return Registry().count(i) > 0; }
// With duplicate names the lowest index wins, since the map is walked in key order.
int SceneManager::BuildIndexOf(const std::string& name) {
  for (auto& [i, e] : Registry())
    if (e.name == name) return i;
  return -1;
}

namespace {
// Loads nothing itself: the request waits in sceneOps until ProcessSceneOps runs it. A load of an
// unregistered index is logged and gives null.
std::shared_ptr<AsyncOperation> Queue(PendingSceneOp::Kind kind, int index, LoadSceneMode mode, bool async,
                                      const std::string& label) {
  auto op = std::make_shared<AsyncOperation>();
  Engine::Impl* im = CurrentImpl();
  if (!im) return op;
  if (kind == PendingSceneOp::Load && !SceneManager::Exists(index)) {
    Log::Error("Scene '" + label + "' couldn't be loaded because it has not been added to the build settings");
    return nullptr;
  }
  // A synchronous request stores no operation, so ProcessSceneOps has nothing to mark done for it.
  im->sceneOps.push_back({kind, index, mode, async ? op : nullptr});
  return op;
}
}  // namespace

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  Queue(PendingSceneOp::Load, BuildIndexOf(name), mode, false, name);
}
void SceneManager::LoadScene(int i, LoadSceneMode mode) {
  Queue(PendingSceneOp::Load, i, mode, false, std::to_string(i));
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  return Queue(PendingSceneOp::Load, BuildIndexOf(name), mode, true, name);
}
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int i, LoadSceneMode mode) {
  return Queue(PendingSceneOp::Load, i, mode, true, std::to_string(i));
}
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
  Scene* s = GetSceneByName(name);
  if (!s) {
    Log::Error("Unload: scene '" + name + "' is not loaded");
    return nullptr;
  }
  // The mode is not read for unloads; Additive just fills the field.
  return Queue(PendingSceneOp::Unload, s->buildIndex(), LoadSceneMode::Additive, true, name);
}
std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(int i) {
  if (!GetSceneByBuildIndex(i)) {
    Log::Error("Unload: scene " + std::to_string(i) + " is not loaded");
    return nullptr;
  }
  return Queue(PendingSceneOp::Unload, i, LoadSceneMode::Additive, true, std::to_string(i));
}

Scene* SceneManager::GetActiveScene() {
  Engine::Impl* im = CurrentImpl();
  return im ? im->active : nullptr;
}
bool SceneManager::SetActiveScene(Scene* s) {
  Engine::Impl* im = CurrentImpl();
  if (!im || !s || !s->loaded_) return false;
  im->active = s;
  return true;
}
Scene* SceneManager::GetSceneByName(const std::string& name) {
  Engine::Impl* im = CurrentImpl();
  if (!im) return nullptr;
  // Scenes on their way out are skipped, so callbacks run during an unload can't get hold of one
  // here. If a scene is loaded twice, the earlier copy is returned.
  for (auto& s : im->scenes)
    if (s->name_ == name && !s->unloading_) return s.get();
  return nullptr;
}
Scene* SceneManager::GetSceneByBuildIndex(int i) {
  Engine::Impl* im = CurrentImpl();
  if (!im) return nullptr;
  for (auto& s : im->scenes)
    if (s->buildIndex_ == i && !s->unloading_) return s.get();
  return nullptr;
}
int SceneManager::sceneCount() {
  Engine::Impl* im = CurrentImpl();
  return im ? int(im->scenes.size()) : 0;
}
Scene* SceneManager::GetSceneAt(int i) {
  Engine::Impl* im = CurrentImpl();
  if (!im || i < 0 || i >= int(im->scenes.size())) return nullptr;
  return im->scenes[i].get();
}

void SceneManager::DontDestroyOnLoad(GameObject* go) {
  Engine::Impl* im = CurrentImpl();
  if (!im || !go) return;
  // The whole tree moves, whichever object of it was passed in.
  GameObject* root = go->transform()->root()->gameObject();
  // The survivors scene is created on first use and kept outside the scenes list. A Single load
  // clears only that list, so these objects live on, and sceneCount and the lookups do not see
  // this scene.
  if (!im->survivors) {
    im->survivors = std::make_unique<Scene>();
    im->survivors->name_ = "DontDestroyOnLoad";
    im->survivors->handle_ = -1;
    im->survivors->loaded_ = true;
  }
  GameObject::MoveToScene(root, im->survivors.get());
}

void SceneManager::AddLoadedListener(std::function<void(Scene&, LoadSceneMode)> fn) {
  if (Engine::Impl* im = CurrentImpl())
    im->loadedListeners.push_back(std::move(fn));
  else
    PendingListeners().push_back(std::move(fn));
}

// ---- engine side ----

Scene* Engine::Impl::NewScene(const std::string& name, int buildIndex) {
  auto s = std::make_unique<Scene>();
  s->name_ = name;
  s->buildIndex_ = buildIndex;
  s->handle_ = nextHandle++;
  // Set before the builder has run, because UnloadScene ignores a scene that is not marked loaded.
  s->loaded_ = true;
  scenes.push_back(std::move(s));
  return scenes.back().get();
}

// The scene being built comes before the active one, so objects made during an additive load land
// in the new scene. With neither, an untitled scene with index -1 is made and becomes active.
Scene* Engine::Impl::TargetSceneForNewObject() {
  if (building) return building;
  if (active) return active;
  Scene* s = NewScene("Untitled", -1);
  active = s;
  return s;
}

void Engine::Impl::UnloadScene(Scene* s) {
  if (!s->loaded_) return;
  // Raised before any callback runs, so lookups by name or index already pass over the scene while
  // its systems and objects are torn down.
  s->unloading_ = true;
  for (auto* sys : systems) sys->SceneUnloading(*s);
  for (auto* root : s->GetRootGameObjects()) DestroyGameObjectNow(root);
  // Anything left (objects queued for destroy this frame) goes too.
  while (!s->objects_.empty()) DestroyGameObjectNow(s->objects_.back()->transform()->root()->gameObject());
  s->loaded_ = false;
}

// A Single load first empties the engine, then both modes create the scene, run its builder and
// tell the listeners. An index without a registry entry is ignored, leaving the loaded scenes
// alone.
void Engine::Impl::BuildScene(int index, LoadSceneMode mode) {
  auto it = Registry().find(index);
  if (it == Registry().end()) return;
  if (!PendingListeners().empty()) {
    for (auto& l : PendingListeners()) loadedListeners.push_back(std::move(l));
    PendingListeners().clear();
  }
  if (mode == LoadSceneMode::Single) {
    // Destroys queued this frame must not touch objects freed by the unload.
    ProcessDestroys();
    // All scenes are unloaded before clear() frees any of them, so teardown code can still reach
    // the other Scene objects.
    for (auto& s : scenes) UnloadScene(s.get());
    scenes.clear();
    active = nullptr;
  }
  Scene* s = NewScene(it->second.name, index);
  // The previous value is put back after the build, so a build started inside another one returns
  // to the outer scene.
  Scene* prevBuilding = building;
  building = s;
  // An additive scene becomes active only when there is no active scene yet.
  if (mode == LoadSceneMode::Single || !active) active = s;
  {
    // The inner block ends this scope before the listeners are called.
    BuildScope scope;
    SceneBuilder b = it->second.builder;  // the builder may register scenes
    b(*s);
  }
  building = prevBuilding;
  // Listeners are called from a copy, so one may add another without breaking the loop. The added
  // one is first called for the next scene built.
  auto listeners = loadedListeners;
  for (auto& l : listeners) l(*s, mode);
}

void Engine::Impl::ProcessSceneOps() {
  // The queue is taken over first, so requests made by builders or callbacks wait for the next
  // call instead of growing the list being walked.
  auto ops = std::move(sceneOps);
  sceneOps.clear();
  for (auto& op : ops) {
    if (op.kind == PendingSceneOp::Load) {
      BuildScene(op.buildIndex, op.mode);
    } else {
      // Only the first scene with this index goes. If it is already gone, nothing is unloaded, but
      // the operation still completes.
      auto it = std::find_if(scenes.begin(), scenes.end(), [&](auto& s) { return s->buildIndex_ == op.buildIndex; });
      if (it != scenes.end()) {
        Scene* s = it->get();
        UnloadScene(s);
        // Compared before erase() frees the scene. With A, B and C loaded and A active, unloading
        // A makes B active.
        bool wasActive = active == s;
        scenes.erase(it);
        if (wasActive) active = scenes.empty() ? nullptr : scenes.front().get();
      }
    }
    if (op.op) {
      // Set before the callback, so that isDone() is already true inside it.
      op.op->done_ = true;
      if (op.op->completed) op.op->completed(*op.op);
    }
  }
}

}  // namespace eng
