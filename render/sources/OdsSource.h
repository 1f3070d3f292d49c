// Internal header: not installed.
#pragma once

#include <memory>

#include "render/sources/RecordSource.h"

namespace render {

class ZipArchive;

// One table of an OpenDocument spreadsheet (.ods): the first, or the one
// named. Its first row names the columns; blank rows are skipped. Cells read
// as the sheet shows them (the text the file keeps for each), dates as ISO
// dates, repeated cells and rows repeated, covered cells empty. A header
// with merged cells is refused. The rows are streamed.
class OdsSource final : public RecordSource {
public:
  OdsSource(const std::string& path, const std::string& sheet, std::string name);
  ~OdsSource() override;

  const std::string& Name() const override { return name_; }
  const std::vector<std::string>& Columns() const override { return columns_; }
  void ForEach(const RecordFunction& each) override;

private:
  // Streams the table's non-blank rows (row number, cells by column) until
  // `row` returns false.
  void ReadRows(const std::function<bool(std::size_t, std::vector<std::string>&)>& row) const;

  std::string name_;
  std::string sheet_;
  std::unique_ptr<ZipArchive> zip_;
  std::vector<std::string> columns_;
  std::size_t headerRow_ = 0;
  mutable bool readingHeader_ = false;
};

}  // namespace render
