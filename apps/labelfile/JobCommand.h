#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lumerak {

// "labelfile job plan RUN.json --chunks N --out DIR" splits a print run into
// chunk descriptions; "labelfile job run CHUNK.json" renders and delivers one
// of them. A chunk's job carries a name made of the run, the chunk and the
// layout's hash, so a runner started again asks the printer whether the
// chunk came out before it sends it; every state change is a line of the
// run's log. `args` starts with "job"; the exit code is returned, failures
// are raised as automation::Error.
int RunJobCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

std::string JobCommandUsage();

}  // namespace lumerak
