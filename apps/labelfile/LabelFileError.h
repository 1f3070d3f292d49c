// Internal header: not installed.
#pragma once

#include <string>

#include "platform/automation/Error.h"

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
