#include "render/output/CounterState.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/automation/Error.h"
#include "platform/system/FileAccess.h"
#include "render/RenderError.h"

namespace render {

CounterState::CounterState(std::string path) : path_(std::move(path)) {
  // Save puts a new file in place, so the lock taken on an old one may be
  // on a file that is no longer there: take it again on the one that is.
  for (;;) {
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
      throw RenderError(path_ + ": the counter state cannot be opened: " + std::strerror(errno));
    if (::flock(fd_, LOCK_EX) != 0) {
      const int error = errno;
      ::close(fd_);
      throw RenderError(path_ + ": the counter state cannot be locked: " + std::strerror(error));
    }
    struct stat held {
    }, named{};
    if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 &&
        held.st_ino == named.st_ino && held.st_dev == named.st_dev)
      break;
    ::close(fd_);
  }
  std::string text;
  char buffer[256];
  for (;;) {
    const ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got < 0) {
      const int error = errno;
      ::close(fd_);
      throw RenderError(path_ + ": the counter state cannot be read: " + std::strerror(error));
    }
    if (got == 0) break;
    text.append(buffer, static_cast<std::size_t>(got));
    if (text.size() > 64) break;
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.pop_back();
  if (text.empty()) return;
  std::int64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) {
    ::close(fd_);
    throw RenderError(path_ + ": the counter state holds \"" + text.substr(0, 40) +
                      "\", not the next number");
  }
  next_ = value;
}

CounterState::~CounterState() {
  if (fd_ >= 0) ::close(fd_);  // closing drops the lock
}

void CounterState::Save(std::int64_t next) {
  try {
    sys::FileAccess::WriteFileAtomic(path_, std::to_string(next) + "\n");
  } catch (const automation::Error& e) {
    throw RenderError(path_ + ": the counter state cannot be written: " + e.Description());
  }
  next_ = next;
}

}  // namespace render
