#pragma once

#include <QSizeF>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "labelrender_export.h"

namespace render {

class LabelOutput;

// A run of labels rendered for one printer and handed to it: an IPP printer
// ("ipp://", "ipps://"), a CUPS queue by name, or a raw port ("socket://").
// The document format is the one the printer lists first of ZPL, PDF and PWG
// raster (or the one asked for); the resolution the printer's own unless
// given. With `wait` it returns only when the printer reports the job
// completed; a socket printer reports nothing, so there the whole send is
// the confirmation.
struct LABELRENDER_EXPORT PrintDelivery {
  struct Request {
    std::string printer;
    std::string format;  // "zpl", "pdf", "pwg"; empty: the printer's choice
    std::optional<int> dpi;
    bool wait = true;
    std::string jobName;
    // When the printer already has a job of this name that completed, or is
    // under way, that job is the one: nothing is sent again. A job of the
    // name that was cut off or lost is canceled and sent anew.
    bool resume = false;
    // ZPL with texts and barcodes as the printer's own commands.
    bool zplNative = false;
    QSizeF pageTwips;
    // Draws the run's labels into the output it is handed.
    std::function<void(LabelOutput&)> render;
  };
  struct Result {
    std::string format;  // the one sent
    int dpi = 0;
    int job = 0;             // the printer's job id; 0 for a socket printer
    bool confirmed = false;  // the printer reported the job completed
    bool found = false;      // resumed: the printer had the job already
    // What native ZPL drew as pictures (LabelOutput::Substituted).
    std::vector<std::string> substituted;
  };

  static Result Deliver(const Request& request);
  // Whether `printer` is an address (ipp://, ipps://, socket://) rather than
  // the name of a CUPS queue; Deliver takes both.
  static bool IsAddress(const std::string& printer);
};

}  // namespace render
