// Listener lists of the UI toolkit (a button's click list, a slider's
// value-changed list). Listeners added while the list is running wait for
// the next call; removing one mid-call is safe.
#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace ui {

template <class... Args>
class UIEvent {
 public:
  using Fn = std::function<void(Args...)>;
  int AddListener(Fn fn) {
    int id = ++nextId_;
    list_->push_back({id, std::move(fn)});
    return id;
  }
  void RemoveListener(int id) {
    for (auto& e : *list_)
      if (e.id == id) e.fn = nullptr;
  }
  void RemoveAllListeners() {
    for (auto& e : *list_) e.fn = nullptr;
  }
  int listenerCount() const {
    int n = 0;
    for (auto& e : *list_) n += e.fn ? 1 : 0;
    return n;
  }
  void Invoke(Args... args) {
    auto keep = list_;  // survives a listener destroying the owner
    size_t n = keep->size();
    for (size_t i = 0; i < n && i < keep->size(); ++i) {
      auto fn = (*keep)[i].fn;
      if (fn) fn(args...);
    }
    std::erase_if(*keep, [](const Entry& e) { return !e.fn; });
  }

 private:
  struct Entry {
    int id;
    Fn fn;
  };
  std::shared_ptr<std::vector<Entry>> list_ = std::make_shared<std::vector<Entry>>();
  int nextId_ = 0;
};

}  // namespace ui
