// Internal header: not installed.
#pragma once

#include "render/sources/CsvTable.h"
#include "render/sources/RecordSource.h"

namespace render {

// A CSV table as a record source: checked whole when it is made (so its
// count is known), its records read again one at a time.
class CsvSource final : public RecordSource {
public:
  explicit CsvSource(CsvTable table, std::string name)
      : table_(std::move(table)), name_(std::move(name)) {}

  const std::string& Name() const override { return name_; }
  const std::vector<std::string>& Columns() const override { return table_.Columns(); }
  std::optional<std::size_t> Count() const override { return table_.RecordCount(); }
  void ForEach(const RecordFunction& each) override;

private:
  CsvTable table_;
  std::string name_;
};

}  // namespace render
