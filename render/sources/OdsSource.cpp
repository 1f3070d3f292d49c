#include "render/sources/OdsSource.h"

#include <QXmlStreamReader>

#include "render/RenderError.h"
#include "render/sources/CellText.h"
#include "render/sources/ZipArchive.h"

namespace render {
namespace {

constexpr std::size_t kMaxColumns = 16384;
constexpr std::size_t kMaxRows = std::size_t{1} << 20;
constexpr std::size_t kMaxCellBytes = std::size_t{1} << 20;

std::size_t Repeat(const QXmlStreamAttributes& a, QStringView name) {
  bool ok = false;
  const qulonglong n = a.value(QStringLiteral("table:") + name.toString()).toULongLong(&ok);
  return ok && n > 0 ? static_cast<std::size_t>(n) : 1;
}

}  // namespace

OdsSource::OdsSource(const std::string& path, const std::string& sheet, std::string name)
    : name_(std::move(name)), sheet_(sheet), zip_(std::make_unique<ZipArchive>(path, name_)) {
  if (!zip_->Has("content.xml"))
    throw RenderError(RenderError::kInvalidData, name_,
                      "the file is a zip archive but no OpenDocument spreadsheet");
  readingHeader_ = true;
  ReadRows([&](std::size_t row, std::vector<std::string>& cells) {
    headerRow_ = row;
    while (!cells.empty() && cells.back().empty()) cells.pop_back();
    columns_ = cells;
    return false;
  });
  readingHeader_ = false;
  if (columns_.empty())
    throw RenderError(RenderError::kInvalidData, name_,
                      "the sheet is empty; its first row must name the columns");
}

OdsSource::~OdsSource() = default;

void OdsSource::ReadRows(
    const std::function<bool(std::size_t, std::vector<std::string>&)>& row) const {
  QXmlStreamReader xml;
  xml.setNamespaceProcessing(false);  // the prefixes are fixed by the format
  enum class Where { Before, InTable, After } where = Where::Before;
  std::string tables;
  std::vector<std::string> cells;
  std::size_t rowNumber = 0, rowRepeat = 1, column = 0, cellRepeat = 1;
  bool hasValue = false, inCell = false, stop = false;
  int paragraphDepth = 0, paragraphs = 0;
  std::string type, value, text;
  int tableDepth = 0;

  auto fail = [&](const std::string& why) -> void {
    throw RenderError(RenderError::kInvalidData, name_,
                      "row " + std::to_string(rowNumber) + ": " + why);
  };
  auto finishCell = [&]() {
    std::string shown;
    if (type == "date")
      shown = celltext::IsoDate(value);
    else if (!text.empty() || paragraphs > 0)
      shown = text;
    else if (type == "float" || type == "percentage" || type == "currency")
      shown = value.empty() ? "" : celltext::Number(std::strtod(value.c_str(), nullptr));
    else
      shown = value;
    if (!shown.empty()) {
      const std::size_t width = readingHeader_ ? kMaxColumns : columns_.size();
      if (column + cellRepeat > width)
        fail("a value in column " + std::to_string(std::min(column, width) + 1) +
             ", beyond the header's " + std::to_string(width) + " columns");
      if (cells.size() < column + cellRepeat) cells.resize(column + cellRepeat);
      for (std::size_t i = 0; i < cellRepeat; ++i) cells[column + i] = shown;
      hasValue = true;
    }
    column += std::min(cellRepeat, kMaxColumns);
  };

  zip_->Stream("content.xml", [&](std::string_view chunk) {
    xml.addData(QByteArray(chunk.data(), static_cast<qsizetype>(chunk.size())));
    while (!xml.atEnd()) {
      const QXmlStreamReader::TokenType token = xml.readNext();
      const QStringView qname = xml.qualifiedName();
      if (token == QXmlStreamReader::StartElement) {
        if (qname == u"table:table") {
          if (where == Where::InTable) {
            ++tableDepth;  // a table inside a cell's content
            continue;
          }
          const std::string tableName =
              xml.attributes().value(QStringLiteral("table:name")).toString().toStdString();
          tables += (tables.empty() ? "" : ", ") + tableName;
          if (where == Where::Before && (sheet_.empty() || tableName == sheet_)) {
            where = Where::InTable;
            tableDepth = 1;
          }
          continue;
        }
        if (where != Where::InTable || tableDepth != 1) continue;
        if (qname == u"table:table-row") {
          const QXmlStreamAttributes a = xml.attributes();
          rowRepeat = std::min(Repeat(a, u"number-rows-repeated"), kMaxRows);
          ++rowNumber;
          column = 0;
          hasValue = false;
          for (std::string& c : cells) c.clear();
        } else if (qname == u"table:table-cell" || qname == u"table:covered-table-cell") {
          const QXmlStreamAttributes a = xml.attributes();
          cellRepeat = Repeat(a, u"number-columns-repeated");
          if (readingHeader_ &&
              (Repeat(a, u"number-columns-spanned") > 1 || Repeat(a, u"number-rows-spanned") > 1))
            fail("the header has merged cells; give every column its own name");
          type = a.value(QStringLiteral("office:value-type")).toString().toStdString();
          const QString date = a.value(QStringLiteral("office:date-value")).toString();
          value = (type == "date" ? date : a.value(QStringLiteral("office:value")).toString())
                      .toStdString();
          if (type == "boolean")
            value = a.value(QStringLiteral("office:boolean-value")).toString().toStdString();
          text.clear();
          paragraphs = 0;
          inCell = true;
        } else if (inCell && qname == u"text:p") {
          if (paragraphs++ > 0) text += '\n';
          ++paragraphDepth;
        } else if (paragraphDepth > 0 && qname == u"text:s") {
          bool ok = false;
          const int n = xml.attributes().value(QStringLiteral("text:c")).toInt(&ok);
          text.append(static_cast<std::size_t>(ok && n > 0 ? std::min(n, 1024) : 1), ' ');
        } else if (paragraphDepth > 0 && qname == u"text:tab") {
          text += '\t';
        } else if (paragraphDepth > 0 && qname == u"text:line-break") {
          text += '\n';
        }
      } else if (token == QXmlStreamReader::Characters) {
        if (paragraphDepth > 0 && tableDepth == 1) {
          text += xml.text().toString().toStdString();
          if (text.size() > kMaxCellBytes) fail("a cell holds more than 1 MiB");
        }
      } else if (token == QXmlStreamReader::EndElement) {
        if (qname == u"table:table" && where == Where::InTable) {
          if (--tableDepth == 0) {
            where = Where::After;
            stop = true;
            return false;
          }
          continue;
        }
        if (where != Where::InTable || tableDepth != 1) continue;
        if (qname == u"text:p") {
          --paragraphDepth;
        } else if (qname == u"table:table-cell" || qname == u"table:covered-table-cell") {
          inCell = false;
          finishCell();
        } else if (qname == u"table:table-row") {
          if (!hasValue) {
            rowNumber += rowRepeat - 1;
            continue;
          }
          const std::size_t first = rowNumber;
          for (std::size_t i = 0; i < rowRepeat; ++i) {
            rowNumber = first + i;
            if (!row(rowNumber, cells)) {
              stop = true;
              return false;
            }
          }
        }
      }
    }
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
      throw RenderError(RenderError::kInvalidData, name_,
                        "the spreadsheet's XML is broken at line " +
                            std::to_string(xml.lineNumber()) + ": " +
                            xml.errorString().toStdString());
    return true;
  });
  if (where == Where::Before)
    throw RenderError(name_ + (sheet_.empty()
                                   ? std::string(": the spreadsheet has no sheet")
                                   : ": no sheet named " + sheet_ + " (sheets: " + tables + ")"));
  if (!stop)
    throw RenderError(RenderError::kInvalidData, name_,
                      "the spreadsheet ends in the middle of its sheet");
}

void OdsSource::ForEach(const RecordFunction& each) {
  Record record;
  std::size_t number = 0;
  ReadRows([&](std::size_t row, std::vector<std::string>& cells) {
    if (row <= headerRow_) return true;
    record.number = ++number;
    record.where = "row " + std::to_string(row);
    record.values.assign(columns_.size(), std::string());
    for (std::size_t i = 0; i < cells.size() && i < columns_.size(); ++i) {
      CheckValue(cells[i], record.where, i);
      record.values[i] = cells[i];
    }
    return each(record);
  });
}

}  // namespace render
