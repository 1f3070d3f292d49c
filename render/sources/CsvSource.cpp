#include "render/sources/CsvSource.h"

namespace render {

void CsvSource::ForEach(const RecordFunction& each) {
  if (table_.RecordCount() == 0) return;
  // CsvTable reads to the end of the range it is given; stopping early
  // leaves it through an exception of our own.
  struct Stop {};
  Record record;
  try {
    table_.ForEach(1, table_.RecordCount(),
                   [&](std::size_t number, const std::vector<std::string>& values) {
                     record.number = number;
                     record.where = "record " + std::to_string(number);
                     record.values = values;
                     if (!each(record)) throw Stop{};
                   });
  } catch (const Stop&) {
  }
}

}  // namespace render
