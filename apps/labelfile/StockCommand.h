#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lumerak {

// "labelfile stock list [--json]", "labelfile stock show NAME|FILE" and
// "labelfile profile list|show|set|remove ..." (`args` starts with the
// command). They return the exit code and report wrong usage themselves;
// failures are raised to the caller as automation::Error.
int RunStockCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunProfileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The lines of --help for the two commands.
std::string StockCommandUsage();

}  // namespace lumerak
