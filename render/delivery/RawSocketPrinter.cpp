#include "render/delivery/RawSocketPrinter.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/automation/Error.h"

namespace render {
namespace {

constexpr long DeviceIoError = 57;
constexpr long DeviceUnavailable = 68;
constexpr int TimeoutMilliseconds = 10000;

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

}  // namespace

bool RawSocketPrinter::IsSocketAddress(const std::string& printer) {
  return printer.starts_with("socket://");
}

RawSocketPrinter::RawSocketPrinter(const std::string& address) : address_(address) {
  std::string rest = address.substr(std::strlen("socket://"));
  if (const auto slash = rest.find('/'); slash != std::string::npos) rest.erase(slash);
  const auto colon = rest.rfind(':');
  host_ = colon == std::string::npos ? rest : rest.substr(0, colon);
  port_ = colon == std::string::npos ? "9100" : rest.substr(colon + 1);
  if (host_.starts_with('[') && host_.ends_with(']')) host_ = host_.substr(1, host_.size() - 2);
  if (host_.empty() || port_.empty() || port_.find_first_not_of("0123456789") != std::string::npos)
    throw automation::Error(automation::err::InvalidProcedureCall,
                            address + ": not a socket://HOST[:PORT] address");
}

void RawSocketPrinter::Send(const std::string& file) const {
  Fd in{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
  if (in.fd < 0) throw automation::Error(automation::err::PathFileAccess, file + ": cannot read");
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (const int rc = ::getaddrinfo(host_.c_str(), port_.c_str(), &hints, &found); rc != 0)
    throw automation::Error(DeviceUnavailable, address_ + ": " + ::gai_strerror(rc));
  Fd out;
  std::string why = "no address";
  for (addrinfo* a = found; a && out.fd < 0; a = a->ai_next) {
    Fd s{::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol)};
    if (s.fd < 0) continue;
    if (::connect(s.fd, a->ai_addr, a->ai_addrlen) != 0 && errno != EINPROGRESS) {
      why = std::strerror(errno);
      continue;
    }
    pollfd p{s.fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    if (::poll(&p, 1, TimeoutMilliseconds) != 1 ||
        ::getsockopt(s.fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
      why = error ? std::strerror(error) : "no answer";
      continue;
    }
    std::swap(out.fd, s.fd);
  }
  ::freeaddrinfo(found);
  if (out.fd < 0) throw automation::Error(DeviceUnavailable, address_ + ": " + why);
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(in.fd, buffer, sizeof buffer);
    if (n < 0) throw automation::Error(automation::err::PathFileAccess, file + ": cannot read");
    if (n == 0) break;
    for (ssize_t done = 0; done < n;) {
      pollfd p{out.fd, POLLOUT, 0};
      if (::poll(&p, 1, TimeoutMilliseconds) != 1)
        throw automation::Error(DeviceIoError, address_ + ": the printer stopped taking data");
      const ssize_t w = ::send(out.fd, buffer + done, static_cast<size_t>(n - done), MSG_NOSIGNAL);
      if (w < 0 && errno != EAGAIN && errno != EINTR)
        throw automation::Error(DeviceIoError, address_ + ": " + std::strerror(errno));
      if (w > 0) done += w;
    }
  }
  if (::shutdown(out.fd, SHUT_WR) != 0)
    throw automation::Error(DeviceIoError, address_ + ": " + std::strerror(errno));
  const int fd = out.fd;
  out.fd = -1;
  if (::close(fd) != 0)
    throw automation::Error(DeviceIoError, address_ + ": " + std::strerror(errno));
}

}  // namespace render
