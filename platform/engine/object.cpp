// Object identity and the life record shared with weak references.
#include "platform/engine/object.h"

#include <atomic>

namespace eng {
namespace {
std::atomic<uint64_t> g_nextId{1};
}

Object::Object() : id_(g_nextId++), life_(std::make_shared<ObjectLife>()) { life_->ptr = this; }

Object::~Object() { life_->ptr = nullptr; }

}  // namespace eng
