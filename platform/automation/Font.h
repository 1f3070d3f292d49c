#pragma once

#include "automation_export.h"

#include <cstdint>
#include <memory>
#include <string>

#include "platform/automation/Currency.h"
#include "platform/automation/Object.h"
#include "platform/automation/Variant.h"

namespace automation {

// A font description shared by reference. The platform default is "宋体" at 9
// points, regular, charset 134 (simplified Chinese). Bold and Weight go
// together: Bold sets 700 or 400, a weight above 550 reads as bold.
//
// The Variant setters take what a property bag gives back: the size as a
// number or decimal text ("10.5"), flags as Booleans, numbers or "True"/"False".
// A value that does not convert raises its conversion error; a size outside
// (0, 2160] points or an empty name raises Invalid property value (380). The
// font is left unchanged by a failing setter.
class AUTOMATION_EXPORT Font : public Object {
public:
  static constexpr const char* DefaultName = "宋体";
  static constexpr std::int64_t DefaultSizePoints = 9;
  static constexpr std::int16_t DefaultCharset = 134;

  Font();
  std::shared_ptr<Font> Clone() const;
  std::string ClassName() const override;

  const std::string& Name() const { return name_; }
  void setName(const std::string& name);
  void setName(const char* name) { setName(std::string(name ? name : "")); }
  void setName(const Variant& name);

  // Size in points, four decimals.
  Currency Size() const { return size_; }
  void setSize(Currency size);
  void setSize(const Variant& size);

  bool Bold() const { return weight_ > 550; }
  void setBold(bool bold) { weight_ = bold ? 700 : 400; }
  void setBold(const Variant& bold);
  bool Italic() const { return italic_; }
  void setItalic(bool italic) { italic_ = italic; }
  void setItalic(const Variant& italic);
  bool Underline() const { return underline_; }
  void setUnderline(bool underline) { underline_ = underline; }
  void setUnderline(const Variant& underline);
  bool Strikethrough() const { return strikethrough_; }
  void setStrikethrough(bool strikethrough) { strikethrough_ = strikethrough; }
  void setStrikethrough(const Variant& strikethrough);

  std::int16_t Charset() const { return charset_; }
  void setCharset(std::int16_t charset) { charset_ = charset; }
  std::int16_t Weight() const { return weight_; }
  // 1..1000, else 380.
  void setWeight(std::int16_t weight);

  // Same name (exactly), size, weight, flags and charset.
  bool SameAs(const Font& other) const;

private:
  std::string name_;
  Currency size_;
  std::int16_t weight_ = 400;
  std::int16_t charset_ = DefaultCharset;
  bool italic_ = false;
  bool underline_ = false;
  bool strikethrough_ = false;
};

using FontPtr = std::shared_ptr<Font>;

}  // namespace automation
