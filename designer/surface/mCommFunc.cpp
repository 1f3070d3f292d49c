#include "designer/surface/mCommFunc.h"

#include <string_view>

#include "designer/model/CEntityElement.h"
#include "platform/automation/CaseFolding.h"
#include "platform/automation/Currency.h"

namespace tfcanvas::mCommFunc {

namespace {
constexpr int32_t kFieldFontColor = 0xFF0000;  // blue
constexpr int32_t kFieldBackColor = 0xF0FFFF;  // light ivory
constexpr int32_t kBlack = 0;
constexpr int32_t kWhite = 0xFFFFFF;
}  // namespace

int32_t Larger(int32_t a, int32_t b) {
  return b < a ? a : b;
}

int32_t Smaller(int32_t a, int32_t b) {
  return b <= a ? b : a;
}

bool SameRect(const DragRect& a, const DragRect& b) {
  return a == b;
}

DragRect& ClearRect(DragRect& rect) {
  rect = DragRect{};
  return rect;
}

bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
  return automation::EqualsNoCase(a, b);
}

std::string DataSourceOf(const std::string& text) {
  std::string_view s(text);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty() || s.front() != '!') return {};
  return std::string(s.substr(1));
}

void ApplyDefaultStyle(CEntityElement& element) {
  const automation::FontPtr font = element.Font();
  font->setName(automation::Font::DefaultName);
  font->setSize(automation::Currency::fromInteger(automation::Font::DefaultSizePoints));
  font->setBold(false);
  font->setItalic(false);
  if (element.TypeCode() == betField) {
    element.setFontColor(kFieldFontColor);
    element.setBackColor(kFieldBackColor);
  } else {
    element.setFontColor(kBlack);
    element.setBackColor(kWhite);
  }
}

}  // namespace tfcanvas::mCommFunc
