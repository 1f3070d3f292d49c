// Internal header: not installed.
#pragma once

#include <ostream>
#include <string>

#include "platform/automation/Error.h"
#include "render/RenderError.h"

namespace lumerak {

// A failure of the tool, as its one line reports it: the runtime's error
// number, the source it is about (a file, "standard input", "command
// line") and the message.
struct LabelFileError {
  long number;
  std::string source;
  std::string message;

  // A runtime error about `source`: its description without the file name
  // that the layers below add ("... (in FILE)", "Path not found: FILE", "byte 5 of FILE").
  static LabelFileError About(const std::string& source, const automation::Error& e) {
    std::string description = e.Description();
    for (const std::string& in : {" (in " + source + ")", ", in " + source})
      if (description.ends_with(in)) description.erase(description.size() - in.size());
    for (const std::string& named : {": " + source, " of " + source})
      for (auto at = description.find(named); at != std::string::npos;
           at = description.find(named, at))
        description.erase(at, named.size());
    return {e.Number(), source, description};
  }
};

// Wrong usage of the tool (exit status 2).
struct UsageError {
  std::string message;
};

// The one line of every failure, "labelfile: error N: SOURCE: message"
// (without SOURCE when the message names its own); what it quotes may come
// from a file, so control characters are escaped.
inline void ReportFailure(std::ostream& err, long number, const std::string& source,
                          const std::string& message) {
  err << "labelfile: error " << number << ": "
      << (source.empty() ? std::string() : render::PrintableText(source) + ": ")
      << render::PrintableText(message) << "\n";
}

// Runs `work`, raising its runtime errors as failures about `source`.
template <class Work>
auto WithSource(const std::string& source, Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const automation::Error& e) {
    throw LabelFileError::About(source, e);
  }
}

}  // namespace lumerak
