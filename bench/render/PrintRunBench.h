#pragma once

#include <functional>
#include <string>

// Print runs for label printers, measured in bench_render's run: ZPL against
// PNG at a label printer's 203 dpi, a run in chunks against one run, and
// runner processes side by side against one after the other.
namespace printrunbench {

// The fonts and files the measured runs use, in place before any is timed.
void Prepare();

// Prints the "TARGET" lines from the medians `time` gives for a benchmark
// name and its argument (NaN when it was not run).
void PrintTargets(const std::function<double(const std::string&, int)>& time);

}  // namespace printrunbench
