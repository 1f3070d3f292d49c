#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "labelrender_export.h"

namespace render {

// The file that keeps a counter's next number between runs. It is locked
// while the object lives, so that a second run waits for the first instead
// of printing its numbers again; Save replaces it atomically, so a reader
// (or a crash) sees the old number or the new one, never a part.
class LABELRENDER_EXPORT CounterState {
public:
  // Opens (creating it empty when missing) and locks `path`; RenderError
  // when that fails or the file holds anything but a number.
  explicit CounterState(std::string path);
  ~CounterState();
  CounterState(const CounterState&) = delete;
  CounterState& operator=(const CounterState&) = delete;

  // The number kept, none for a new (empty) file.
  std::optional<std::int64_t> Next() const { return next_; }
  // Keeps `next` for the next run; RenderError when it cannot be written.
  void Save(std::int64_t next);

private:
  std::string path_;
  int fd_ = -1;
  std::optional<std::int64_t> next_;
};

}  // namespace render
