#include "platform/automation/Object.h"

namespace automation {

Object::Object(const Object& other) : std::enable_shared_from_this<Object>(other) {}

Object& Object::operator=(const Object& other) {
  std::enable_shared_from_this<Object>::operator=(other);
  return *this;
}

Object::~Object() {
  if (live_) live_->fetch_sub(1, std::memory_order_relaxed);
}

void Object::CountAsLive(Object& object, std::shared_ptr<std::atomic<long>> live) {
  if (object.live_ || !live) return;
  live->fetch_add(1, std::memory_order_relaxed);
  object.live_ = std::move(live);
}

std::string Object::ClassName() const {
  return "Object";
}

}  // namespace automation
