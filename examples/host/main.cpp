// Prints a host's own stock records on a layout: every item as many labels
// as its quantity, each with a running serial, into a PDF (or onto a
// printer: set `printer` to "ipp://...", a CUPS queue or "socket://...").
#include <QGuiApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "labelhost/HostPrinting.h"
#include "platform/automation/Error.h"
#include "render/RenderError.h"
#include "render/sources/CallbackSource.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: labelhost-example LAYOUT.xml OUT.pdf\n");
    return 2;
  }
  // Rendering needs a Gui application; without a display, the offscreen one.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);

  // The host's records, one at a time: here from a list, as well from its
  // own database or screen.
  const std::vector<std::vector<std::string>> stock = {{"A-10001", "螺丝钉 M3×8", "2"},
                                                       {"A-10002", "垫片, 不锈钢", "1"},
                                                       {"A-10003", "弹簧垫圈", "1"}};
  std::size_t next = 0;
  render::CallbackSource records({"cInvCode", "cInvName", "allowQty"},
                                 [&](std::vector<std::string>& values) {
                                   if (next == stock.size()) return false;
                                   values = stock[next++];
                                   return true;
                                 });

  lumerak::HostPrinting::Request request;
  request.layoutFile = argv[1];
  request.records = &records;
  request.plan.copiesFrom = "allowQty";
  request.output = argv[2];
  request.progress = [](std::size_t done, std::size_t) {
    std::fprintf(stderr, "\rlabel %zu", done);
  };
  try {
    const auto result = lumerak::HostPrinting::Print(request);
    std::fprintf(stderr, "\n");
    std::printf("printed %zu labels to %s\n", result.labels, result.where.c_str());
    return 0;
  } catch (const render::RenderError& e) {
    std::fprintf(stderr, "\nerror: %s\n", e.what());
  } catch (const automation::Error& e) {
    std::fprintf(stderr, "\nerror %ld: %s\n", static_cast<long>(e.Number()),
                 e.Description().c_str());
  }
  return 1;
}
