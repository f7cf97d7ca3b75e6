// The back key's takers and the once-a-frame question to them.
#include "platform/engine/back_key.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/input.h"
#include "platform/engine/object.h"

namespace eng {

namespace {

// Keeps a list of back-key handlers and, when Escape goes down, offers the press to them in order
// until one returns true. Registration goes through Add, which stamps each entry with a rising
// serial; Dispatch sorts by layer and then by that serial. Component handlers are held through a
// Ref, so Dispatch can drop those whose owner is gone, while unowned ones stay until unregistered.
struct Entry {
  const void* key = nullptr;
  bool owned = false;
  Ref<Component> owner;
  int layer = 0;
  uint64_t serial = 0;
  BackKey::Handler handler;
};

struct Registry {
  std::vector<Entry> entries;
  uint64_t serial = 0;
};
Registry& R() {
  static Registry r;
  return r;
}

void Add(const void* key, Component* owner, int layer, BackKey::Handler handler) {
  auto& r = R();
  // One entry per key and layer: the old one goes and the new one gets a fresh serial. The same
  // key may still hold entries in other layers.
  std::erase_if(r.entries, [&](const Entry& e) { return e.key == key && e.layer == layer; });
  Entry e;
  e.key = key;
  e.owned = owner != nullptr;
  e.owner.reset(owner);
  e.layer = layer;
  e.serial = ++r.serial;
  e.handler = std::move(handler);
  r.entries.push_back(std::move(e));
}

}  // namespace

void BackKey::Register(Component* owner, int layer, Handler handler) {
  if (owner) Add(owner, owner, layer, std::move(handler));
}

void BackKey::RegisterUnowned(const void* key, int layer, Handler handler) {
  if (key) Add(key, nullptr, layer, std::move(handler));
}

void BackKey::Unregister(const void* key) {
  std::erase_if(R().entries, [key](const Entry& e) { return e.key == key; });
}

bool BackKey::pressed() { return Input::GetKeyDown(Key::Escape); }

bool BackKey::Dispatch() {
  if (!pressed()) return false;
  auto& r = R();
  std::erase_if(r.entries, [](const Entry& e) { return e.owned && !e.owner; });
  // A copy: handlers register, unregister and destroy as they act.
  std::vector<Entry> order = r.entries;
  // Higher layer first, then higher serial: layer 100 with serial 2 comes before layer 0 with
  // serial 9.
  std::sort(order.begin(), order.end(), [](const Entry& a, const Entry& b) {
    return a.layer != b.layer ? a.layer > b.layer : a.serial > b.serial;
  });
  for (Entry& e : order) {
    if (e.owned) {
      Component* c = e.owner.get();
      // Checked again for each entry, because a handler asked earlier in this loop may have
      // destroyed or disabled this owner.
      if (!c || c->destroyPending() || !c->isActiveAndEnabled()) continue;
    }
    if (e.handler && e.handler()) {
      Input::ConsumeKeyDown(Key::Escape);
      return true;
    }
  }
  return false;
}

void BackKey::ResetState() { R() = Registry{}; }

}  // namespace eng
