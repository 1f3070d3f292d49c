#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "labelrender_export.h"

namespace render {

// The merge records of a label run: the first row names the columns (by the
// elements' field codes), every further row is one record. Quoting follows
// RFC 4180: fields may hold commas, quotes doubled inside quotes and line
// breaks; spaces are part of a field. The text is UTF-8, with or without a
// byte-order mark, or GBK when it is not valid UTF-8. Everything is read
// before the first label is drawn, so a bad row stops a run before any output.
class LABELRENDER_EXPORT CsvTable {
public:
  // Raises RenderError naming `source` for a file that is empty, holds
  // neither UTF-8 nor GBK, breaks the quoting rules, or has a row whose
  // number of cells differs from the header's (with the row's line number).
  static CsvTable Parse(std::string_view bytes, const std::string& source);
  // Parse of the file's bytes; the file system's error when it cannot be read.
  static CsvTable Read(const std::string& path);

  const std::vector<std::string>& Columns() const { return columns_; }
  std::size_t RecordCount() const { return records_.size(); }
  // Record `index` (0-based), one value per column.
  const std::vector<std::string>& Record(std::size_t index) const { return records_[index]; }
  // The line of the file where record `index` starts (the header is line 1).
  std::size_t LineOf(std::size_t index) const { return lines_[index]; }

  // Position of `name` among the columns, compared without regard to case;
  // -1 when no column has that name.
  int ColumnIndex(std::string_view name) const;

private:
  std::vector<std::string> columns_;
  std::vector<std::vector<std::string>> records_;
  std::vector<std::size_t> lines_;
};

}  // namespace render
