#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "labelrender_export.h"

namespace render {

class LabelOutput;
class LabelPainter;
class RecordSource;
class RenderError;

// A running number that fills a field across the printed labels, copies
// included: START, START + STEP, ..., zero-padded to WIDTH digits.
struct LABELRENDER_EXPORT Counter {
  std::string field;
  std::int64_t start = 1;
  std::int64_t step = 1;
  int width = 0;

  // "FIELD=START[:STEP[:WIDTH]]"; nothing when the text is not of that form
  // (WIDTH at most 32, STEP not 0).
  static std::optional<Counter> Parse(const std::string& text);
  // `value` as the label prints it.
  std::string Text(std::int64_t value) const;
};

// What a run prints of its records.
struct LABELRENDER_EXPORT RunPlan {
  std::size_t first = 1;  // records first to last, from 1; last 0: to the end
  std::size_t last = 0;
  std::string copiesFrom;  // a field holding each record's number of copies
  std::optional<Counter> counter;
  std::int64_t counterNext = 1;  // the first number this run prints
};

// Renders records of a source onto an output, one page a label: each
// record as many times as its copies field says (0 skips it), the counter
// field filled with a running number. Pages are named after their record
// number when every record prints once, else after the label's place in
// the run (from 1). The output is not committed.
class LABELRENDER_EXPORT RecordRun {
public:
  static constexpr std::size_t kMaxCopies = 100000;

  RecordRun(RecordSource& source, RunPlan plan);

  // Binds `painter` to the source's columns and the counter's field;
  // RenderError naming every field the label prints that no column holds,
  // and the copies field when no column holds it.
  void Bind(LabelPainter& painter);

  // `progress` (may be empty) hears (labels done, labels in all, 0 when not
  // known) after every label; `cancelled` (may be empty), asked before every
  // label, stops the run with RenderError. With `skip`, a label that cannot
  // be drawn (a value its barcode cannot hold) is handed to it with its
  // record's number and left out, before its page is begun; it takes no
  // counter number. RenderError for a range outside
  // the records, a copies value that is not a whole number from 0 to
  // kMaxCopies, or a counter that leaves the 64-bit range.
  using SkipFunction = std::function<void(std::size_t, const RenderError&)>;
  void Run(const LabelPainter& painter, LabelOutput& output,
           const std::function<void(std::size_t, std::size_t)>& progress = {},
           const std::function<bool()>& cancelled = {}, const SkipFunction& skip = {});

  std::size_t Labels() const { return labels_; }
  // The numbers the first and the last page were named after (0: none).
  std::size_t FirstPage() const { return firstPage_; }
  std::size_t LastPage() const { return lastPage_; }
  // The counter's value for the label after the last one printed.
  std::int64_t CounterNext() const { return next_; }

private:
  RecordSource& source_;
  RunPlan plan_;
  int copiesColumn_ = -1;
  int counterColumn_ = -1;  // among the values handed to the painter
  bool counterAppended_ = false;
  std::size_t labels_ = 0;
  std::size_t firstPage_ = 0, lastPage_ = 0;
  std::int64_t next_ = 1;
};

}  // namespace render
