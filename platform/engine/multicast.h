// Multicast handler list: handlers stay until removed and every one is called
// when the list is invoked. Handlers added while it runs wait for the next
// call; removing one mid-call is safe, and so is a handler that destroys the
// list's owner.
#pragma once
#include <functional>
#include <memory>
#include <vector>

namespace eng {

template <class... Args>
class Multicast {
 public:
  using Fn = std::function<void(Args...)>;
  int Add(Fn fn) {
    int id = ++nextId_;
    list_->push_back({id, std::move(fn)});
    return id;
  }
  void Remove(int id) {
    for (auto& e : *list_)
      if (e.id == id) e.fn = nullptr;
  }
  void Clear() {
    for (auto& e : *list_) e.fn = nullptr;
  }
  int count() const {
    int n = 0;
    for (auto& e : *list_) n += e.fn ? 1 : 0;
    return n;
  }
  void Invoke(Args... args) {
    auto keep = list_;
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

}  // namespace eng
