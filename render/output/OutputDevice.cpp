#include "render/output/OutputDevice.h"

#include <new>

#include "platform/system/OutputFileSet.h"

namespace render {
namespace {

// Writers hand over a few bytes at a time; the file gets them in blocks.
constexpr std::size_t kBlockBytes = std::size_t{1} << 16;

}  // namespace

OutputDevice::OutputDevice(sys::OutputFileSet& files, std::size_t file)
    : files_(files), file_(file) {
  open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

OutputDevice::~OutputDevice() = default;

qint64 OutputDevice::readData(char*, qint64) {
  return -1;
}

bool OutputDevice::Flush() {
  if (error_) return false;
  try {
    files_.Write(file_, buffer_);
    buffer_.clear();
    return true;
  } catch (const automation::Error& e) {
    error_ = e;
  } catch (const std::bad_alloc&) {
    error_ = automation::Error(automation::err::OutOfMemory, "Out of memory");
  }
  setErrorString(QString::fromStdString(error_->Description()));
  return false;
}

qint64 OutputDevice::writeData(const char* data, qint64 size) {
  if (error_) return -1;
  try {
    buffer_.append(data, static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    error_ = automation::Error(automation::err::OutOfMemory, "Out of memory");
    return -1;
  }
  if (buffer_.size() >= kBlockBytes && !Flush()) return -1;
  return size;
}

void OutputDevice::Finish() {
  if (isOpen()) close();
  if (!buffer_.empty()) Flush();
  if (error_) throw *error_;
  files_.Finish(file_);
}

}  // namespace render
