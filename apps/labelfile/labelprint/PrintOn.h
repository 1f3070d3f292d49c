#pragma once

class QPrinter;

namespace labelprint {

struct PrintJob;

// The job's pages on `printer`, each the label's size without margins.
void PrintOn(QPrinter& printer, const PrintJob& job);

}  // namespace labelprint
