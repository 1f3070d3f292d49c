#pragma once

#include "tfcanvasmodel_export.h"

#include <cstdint>
#include <memory>
#include <string>

#include "designer/model/EnumBillElementType.h"
#include "platform/automation/Font.h"
#include "platform/automation/PersistableObject.h"

namespace tfcanvas {

// One element of a layout: a plain data holder whose setters store without
// checks. Positions and sizes are twips; the *Pix accessors convert them to
// display pixels with the screen's twips per pixel of the moment.
class TFCANVASMODEL_EXPORT CEntityElement : public automation::PersistableObject {
public:
  static constexpr const char* ClassProgId = "tfcanvas.CEntityElement";

  CEntityElement();
  ~CEntityElement() override;

  std::string ClassName() const override;
  std::string ProgId() const override;

  const std::string& Name() const { return m_Name; }
  void setName(const std::string& name) { m_Name = name; }
  EnumBillElementType TypeCode() const { return m_TypeCode; }
  void setTypeCode(EnumBillElementType typeCode) { m_TypeCode = typeCode; }
  // The content text; stored under the key "Value".
  const std::string& value() const { return m_Value; }
  void setValue(const std::string& value) { m_Value = value; }
  const std::string& DataSource() const { return m_DataSource; }
  void setDataSource(const std::string& dataSource) { m_DataSource = dataSource; }

  std::int32_t Left() const { return m_Left; }
  void setLeft(std::int32_t left) { m_Left = left; }
  std::int32_t Top() const { return m_Top; }
  void setTop(std::int32_t top) { m_Top = top; }
  std::int32_t Width() const { return m_Width; }
  void setWidth(std::int32_t width) { m_Width = width; }
  std::int32_t Height() const { return m_Height; }
  void setHeight(std::int32_t height) { m_Height = height; }

  // 0 left, 1 right, 2 centred.
  std::int32_t Align() const { return m_Align; }
  void setAlign(std::int32_t align) { m_Align = align; }
  // 0 none, 1 box, 2 bottom line.
  std::uint8_t Border() const { return m_Border; }
  void setBorder(std::uint8_t border) { m_Border = border; }
  std::int32_t TabIndex() const { return m_TabIndex; }
  void setTabIndex(std::int32_t tabIndex) { m_TabIndex = tabIndex; }

  // Created with the platform's default font when first asked for (also
  // after it was set to no font).
  automation::FontPtr Font();
  void setFont(automation::FontPtr font) { m_Font = std::move(font); }

  std::int32_t FontColor() const { return m_FontColor; }
  void setFontColor(std::int32_t color) { m_FontColor = color; }
  std::int32_t BackColor() const { return m_BackColor; }
  void setBackColor(std::int32_t color) { m_BackColor = color; }

  // A barcode element's symbology by its short name ("qr", "code128");
  // empty: the one the print run chooses. Stored after the keys above, so
  // older readers, which stop at a key they do not know, lose nothing.
  const std::string& Symbology() const { return m_Symbology; }
  void setSymbology(const std::string& symbology) { m_Symbology = symbology; }
  // Whether a barcode prints its human-readable text (where the symbology
  // has one and the box has room).
  bool ShowText() const { return m_ShowText; }
  void setShowText(bool showText) { m_ShowText = showText; }

  // Left, Top, Width and Height in that order, through the setters.
  void SetBound(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height);

  std::int32_t LeftPix() const;
  std::int32_t WidthPix() const;
  std::int32_t TopPix() const;
  std::int32_t HeightPix() const;

  // Writing stops at the first error of the bag; reading takes every key on
  // its own, so a value that does not convert keeps the property as it was.
  void WriteProperties(automation::PropertyBag& bag) override;
  void ReadProperties(automation::PropertyBag& bag) override;

private:
  std::string m_Name;
  EnumBillElementType m_TypeCode = betField;
  std::string m_Value;
  std::string m_DataSource;
  std::int32_t m_Left = 0;
  std::int32_t m_Top = 0;
  std::int32_t m_Width = 0;
  std::int32_t m_Height = 0;
  std::int32_t m_Align = 0;
  std::uint8_t m_Border = 0;
  std::int32_t m_TabIndex = 0;
  automation::FontPtr m_Font;
  std::int32_t m_FontColor = 0;
  std::int32_t m_BackColor = 0;
  std::string m_Symbology;
  bool m_ShowText = true;
};

using CEntityElementPtr = std::shared_ptr<CEntityElement>;

}  // namespace tfcanvas
