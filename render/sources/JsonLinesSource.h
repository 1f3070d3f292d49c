// Internal header: not installed.
#pragma once

#include "render/sources/RecordSource.h"

namespace render {

// JSON Lines: one JSON object a line, each a record; blank lines are
// skipped. The columns are every key the objects use, in the order they
// first appear; a record without a key leaves that value empty. Strings
// read as they are, numbers as written without exponent, true and false as
// words, null empty, arrays and objects as their JSON text. The file is
// checked whole when it is opened (so its count is known) and read again one
// line at a time.
class JsonLinesSource final : public RecordSource {
public:
  JsonLinesSource(const std::string& path, std::string name);

  const std::string& Name() const override { return name_; }
  const std::vector<std::string>& Columns() const override { return columns_; }
  std::optional<std::size_t> Count() const override { return count_; }
  void ForEach(const RecordFunction& each) override;

private:
  // Hands every non-blank line with its number to `line`.
  void ReadLines(const std::function<bool(std::size_t, const std::string&)>& line) const;

  std::string name_;
  std::string path_;
  std::string bytes_;  // a pipe's text, which cannot be read twice
  bool held_ = false;
  std::vector<std::string> columns_;
  std::size_t count_ = 0;
};

}  // namespace render
