#include "platform/automation/Object.h"

namespace automation {

Object::~Object() = default;

std::string Object::ClassName() const {
  return "Object";
}

}  // namespace automation
