#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "lumerak_export.h"
#include "render/output/RecordRun.h"

namespace render {
class RecordSource;
}

namespace lumerak {

// Prints or renders a layout file with a host program's own records, on the
// path labelfile takes: the same painter, record run and outputs. The host
// runs a Qt Gui (or Widgets) application; the call runs on its thread.
struct LUMERAK_EXPORT HostPrinting {
  struct Request {
    std::string layoutFile;
    // The records (for example a render::CallbackSource); null: one label
    // with the captions.
    render::RecordSource* records = nullptr;
    // Records first to last, copies from a field, a counter.
    render::RunPlan plan;
    // A .pdf, .png, .svg or .zpl file to write; empty: print on `printer`.
    std::string output;
    // An IPP printer ("ipp://HOST:PORT/PATH", "ipps://..."), a CUPS queue by
    // name, or a raw port ("socket://HOST:9100").
    std::string printer;
    // For barcode elements without a symbology of their own ("code128").
    std::string symbology;
    int dpi = 0;  // 0: the output's or the printer's own
    // Hears (labels done, labels in all, 0 when not known) after each label.
    std::function<void(std::size_t, std::size_t)> progress;
    // Asked before each label; true stops the run with nothing written.
    std::function<bool()> cancelled;
  };
  struct Result {
    std::size_t labels = 0;
    std::string where;  // the file written, or the printer and its job
  };

  // render::RenderError for bad records, a value a barcode cannot hold, an
  // output that cannot be written or a printer that fails; a file is only
  // in place when the whole run succeeded. automation::Error for a layout
  // file that cannot be read.
  static Result Print(const Request& request);
};

}  // namespace lumerak
