// Finding a scene controller by type across the loaded scenes, for the shared
// accessors that keep a reference and look again once it is gone.
#pragma once
#include "platform/engine/gameobject.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

namespace game {

// First component of type T on any object of a loaded scene, active or not
// (the active scene first). Objects waiting to be destroyed are skipped.
template <class T>
T* FindInScenes() {
  auto search = [](eng::Scene* s) -> T* {
    if (!s || s->unloading()) return nullptr;
    for (auto& go : s->allObjects()) {
      if (!go || go->destroyPending()) continue;
      if (T* c = go->GetComponent<T>())
        if (!c->destroyPending()) return c;
    }
    return nullptr;
  };
  eng::Scene* active = eng::SceneManager::GetActiveScene();
  if (T* c = search(active)) return c;
  for (int i = 0; i < eng::SceneManager::sceneCount(); ++i) {
    eng::Scene* s = eng::SceneManager::GetSceneAt(i);
    if (s == active) continue;
    if (T* c = search(s)) return c;
  }
  return nullptr;
}

// The "kept once found, looked up again when empty or destroyed" accessor.
template <class T>
T* KeepOrFind(eng::Ref<T>& kept) {
  T* c = kept.get();
  if (!c || c->destroyPending()) {
    c = FindInScenes<T>();
    kept.reset(c);
  }
  return c;
}

}  // namespace game
