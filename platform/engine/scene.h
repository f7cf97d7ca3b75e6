// Scenes: builders registered by build index and name, loaded replacing or
// additive, synchronously (at the end of the frame) or as awaited operations.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class GameObject;
class Scene;

enum class LoadSceneMode { Single, Additive };

using SceneBuilder = std::function<void(Scene&)>;

class Scene {
 public:
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  std::vector<GameObject*> GetRootGameObjects() const;
  int handle() const { return handle_; }
  bool unloading() const { return unloading_; }
  // Every object of the scene, roots and children, in creation order.
  const std::vector<std::unique_ptr<GameObject>>& allObjects() const { return objects_; }

 private:
  friend class Engine;
  friend class GameObject;
  friend class SceneManager;
  std::string name_;
  int buildIndex_ = -1;
  int handle_ = 0;
  bool loaded_ = false;
  bool unloading_ = false;
  std::vector<std::unique_ptr<GameObject>> objects_;  // every object of the scene, owned
};

class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.f : progress_; }
  bool allowSceneActivation = true;
  std::function<void(AsyncOperation&)> completed;

 private:
  friend class Engine;
  bool done_ = false;
  float progress_ = 0;
};

class SceneManager {
 public:
  static void Register(int buildIndex, const std::string& name, SceneBuilder builder);
  static void ResetState();
  static bool Exists(const std::string& name);
  static bool Exists(int buildIndex);
  static int BuildIndexOf(const std::string& name);

  // Replacing loads take effect at the end of the frame; additive ones too.
  static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                        LoadSceneMode mode = LoadSceneMode::Single);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
  static std::shared_ptr<AsyncOperation> UnloadSceneAsync(int buildIndex);

  static Scene* GetActiveScene();
  static bool SetActiveScene(Scene* s);
  static Scene* GetSceneByName(const std::string& name);
  static Scene* GetSceneByBuildIndex(int buildIndex);
  static int sceneCount();
  static Scene* GetSceneAt(int i);

  // Keeps the object (a root) alive across replacing loads.
  static void DontDestroyOnLoad(GameObject* go);

  // Called after a scene has been built and its objects woken.
  static void AddLoadedListener(std::function<void(Scene&, LoadSceneMode)> fn);
};

}  // namespace eng
