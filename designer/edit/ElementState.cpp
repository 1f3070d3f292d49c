#include "designer/edit/ElementState.h"

#include "designer/edit/MemoryEstimate.h"
#include "platform/automation/Font.h"
#include "platform/automation/PropertyBag.h"

namespace tfcanvas {

namespace {

// A shared block's count and the allocator's bookkeeping.
constexpr std::size_t kBlockBytes = 32;

std::size_t HeldBy(const automation::Variant& value) {
  if (const std::string* text = value.StringIfText()) return HeapBytesOf(*text);
  if (!value.IsArray()) return 0;
  if (value.ArrayElementKind() == automation::vtByte) return value.Bytes().capacity();
  std::size_t bytes = value.Items().capacity() * sizeof(automation::Variant);
  for (const automation::Variant& item : value.Items()) bytes += HeldBy(item);
  return bytes;
}

std::size_t HeldBy(const automation::MemoryPropertyBag& bag) {
  using Entry = automation::MemoryPropertyBag::Entry;
  std::size_t bytes = sizeof(bag) + kBlockBytes + bag.Entries().capacity() * sizeof(Entry);
  for (const Entry& e : bag.Entries()) {
    bytes += HeapBytesOf(e.name) + HeapBytesOf(e.progId) + HeldBy(e.value);
    if (e.nested) bytes += HeldBy(*e.nested);
  }
  return bytes;
}

}  // namespace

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

namespace tfcanvas {

std::size_t ElementState::Bytes() const {
  return bag_ ? HeldBy(*bag_) : 0;
}

// Its texts and its font; the font is counted whether or not the element
// has made it yet, as asking for it would make it.
std::size_t ElementState::BytesOf(const CEntityElement& element) {
  return sizeof(element) + kBlockBytes + sizeof(automation::Font) + kBlockBytes +
         HeapBytesOf(element.Name()) + HeapBytesOf(element.value()) +
         HeapBytesOf(element.DataSource()) + HeapBytesOf(element.Symbology());
}

}  // namespace tfcanvas
