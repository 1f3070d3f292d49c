// Internal header: not installed.
#pragma once

#include <memory>

#include "render/sources/RecordSource.h"

namespace render {

class ZipArchive;

// One sheet of an Office Open XML workbook (.xlsx): the first, or the one
// named. Its first row names the columns; blank rows are skipped. Cells read
// as the sheet shows them: shared and inline strings as written, numbers
// without exponent and with the decimals their format asks for, dates as
// ISO dates, empty cells empty. The shared strings are held in memory; the
// rows are streamed. A header with merged cells is refused, since it could
// not say which column a value belongs to.
class XlsxSource final : public RecordSource {
public:
  XlsxSource(const std::string& path, const std::string& sheet, std::string name);
  ~XlsxSource() override;

  const std::string& Name() const override { return name_; }
  const std::vector<std::string>& Columns() const override { return columns_; }
  void ForEach(const RecordFunction& each) override;

  // How a style shows a number: as it is, as a date, with fixed decimals.
  struct Format {
    bool date = false;
    int decimals = -1;
  };

private:
  // Streams the sheet's rows (number, cells by column) until `row` returns
  // false.
  void ReadRows(const std::function<bool(std::size_t, std::vector<std::string>&)>& row) const;

  std::string name_;
  std::unique_ptr<ZipArchive> zip_;
  std::string sheetPart_;
  std::vector<std::string> strings_;
  std::vector<Format> formats_;  // by style index
  bool from1904_ = false;
  std::vector<std::string> columns_;
  std::size_t headerRow_ = 0;
};

}  // namespace render
