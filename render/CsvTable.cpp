#include "render/CsvTable.h"

#include <csv.h>

#include <QString>
#include <QStringDecoder>

#include "platform/automation/Error.h"
#include "platform/system/CodePage.h"
#include "platform/system/FileAccess.h"
#include "render/RenderError.h"

namespace render {
namespace {

bool IsUtf8(std::string_view bytes) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text =
      decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
  return !decoder.hasError();
}

std::string ToUtf8(std::string_view bytes, const std::string& source) {
  constexpr std::string_view bom = "\xEF\xBB\xBF";
  if (bytes.starts_with(bom)) bytes.remove_prefix(bom.size());
  if (IsUtf8(bytes)) return std::string(bytes);
  try {
    return sys::CodePage::FromGbk(bytes);
  } catch (const automation::Error&) {
    throw RenderError(source + ": the text is neither UTF-8 nor GBK");
  }
}

// Collects the rows libcsv hands over. libcsv is fed one physical line at a
// time, so a row that is pending when a line that is not blank comes starts
// on that line (libcsv itself skips blank lines).
struct Collector {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::size_t> lines;
  std::vector<std::string> row;
  std::size_t currentLine = 0;
  std::size_t rowLine = 0;
  bool atRowStart = true;

  void StartLine(std::string_view line) {
    ++currentLine;
    if (atRowStart && line.find_first_not_of("\r\n") != std::string_view::npos) {
      rowLine = currentLine;
      atRowStart = false;
    }
  }
  static void OnField(void* data, std::size_t length, void* self) {
    static_cast<Collector*>(self)->row.emplace_back(static_cast<const char*>(data), length);
  }
  static void OnRowEnd(int, void* self) {
    auto& c = *static_cast<Collector*>(self);
    c.rows.push_back(std::move(c.row));
    c.lines.push_back(c.rowLine);
    c.row.clear();
    c.atRowStart = true;
  }
};

int NoSpace(unsigned char) {
  return 0;
}

}  // namespace

CsvTable CsvTable::Parse(std::string_view bytes, const std::string& source) {
  const std::string text = ToUtf8(bytes, source);

  csv_parser parser;
  if (csv_init(&parser, CSV_STRICT | CSV_STRICT_FINI) != 0)
    throw RenderError(source + ": out of memory");
  csv_set_space_func(&parser, NoSpace);
  Collector collector;
  std::string_view rest = text;
  bool failed = false;
  while (!rest.empty() && !failed) {
    const std::size_t end = rest.find('\n');
    const std::string_view line =
        rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1);
    collector.StartLine(line);
    rest.remove_prefix(line.size());
    failed = csv_parse(&parser, line.data(), line.size(), Collector::OnField, Collector::OnRowEnd,
                       &collector) != line.size();
  }
  if (!failed) failed = csv_fini(&parser, Collector::OnField, Collector::OnRowEnd, &collector) != 0;
  const int error = csv_error(&parser);
  csv_free(&parser);
  if (failed) {
    const std::string what =
        error == CSV_EPARSE ? "a quote out of place or not closed" : csv_strerror(error);
    throw RenderError(source + ": line " + std::to_string(collector.currentLine) + ": " + what);
  }

  if (collector.rows.empty())
    throw RenderError(source + ": the file is empty; its first row must name the columns");
  CsvTable table;
  table.columns_ = std::move(collector.rows.front());
  const std::size_t width = table.columns_.size();
  for (std::size_t i = 1; i < collector.rows.size(); ++i) {
    auto& row = collector.rows[i];
    if (row.size() != width)
      throw RenderError(source + ": line " + std::to_string(collector.lines[i]) + ": " +
                        std::to_string(row.size()) + (row.size() == 1 ? " cell" : " cells") +
                        " where the header has " + std::to_string(width));
    table.records_.push_back(std::move(row));
    table.lines_.push_back(collector.lines[i]);
  }
  return table;
}

CsvTable CsvTable::Read(const std::string& path) {
  return Parse(sys::FileAccess::ReadWholeFile(path), path);
}

int CsvTable::ColumnIndex(std::string_view name) const {
  const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (QString::fromStdString(columns_[i]).compare(wanted, Qt::CaseInsensitive) == 0)
      return static_cast<int>(i);
  return -1;
}

}  // namespace render
