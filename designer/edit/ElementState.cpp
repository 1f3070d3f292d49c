#include "designer/edit/ElementState.h"

#include "platform/automation/PropertyBag.h"

namespace tfcanvas {

ElementState ElementState::Of(CEntityElement& element) {
  ElementState state;
  state.bag_ = std::make_shared<automation::MemoryPropertyBag>();
  automation::PropertyBag bag(*state.bag_);
  element.WriteProperties(bag);
  return state;
}

void ElementState::ApplyTo(CEntityElement& element) const {
  automation::MemoryPropertyBag empty;
  automation::PropertyBag bag(bag_ ? *bag_ : empty);
  element.ReadProperties(bag);
}

bool ElementState::operator==(const ElementState& other) const {
  if (!bag_ || !other.bag_) return bag_ == other.bag_;
  const auto& a = bag_->Entries();
  const auto& b = other.bag_->Entries();
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || !(a[i].value == b[i].value)) return false;
  return true;
}

}  // namespace tfcanvas
