#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "labelrender_export.h"

namespace render {

class CsvTable;
class LabelOutput;
class LabelPainter;
class RenderError;

// Renders a run of labels: one page per record of `records` from `first` to
// `last` (1-based, inclusive; `last` 0 means to the end), or a single page of
// captions when `records` is null. Pages stream into `output` one at a time,
// so time grows with the records and memory does not. `progress` (may be
// empty) hears (done, total) after every page. Does not commit the output.
struct LABELRENDER_EXPORT LabelBatch {
  // Binds `painter` to the table's columns; RenderError naming every
  // DataSource the table lacks, before anything is drawn. `source` names
  // the table in the message.
  static void Bind(LabelPainter& painter, const CsvTable& records, const std::string& source);

  // The last record of `first`-`last` (`last` 0: to the end); RenderError
  // for a range outside the table, or an empty table.
  static std::size_t CheckRange(const CsvTable& records, std::size_t first, std::size_t last);

  // RenderError for a range outside the table (also for an empty table).
  // With `skip`, a record that cannot be drawn (a value its barcode cannot
  // hold) is handed to it with its error and left out, before its page is
  // begun; without, it stops the run.
  using SkipFunction = std::function<void(std::size_t, const RenderError&)>;
  static void Run(const LabelPainter& painter, const CsvTable* records, std::size_t first,
                  std::size_t last, LabelOutput& output,
                  const std::function<void(std::size_t, std::size_t)>& progress = {},
                  const SkipFunction& skip = {});
};

}  // namespace render
