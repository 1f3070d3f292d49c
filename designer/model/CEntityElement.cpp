#include "designer/model/CEntityElement.h"

#include "platform/automation/Display.h"
#include "platform/automation/Error.h"
#include "platform/automation/PropertyBag.h"
#include "platform/automation/Rounding.h"

namespace tfcanvas {

namespace {

constexpr std::int32_t DefaultBackColor = 16777215;  // white

// Runs one reading step; a failing conversion leaves the property unchanged.
template <class Step>
void ReadStep(Step&& step) {
  try {
    step();
  } catch (const automation::Error&) {
  }
}

// The defaults of the stored keys, built once rather than for every element.
struct Defaults {
  automation::Variant zero{std::int32_t{0}};
  automation::Variant noText{std::string{}};
  automation::Variant no{false};
  automation::Variant yes{true};
  automation::Variant fontName{automation::Font::DefaultName};
  automation::Variant fontSize{std::int32_t{9}};
  automation::Variant backColor{DefaultBackColor};
};

const Defaults& KeyDefaults() {
  static const Defaults defaults;
  return defaults;
}

std::int32_t ToPixels(std::int32_t twips, double twipsPerPixel) {
  return automation::RoundToInt32(static_cast<double>(twips) / twipsPerPixel);
}

}  // namespace

CEntityElement::CEntityElement() = default;
CEntityElement::~CEntityElement() = default;

std::string CEntityElement::ClassName() const {
  return "CEntityElement";
}
std::string CEntityElement::ProgId() const {
  return ClassProgId;
}

automation::FontPtr CEntityElement::Font() {
  if (!m_Font) m_Font = std::make_shared<automation::Font>();
  return m_Font;
}

void CEntityElement::SetBound(std::int32_t left, std::int32_t top, std::int32_t width,
                              std::int32_t height) {
  setLeft(left);
  setTop(top);
  setWidth(width);
  setHeight(height);
}

std::int32_t CEntityElement::LeftPix() const {
  return ToPixels(m_Left, automation::TwipsPerPixelX());
}
std::int32_t CEntityElement::WidthPix() const {
  return ToPixels(m_Width, automation::TwipsPerPixelX());
}
std::int32_t CEntityElement::TopPix() const {
  return ToPixels(m_Top, automation::TwipsPerPixelY());
}
std::int32_t CEntityElement::HeightPix() const {
  return ToPixels(m_Height, automation::TwipsPerPixelY());
}

void CEntityElement::WriteProperties(automation::PropertyBag& bag) {
  using automation::Variant;
  const Defaults& d = KeyDefaults();
  const Variant& zero = d.zero;
  const Variant& noText = d.noText;
  bag.WriteProperty("Name", Variant(m_Name), noText);
  bag.WriteProperty("TypeCode", Variant(static_cast<std::int32_t>(m_TypeCode)), zero);
  bag.WriteProperty("Value", Variant(m_Value), noText);
  bag.WriteProperty("DataSource", Variant(m_DataSource), noText);
  bag.WriteProperty("Left", Variant(m_Left), zero);
  bag.WriteProperty("Top", Variant(m_Top), zero);
  bag.WriteProperty("Width", Variant(m_Width), zero);
  bag.WriteProperty("Height", Variant(m_Height), zero);
  bag.WriteProperty("Align", Variant(m_Align), zero);
  bag.WriteProperty("Border", Variant(m_Border), zero);
  bag.WriteProperty("TabIndex", Variant(m_TabIndex), zero);
  const automation::FontPtr font = Font();
  bag.WriteProperty("FontName", Variant(font->Name()), d.fontName);
  bag.WriteProperty("FontSize", Variant(font->Size()), d.fontSize);
  bag.WriteProperty("FontBold", Variant(font->Bold()), d.no);
  bag.WriteProperty("FontItalic", Variant(font->Italic()), d.no);
  bag.WriteProperty("FontColor", Variant(m_FontColor), zero);
  bag.WriteProperty("BackColor", Variant(m_BackColor), d.backColor);
  bag.WriteProperty("Symbology", Variant(m_Symbology), noText);
  bag.WriteProperty("ShowText", Variant(m_ShowText), d.yes);
}

void CEntityElement::ReadProperties(automation::PropertyBag& bag) {
  using automation::Variant;
  const Defaults& d = KeyDefaults();
  const Variant& zero = d.zero;
  const Variant& noText = d.noText;
  auto readText = [&](const char* key, std::string& into) {
    ReadStep([&] { into = bag.ReadProperty(key, noText).ToString(); });
  };
  auto readLong = [&](const char* key, std::int32_t& into, const Variant& def) {
    ReadStep([&] { into = bag.ReadProperty(key, def).ToLong(); });
  };

  readText("Name", m_Name);
  ReadStep([&] {
    m_TypeCode = static_cast<EnumBillElementType>(bag.ReadProperty("TypeCode", zero).ToLong());
  });
  readText("Value", m_Value);
  readText("DataSource", m_DataSource);
  readLong("Left", m_Left, zero);
  readLong("Top", m_Top, zero);
  readLong("Width", m_Width, zero);
  readLong("Height", m_Height, zero);
  readLong("Align", m_Align, zero);
  ReadStep([&] { m_Border = bag.ReadProperty("Border", zero).ToByte(); });
  readLong("TabIndex", m_TabIndex, zero);
  const automation::FontPtr font = Font();
  ReadStep([&] { font->setName(bag.ReadProperty("FontName", d.fontName)); });
  ReadStep([&] { font->setSize(bag.ReadProperty("FontSize", d.fontSize)); });
  ReadStep([&] { font->setBold(bag.ReadProperty("FontBold", d.no)); });
  ReadStep([&] { font->setItalic(bag.ReadProperty("FontItalic", d.no)); });
  readLong("FontColor", m_FontColor, zero);
  readLong("BackColor", m_BackColor, d.backColor);
  readText("Symbology", m_Symbology);
  ReadStep([&] { m_ShowText = bag.ReadProperty("ShowText", d.yes).ToBoolean(); });
}

}  // namespace tfcanvas
