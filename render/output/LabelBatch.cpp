#include "render/output/LabelBatch.h"

#include <QPainter>

#include "render/RenderError.h"
#include "render/output/LabelOutput.h"
#include "render/paint/LabelPainter.h"
#include "render/sources/CsvTable.h"

namespace render {

void LabelBatch::Bind(LabelPainter& painter, const CsvTable& records, const std::string& source) {
  const std::vector<std::string> missing = painter.BindColumns(records.Columns());
  if (missing.empty()) return;
  std::string names;
  for (const std::string& name : missing)
    names += (names.empty() ? "" : ", ") + PrintableText(name);
  throw RenderError(
      RenderError::kInvalidData, source,
      (missing.size() == 1 ? "no column " : "no columns ") + names + ", which the label prints");
}

std::size_t LabelBatch::CheckRange(const CsvTable& records, std::size_t first, std::size_t last) {
  const std::size_t count = records.RecordCount();
  if (count == 0)
    throw RenderError(RenderError::kOutsideRange, records.Name(),
                      "the data holds no records, only its header");
  if (last == 0) last = count;
  if (first < 1 || first > last || last > count)
    throw RenderError(RenderError::kOutsideRange, records.Name(),
                      "records " + std::to_string(first) + "-" + std::to_string(last) +
                          " are outside the data, which holds records 1-" + std::to_string(count));
  return last;
}

void LabelBatch::Run(const LabelPainter& painter, const CsvTable* records, std::size_t first,
                     std::size_t last, LabelOutput& output,
                     const std::function<void(std::size_t, std::size_t)>& progress,
                     const SkipFunction& skip) {
  if (!records) {
    output.DrawLabel(painter, nullptr, 0);
    if (progress) progress(1, 1);
    return;
  }
  last = CheckRange(*records, first, last);
  const std::size_t total = last - first + 1;
  records->ForEach(first, last, [&](std::size_t number, const std::vector<std::string>& record) {
    if (skip) {
      try {
        painter.Check(output.DevicePerTwip(), record, number);
      } catch (const RenderError& e) {
        skip(number, e);
        if (progress) progress(number - first + 1, total);
        return;
      }
    }
    output.DrawLabel(painter, &record, number);
    if (progress) progress(number - first + 1, total);
  });
}

}  // namespace render
