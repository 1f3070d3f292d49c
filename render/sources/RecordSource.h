#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "labelrender_export.h"

namespace render {

// One record as a source hands it out: its number among the records (from
// 1), where it sits in the source for messages ("line 7", "row 12"), and one
// value per column, in the columns' order.
struct Record {
  std::size_t number = 0;
  std::string where;
  std::vector<std::string> values;
};

// The records of a label run, from any kind of source: a CSV file, a
// database table or query, a spreadsheet sheet, JSON Lines. The columns are
// known once the source is open; the records are read one at a time, so that
// memory stays flat however many there are. Values are UTF-8 without NUL
// bytes: a source refuses any other with RenderError naming itself and the
// row.
class LABELRENDER_EXPORT RecordSource {
public:
  virtual ~RecordSource();

  // The source as messages name it: a path, or a URL without its password.
  virtual const std::string& Name() const = 0;
  virtual const std::vector<std::string>& Columns() const = 0;
  // The number of records, for sources that know it before they are read.
  virtual std::optional<std::size_t> Count() const { return std::nullopt; }

  // Hands the records to `each` in order until it returns false or the
  // source ends. RenderError naming the source and the row for a record that
  // cannot be read. A source can be read once.
  using RecordFunction = std::function<bool(const Record&)>;
  virtual void ForEach(const RecordFunction& each) = 0;

  // Position of `name` among the columns, without regard to case; -1 for
  // none.
  int ColumnIndex(std::string_view name) const;

  // Opens `location`: a file whose kind comes from `format` ("csv", "xlsx",
  // "ods", "jsonl", "sqlite") or else from its extension, or a URL:
  // "sqlite:PATH?table=T" (or "?query=Q"), "postgresql://USER@HOST[:PORT]/DB?table=T",
  // "mysql://...", "odbc:DSN?query=Q". A spreadsheet sheet other than the
  // first is named by "?sheet=NAME" after the path. Passwords are never
  // taken from the location (the drivers read them from the environment or
  // their own files). RenderError for anything that cannot be opened.
  static std::unique_ptr<RecordSource> Open(const std::string& location,
                                            const std::string& format = {});

  // The kinds `format` takes.
  static const std::vector<std::string>& Formats();

protected:
  // Raises RenderError unless `value` (of `column`, in the record at
  // `where`) is UTF-8 without NUL bytes.
  void CheckValue(std::string_view value, const std::string& where, std::size_t column) const;
};

}  // namespace render
