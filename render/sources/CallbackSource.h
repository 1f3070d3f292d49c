#pragma once

#include <functional>

#include "render/sources/RecordSource.h"

namespace render {

// Records a program hands over itself: its column names and a function that
// yields one record at a time (false when there are no more), or a table of
// rows held in memory. Every record must have one value per column.
class LABELRENDER_EXPORT CallbackSource final : public RecordSource {
public:
  using NextFunction = std::function<bool(std::vector<std::string>& values)>;

  CallbackSource(std::vector<std::string> columns, NextFunction next,
                 std::string name = "the host's records");
  // The rows of a table; they are copied.
  static CallbackSource FromRows(std::vector<std::string> columns,
                                 std::vector<std::vector<std::string>> rows,
                                 std::string name = "the host's records");

  const std::string& Name() const override { return name_; }
  const std::vector<std::string>& Columns() const override { return columns_; }
  std::optional<std::size_t> Count() const override { return count_; }
  void ForEach(const RecordFunction& each) override;

private:
  std::vector<std::string> columns_;
  NextFunction next_;
  std::string name_;
  std::optional<std::size_t> count_;
};

}  // namespace render
