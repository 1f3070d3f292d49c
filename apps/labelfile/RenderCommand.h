#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace lumerak {

// "labelfile render FILE -o OUT [options]" and "labelfile print FILE
// [options]" (`args` starts with the command). They return the exit code and
// report wrong usage themselves; failures are raised to the caller, which
// prints them (render::RenderError, automation::Error).
int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
int RunPrintCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The chunk of a print run that the progress lines of --progress json name.
void SetProgressChunk(const std::string& chunk);

// The lines of --help for the two commands.
std::string RenderCommandUsage();

}  // namespace lumerak
