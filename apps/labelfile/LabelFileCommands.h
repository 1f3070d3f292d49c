#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lumerak {

// Exit codes of the labelfile tool.
enum LabelFileExit : int {
  ExitOk = 0,
  ExitFailure = 1,  // the file or the JSON could not be read, checked or written
  ExitUsage = 2,    // unknown command or wrong arguments
  ExitSkipped = 3,  // render --skip-bad left out records it could not draw
};

// Runs one labelfile command (`args` without the program name) with the given
// standard streams and returns the exit code. Every failure is one line on
// `err`, "labelfile: error N: SOURCE: message", N the runtime's error number,
// control characters escaped.
int RunLabelFile(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err);

// The text of --help.
std::string LabelFileUsage();

}  // namespace lumerak
