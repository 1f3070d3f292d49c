#include "designer/model/CEntityLabel.h"

#include <charconv>
#include <iterator>
#include <string>
#include <string_view>

#include "designer/model/CStrings.h"
#include "platform/automation/Error.h"
#include "platform/automation/PropertyBag.h"

namespace tfcanvas {

namespace {

// A count taken from a file is not to be trusted: a hostile "BillElementsCount"
// of two billion would keep the reader busy for minutes. Real files number
// their elements without gaps, so after this many absent entries in a row no
// later entry is looked for.
constexpr std::int32_t MaxMissingElementsInARow = 65536;

template <class Step>
bool ReadStep(Step&& step) {
  try {
    step();
    return true;
  } catch (const automation::Error&) {
    return false;
  }
}

// "BillElements" and the index, built in place: a label writes and reads one
// such key per element.
class ElementKey {
public:
  explicit ElementKey(std::int64_t index) {
    constexpr std::string_view prefix = "BillElements";
    prefix.copy(text_, prefix.size());
    size_ = static_cast<std::size_t>(
        std::to_chars(text_ + prefix.size(), std::end(text_), index).ptr - text_);
  }
  operator std::string_view() const { return {text_, size_}; }

private:
  char text_[40];
  std::size_t size_;
};

}  // namespace

CEntityLabel::CEntityLabel() = default;
CEntityLabel::~CEntityLabel() = default;

std::string CEntityLabel::ClassName() const {
  return "CEntityLabel";
}
std::string CEntityLabel::ProgId() const {
  return ClassProgId;
}

automation::CollectionPtr CEntityLabel::BillElements() {
  if (!m_BillElements) m_BillElements = std::make_shared<automation::Collection>();
  return m_BillElements;
}

std::shared_ptr<CStrings> CEntityLabel::ColScales() {
  if (!m_ColScales) m_ColScales = std::make_shared<CStrings>();
  return m_ColScales;
}

void CEntityLabel::setColScales(std::shared_ptr<CStrings> scales) {
  m_ColScales = std::move(scales);
}

std::shared_ptr<CStrings> CEntityLabel::RowScales() {
  if (!m_RowScales) m_RowScales = std::make_shared<CStrings>();
  return m_RowScales;
}

void CEntityLabel::setRowScales(std::shared_ptr<CStrings> scales) {
  m_RowScales = std::move(scales);
}

CEntityElementPtr CEntityLabel::BillElement(std::int32_t index) {
  const automation::Variant& item = BillElements()->Item(index);
  auto element =
      item.IsObject() ? std::dynamic_pointer_cast<CEntityElement>(item.ToObject()) : nullptr;
  if (!element) automation::Raise(automation::err::TypeMismatch);
  return element;
}

void CEntityLabel::WriteProperties(automation::PropertyBag& bag) {
  using automation::Variant;
  const Variant zero(std::int32_t{0});
  bag.WriteProperty("BillWidth", Variant(m_BillWidth), zero);
  bag.WriteProperty("BillHeight", Variant(m_BillHeight), zero);
  bag.WriteProperty("ColScales", Variant(ColScales()), Variant::Nothing());
  bag.WriteProperty("RowScales", Variant(RowScales()), Variant::Nothing());
  const automation::CollectionPtr elements = BillElements();
  const std::int32_t count = elements->Count();
  bag.WriteProperty("BillElementsCount", Variant(count), zero);
  for (std::int32_t i = 1; i <= count; ++i) bag.WriteProperty(ElementKey(i), elements->Item(i));
  // Added after the keys that every reader knows: one that reads in sequence
  // and stops at a key it does not know has read everything else by then.
  bag.WriteProperty("Stock", Variant(stock_), Variant(std::string()));
}

void CEntityLabel::ReadProperties(automation::PropertyBag& bag) {
  using automation::Variant;
  const Variant zero(std::int32_t{0});
  ReadStep([&] { m_BillWidth = bag.ReadProperty("BillWidth", zero).ToLong(); });
  ReadStep([&] { m_BillHeight = bag.ReadProperty("BillHeight", zero).ToLong(); });
  ReadStep([&] {
    m_ColScales = bag.ReadProperty("ColScales", Variant::Nothing()).ToObjectAs<CStrings>();
  });
  ReadStep([&] {
    m_RowScales = bag.ReadProperty("RowScales", Variant::Nothing()).ToObjectAs<CStrings>();
  });

  std::int32_t count = 0;
  ReadStep([&] { count = bag.ReadProperty("BillElementsCount", zero).ToLong(); });
  std::int64_t missingInARow = 0;
  for (std::int64_t i = 1; i <= count && missingInARow < MaxMissingElementsInARow; ++i) {
    // Entries the bag can no longer find are skipped without reading.
    const std::int64_t next = bag.NextNumberedKey("BillElements", i, std::int64_t{count} + 1);
    if (next < 0) break;
    missingInARow += next - i;
    if (missingInARow >= MaxMissingElementsInARow) break;
    i = next;
    bool found = false;
    ReadStep([&] {
      const Variant item = bag.ReadProperty(ElementKey(i), Variant::Nothing());
      if (!item.IsObject()) return;
      if (auto element = std::dynamic_pointer_cast<CEntityElement>(item.ToObject())) {
        BillElements()->Add(Variant(element));
        found = true;
      }
    });
    missingInARow = found ? 0 : missingInARow + 1;
  }
  ReadStep([&] { stock_ = bag.ReadProperty("Stock", Variant(std::string())).ToString(); });
}

}  // namespace tfcanvas
