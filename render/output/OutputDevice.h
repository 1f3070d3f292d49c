// Internal header: not installed. Part of labelrender's own code and its tests.
#pragma once

#include <QIODevice>
#include <optional>
#include <string>

#include "platform/automation/Error.h"

namespace sys {
class OutputFileSet;
}

namespace render {

// One file of an output set as a device for Qt's writers (PDF, PNG, SVG).
// The writers do not all check what a write returns, so the device keeps the
// first failure, refuses every later write, and Finish raises it: a file
// that could not be written whole is never taken for done.
class OutputDevice final : public QIODevice {
public:
  OutputDevice(sys::OutputFileSet& files, std::size_t file);
  ~OutputDevice() override;

  // Writes what is buffered and completes the file; the first write error
  // (numbered, as the file system layer raises it) when there was one.
  void Finish();

protected:
  qint64 readData(char* data, qint64 maxSize) override;
  qint64 writeData(const char* data, qint64 size) override;

private:
  bool Flush();

  sys::OutputFileSet& files_;
  std::size_t file_;
  std::string buffer_;
  std::optional<automation::Error> error_;
};

}  // namespace render
