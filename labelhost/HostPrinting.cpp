#include "labelhost/HostPrinting.h"

#include "designer/model/mdlCommon.h"
#include "render/RenderError.h"
#include "render/delivery/PrintDelivery.h"
#include "render/output/LabelBatch.h"
#include "render/output/LabelOutput.h"
#include "render/paint/LabelPainter.h"
#include "render/sources/RecordSource.h"

#include <filesystem>

namespace lumerak {

HostPrinting::Result HostPrinting::Print(const Request& request) {
  const auto label = LoadLabelFile(request.layoutFile);
  if (!label) throw render::RenderError(request.layoutFile + ": the file holds no label");
  render::RenderOptions options;
  if (!request.symbology.empty()) {
    const auto symbology = render::SymbologyFromName(request.symbology);
    if (!symbology) throw render::RenderError("unknown symbology '" + request.symbology + "'");
    options.symbology = *symbology;
  }
  if (request.output.empty() && request.printer.empty())
    throw render::RenderError("name an output file or a printer");
  render::LabelPainter painter(*label, options);
  std::unique_ptr<render::RecordRun> run;
  if (request.records) {
    run = std::make_unique<render::RecordRun>(*request.records, request.plan);
    run->Bind(painter);
  }
  Result result;
  const auto draw = [&](render::LabelOutput& output) {
    const auto progress = [&](std::size_t done, std::size_t total) {
      result.labels = done;
      if (request.progress) request.progress(done, total);
    };
    if (run)
      run->Run(painter, output, progress, request.cancelled);
    else
      render::LabelBatch::Run(painter, nullptr, 1, 0, output, progress);
  };

  if (!request.output.empty()) {
    std::string extension = std::filesystem::path(request.output).extension().string();
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const int dpi = request.dpi > 0       ? request.dpi
                    : extension == ".pdf" ? 1200
                    : extension == ".zpl" ? 203
                                          : 300;
    auto output =
        render::LabelOutput::Open(request.output, painter.PageSizeTwips(), dpi, run != nullptr);
    draw(*output);
    output->Commit();
    result.where = request.output;
    return result;
  }
  render::PrintDelivery::Request delivery;
  delivery.printer = request.printer;
  if (request.dpi > 0) delivery.dpi = request.dpi;
  delivery.jobName = "labels " + std::filesystem::path(request.layoutFile).filename().string();
  delivery.pageTwips = painter.PageSizeTwips();
  delivery.render = draw;
  const auto sent = render::PrintDelivery::Deliver(delivery);
  result.where = request.printer + (sent.job ? ", job " + std::to_string(sent.job) : "");
  return result;
}

}  // namespace lumerak
