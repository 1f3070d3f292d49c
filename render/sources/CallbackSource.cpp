#include "render/sources/CallbackSource.h"

#include <memory>

#include "render/RenderError.h"

namespace render {

CallbackSource::CallbackSource(std::vector<std::string> columns, NextFunction next,
                               std::string name)
    : columns_(std::move(columns)), next_(std::move(next)), name_(std::move(name)) {
  if (columns_.empty()) throw RenderError(RenderError::kInvalidData, name_, "no columns");
  if (!next_)
    throw RenderError(RenderError::kInvalidData, name_, "no function that yields the records");
}

CallbackSource CallbackSource::FromRows(std::vector<std::string> columns,
                                        std::vector<std::vector<std::string>> rows,
                                        std::string name) {
  auto held = std::make_shared<std::vector<std::vector<std::string>>>(std::move(rows));
  const std::size_t count = held->size();
  auto at = std::make_shared<std::size_t>(0);
  CallbackSource source(
      std::move(columns),
      [held, at](std::vector<std::string>& values) {
        if (*at == held->size()) return false;
        values = (*held)[(*at)++];
        return true;
      },
      std::move(name));
  source.count_ = count;
  return source;
}

void CallbackSource::ForEach(const RecordFunction& each) {
  Record record;
  std::size_t number = 0;
  for (;;) {
    record.values.clear();
    if (!next_(record.values)) return;
    record.number = ++number;
    record.where = "record " + std::to_string(number);
    if (record.values.size() != columns_.size())
      throw RenderError(RenderError::kInvalidData, name_,
                        record.where + ": " + std::to_string(record.values.size()) +
                            " values for " + std::to_string(columns_.size()) + " columns");
    for (std::size_t i = 0; i < record.values.size(); ++i)
      CheckValue(record.values[i], record.where, i);
    if (!each(record)) return;
  }
}

}  // namespace render
