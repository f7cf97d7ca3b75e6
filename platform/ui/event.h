// Listener lists of the UI toolkit (a button's click list, a slider's
// value-changed list). Listeners added while the list is running wait for
// the next call; removing one mid-call is safe.
#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/multicast.h"

namespace ui {

template <class... Args>
class UIEvent : public eng::Multicast<Args...> {
 public:
  using Fn = typename eng::Multicast<Args...>::Fn;
  int AddListener(Fn fn) { return this->Add(std::move(fn)); }
  void RemoveListener(int id) { this->Remove(id); }
  void RemoveAllListeners() { this->Clear(); }
  int listenerCount() const { return this->count(); }
};

}  // namespace ui
