#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "labelrender_export.h"

namespace render {

// The merge records of a label run: the first row names the columns (by the
// elements' field codes), every further row is one record. Quoting follows
// RFC 4180: fields may hold commas, quotes doubled inside quotes and line
// breaks; spaces are part of a field. The text is UTF-8, with or without a
// byte-order mark, or GBK when it is not valid UTF-8.
//
// Records are streamed: making the table reads the whole source once to
// check it, so that a bad row stops a run before anything is drawn, and
// keeps only the header; ForEach reads the records again one at a time.
class LABELRENDER_EXPORT CsvTable {
public:
  // Raise RenderError naming the source for one that is empty, holds
  // neither UTF-8 nor GBK, breaks the quoting rules, has a cell beyond
  // kMaxCellBytes, or has a row whose number of cells differs from the
  // header's (with the row's line number).
  static CsvTable Parse(std::string bytes, const std::string& source);
  // The file's own error when it cannot be read.
  static CsvTable Read(const std::string& path);

  // The most a cell may hold; RenderError with its line and column beyond.
  static constexpr std::size_t kMaxCellBytes = 1024 * 1024;

  // The source as messages name it (the path given).
  const std::string& Name() const;
  const std::vector<std::string>& Columns() const { return columns_; }
  std::size_t RecordCount() const { return count_; }

  // Position of `name` among the columns, compared without regard to case;
  // -1 when no column has that name.
  int ColumnIndex(std::string_view name) const;

  // Hands records `first` to `last` (1-based, inclusive) to `each` with
  // their number, one value per column, in order. RenderError when the
  // file no longer reads as it did.
  using RecordFunction = std::function<void(std::size_t, const std::vector<std::string>&)>;
  void ForEach(std::size_t first, std::size_t last, const RecordFunction& each) const;

private:
public:
  struct Source;  // internal

private:
  static CsvTable Check(std::shared_ptr<Source> source);
  std::shared_ptr<const Source> source_;
  std::vector<std::string> columns_;
  std::size_t count_ = 0;
};

}  // namespace render
