#pragma once

#include "tfcanvasmodel_export.h"

#include <cstdint>
#include <memory>
#include <string>

#include "designer/model/CEntityElement.h"
#include "platform/automation/Collection.h"
#include "platform/automation/PersistableObject.h"

namespace tfcanvas {

class CStrings;

// A layout: its page size in canvas pixels, the column and row border lists of
// its cell grid and its elements in storage order. The collection and the two
// lists are created empty when first asked for, also after they were set to no
// object.
class TFCANVASMODEL_EXPORT CEntityLabel : public automation::PersistableObject {
public:
  static constexpr const char* ClassProgId = "tfcanvas.CEntityLabel";

  CEntityLabel();
  ~CEntityLabel() override;

  std::string ClassName() const override;
  std::string ProgId() const override;

  // Below 1 means "not set"; the designer substitutes its own default.
  std::int32_t BillWidth() const { return m_BillWidth; }
  void setBillWidth(std::int32_t width) { m_BillWidth = width; }
  std::int32_t BillHeight() const { return m_BillHeight; }
  void setBillHeight(std::int32_t height) { m_BillHeight = height; }

  automation::CollectionPtr BillElements();
  void setBillElements(automation::CollectionPtr elements) { m_BillElements = std::move(elements); }
  std::shared_ptr<CStrings> ColScales();
  void setColScales(std::shared_ptr<CStrings> scales);
  std::shared_ptr<CStrings> RowScales();
  void setRowScales(std::shared_ptr<CStrings> scales);

  // The stock the layout is printed on, as the text of a stock file (JSON);
  // empty: one label a page of the label's size.
  const std::string& Stock() const { return stock_; }
  void setStock(std::string stock) { stock_ = std::move(stock); }

  // Item `index` (1-based) of BillElements: the collection's error (9) for a
  // bad index, Type mismatch (13) for an item that is not an element.
  CEntityElementPtr BillElement(std::int32_t index);

  void WriteProperties(automation::PropertyBag& bag) override;
  // Appends the elements read to whatever BillElements holds.
  void ReadProperties(automation::PropertyBag& bag) override;

private:
  std::int32_t m_BillWidth = 0;
  std::int32_t m_BillHeight = 0;
  automation::CollectionPtr m_BillElements;
  std::shared_ptr<CStrings> m_ColScales;
  std::shared_ptr<CStrings> m_RowScales;
  std::string stock_;
};

using CEntityLabelPtr = std::shared_ptr<CEntityLabel>;

}  // namespace tfcanvas
