#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace render {
class CsvTable;
class LabelPainter;
class StockBatch;
class RenderError;
}  // namespace render

// The interface of the labelprint module. Qt's print support pulls in Qt
// Widgets, which labelfile itself does not load; labelfile opens the module
// only for "print".
namespace labelprint {

struct PrintJob {
  const render::LabelPainter* painter = nullptr;
  const render::StockBatch* batch = nullptr;  // null: one label a page of its size
  const render::CsvTable* records = nullptr;  // null: one label of captions
  std::size_t first = 1;
  std::size_t last = 0;  // 0: to the end
  std::string printer;   // empty: the default printer
  int dpi = 0;           // 0: the printer's own resolution
  // When set, records that cannot be drawn are handed to it and left out.
  std::function<void(std::size_t, const render::RenderError&)> skip;
  std::string printedOn;  // out: the printer's name
  int printedDpi = 0;     // out: the resolution the job was laid out at
};

// Prints the job; render::RenderError when there is no such printer (or
// none at all) or printing fails.
using PrintFunction = void (*)(PrintJob& job);
inline constexpr const char* PrintFunctionName = "labelprint_Print";

}  // namespace labelprint
