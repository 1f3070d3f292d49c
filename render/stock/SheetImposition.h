#pragma once

#include <QRectF>
#include <cstddef>

#include "labelrender_export.h"
#include "render/stock/Stock.h"

namespace render {

// Where each label of a run goes on a stock: row by row across each sheet,
// the first sheet starting at position `startAt` (1-based; the positions
// before it are used already), every record `copies` times in a row. A roll
// has one position a page.
class LABELRENDER_EXPORT SheetImposition {
public:
  // RenderError when `startAt` is not a position of the sheet or `copies`
  // is below 1 (or absurdly many).
  SheetImposition(Stock stock, int startAt = 1, int copies = 1);

  const Stock& StockUsed() const { return stock_; }
  int StartAt() const { return startAt_; }
  int Copies() const { return copies_; }

  struct Place {
    std::size_t page = 0;  // 0-based
    int position = 0;      // 0-based, row by row
    QRectF label;          // mm on the page
  };
  // The place of label `index` of the run (0-based: copy c of the run's
  // record r is index r * copies + c).
  Place PlaceOf(std::size_t index) const;
  // Pages that `records` records fill.
  std::size_t PageCount(std::size_t records) const;

  static constexpr int MaxCopies = 10000;

private:
  Stock stock_;
  int startAt_;
  int copies_;
};

}  // namespace render
