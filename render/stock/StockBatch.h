#pragma once

#include <QPointF>
#include <QSizeF>
#include <cstddef>
#include <functional>

#include "labelrender_export.h"
#include "render/stock/SheetImposition.h"

class QPainter;

namespace render {

class CsvTable;
class LabelOutput;
class LabelPainter;
class RenderError;

// Lays a run of labels out on stock: each record's label (copies next to
// each other) at the places a SheetImposition gives, on pages of the
// stock's size, into any LabelOutput (a PDF, images, a printer, a print
// preview's QPrinter). Every label starts on a whole device dot and is drawn
// at the output's resolution, so bars and modules stay on whole dots.
class LABELRENDER_EXPORT StockBatch {
public:
  struct Options {
    bool outline = false;  // each label's outline, for test prints on plain paper
    QPointF offsetMm;      // a printer's calibration: where it puts (0, 0)
    double scale = 1;      // and how much it stretches
  };

  StockBatch(const LabelPainter& painter, SheetImposition imposition, Options options);
  StockBatch(const LabelPainter& painter, SheetImposition imposition)
      : StockBatch(painter, std::move(imposition), Options()) {}

  // The stock's page in twips, for LabelOutput::Open.
  QSizeF PageSizeTwips() const;
  // The design is larger than the stock's label and will be clipped to it.
  bool Clips() const;
  const SheetImposition& Imposition() const { return imposition_; }

  // One label of the run at its place on the current page of `page`, whose
  // units are twips with `devicePerTwip` device dots each.
  void PaintLabel(QPainter& page, double devicePerTwip, const SheetImposition::Place& place,
                  const std::vector<std::string>* record, std::size_t recordNumber) const;

  // Records `first` to `last` (1-based; `last` 0: to the end), or one label
  // of captions when `records` is null, as LabelBatch::Run takes them.
  // Pages are numbered from 1 for the output's file names. `progress`
  // hears (records done, records). With `skip`, a record that cannot be
  // drawn is handed to it and left out before it takes a place, as
  // LabelBatch::Run does. Returns the pages written; does not commit the
  // output.
  std::size_t Run(const CsvTable* records, std::size_t first, std::size_t last, LabelOutput& output,
                  const std::function<void(std::size_t, std::size_t)>& progress = {},
                  const std::function<void(std::size_t, const RenderError&)>& skip = {}) const;

private:
  const LabelPainter& painter_;
  SheetImposition imposition_;
  Options options_;
};

}  // namespace render
