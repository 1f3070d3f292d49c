#pragma once

#include <string>

#include "labelrender_export.h"

namespace render {

// A printer that takes its language on a plain TCP port ("socket://host:9100",
// the port 9100 when none is given). It tells nothing of its jobs: a send
// that wrote every byte and closed cleanly is all the confirmation there is.
// automation::Error 68 when the printer cannot be reached, 57 when the
// connection breaks during the send.
class LABELRENDER_EXPORT RawSocketPrinter {
public:
  explicit RawSocketPrinter(const std::string& address);

  static bool IsSocketAddress(const std::string& printer);
  void Send(const std::string& file) const;

private:
  std::string address_;
  std::string host_;
  std::string port_;
};

}  // namespace render
