#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "labelrender_export.h"

namespace render {

// A render that cannot go on: bad data, a value a symbology cannot encode, an
// output that cannot be written. It carries the runtime's error number (5 bad
// data, 6 a value beyond a limit, 7 memory, 9 a record outside the data, 75
// a file that cannot be read or written) and, where known, the source it is
// about (a file, a printer); what() is "SOURCE: message", ready for a user.
class LABELRENDER_EXPORT RenderError : public std::runtime_error {
public:
  static constexpr long kInvalidData = 5;
  static constexpr long kBeyondLimit = 6;
  static constexpr long kOutOfMemory = 7;
  static constexpr long kOutsideRange = 9;
  static constexpr long kFileAccess = 75;

  explicit RenderError(const std::string& message, long number = kInvalidData)
      : RenderError(number, std::string(), message) {}
  RenderError(long number, const std::string& source, const std::string& message)
      : std::runtime_error(source.empty() ? message : source + ": " + message),
        number_(number),
        source_(source),
        message_(message) {}

  long Number() const { return number_; }
  const std::string& Source() const { return source_; }
  const std::string& Message() const { return message_; }
  // The same error about `source`, when it names none yet.
  RenderError About(const std::string& source) const {
    return source_.empty() ? RenderError(number_, source, message_) : *this;
  }

private:
  long number_;
  std::string source_;
  std::string message_;
};

// `text` with every control character (C0, DEL, C1) written as \xHH, so that
// data quoted in a message cannot drive the terminal that shows it.
LABELRENDER_EXPORT std::string PrintableText(std::string_view text);

}  // namespace render
