// Finding a component by type across the loaded scenes, for the shared
// accessors of scene controllers ("the instance") that keep a reference and
// look again once it is gone.
#pragma once
#include "platform/engine/gameobject.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"

namespace eng {

// The first component of type T on an object of a loaded scene, active or
// not: the active scene first, then the others in load order. Scenes being
// unloaded, and objects and components waiting to be destroyed, are skipped.
template <class T>
T* FindInScenes() {
  auto search = [](Scene* s) -> T* {
    if (!s || s->unloading()) return nullptr;
    for (auto& go : s->allObjects()) {
      if (!go || go->destroyPending()) continue;
      if (T* c = go->GetComponent<T>())
        if (!c->destroyPending()) return c;
    }
    return nullptr;
  };
  Scene* active = SceneManager::GetActiveScene();
  if (T* c = search(active)) return c;
  for (int i = 0; i < SceneManager::sceneCount(); ++i) {
    Scene* s = SceneManager::GetSceneAt(i);
    if (s == active) continue;
    if (T* c = search(s)) return c;
  }
  return nullptr;
}

// `kept` while it holds a live component; else the first one found in the
// scenes, which `kept` then holds (empty when there is none).
template <class T>
T* KeepOrFind(Ref<T>& kept) {
  T* c = kept.get();
  if (!c || c->destroyPending()) {
    c = FindInScenes<T>();
    kept.reset(c);
  }
  return c;
}

}  // namespace eng
