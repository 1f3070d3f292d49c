#include "platform/automation/Font.h"

#include "platform/automation/Error.h"

namespace automation {

namespace {

constexpr Currency MaxSize = Currency::fromInteger(2160);

}  // namespace

Font::Font() : name_(DefaultName), size_(Currency::fromInteger(DefaultSizePoints)) {}

std::shared_ptr<Font> Font::Clone() const {
  return std::make_shared<Font>(*this);
}

std::string Font::ClassName() const {
  return "Font";
}

void Font::setName(const std::string& name) {
  if (name.empty()) Raise(err::InvalidPropertyValue);
  name_ = name;
}

void Font::setName(const Variant& name) {
  setName(name.ToString());
}

void Font::setSize(Currency size) {
  if (size.scaled <= 0 || size > MaxSize) Raise(err::InvalidPropertyValue);
  size_ = size;
}

void Font::setSize(const Variant& size) {
  setSize(size.ToCurrency());
}

void Font::setBold(const Variant& bold) {
  setBold(bold.ToBoolean());
}
void Font::setItalic(const Variant& italic) {
  setItalic(italic.ToBoolean());
}
void Font::setUnderline(const Variant& underline) {
  setUnderline(underline.ToBoolean());
}
void Font::setStrikethrough(const Variant& strikethrough) {
  setStrikethrough(strikethrough.ToBoolean());
}

void Font::setWeight(std::int16_t weight) {
  if (weight < 1 || weight > 1000) Raise(err::InvalidPropertyValue);
  weight_ = weight;
}

bool Font::SameAs(const Font& other) const {
  return name_ == other.name_ && size_ == other.size_ && weight_ == other.weight_ &&
         charset_ == other.charset_ && italic_ == other.italic_ && underline_ == other.underline_ &&
         strikethrough_ == other.strikethrough_;
}

}  // namespace automation
