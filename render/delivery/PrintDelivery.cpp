#include "render/delivery/PrintDelivery.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <cups/ipp.h>
#include <QByteArray>
#include <QCryptographicHash>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <thread>
#include <vector>

#include "platform/automation/Error.h"
#include "render/delivery/IppPrinter.h"
#include "render/delivery/RawSocketPrinter.h"
#include "render/output/LabelOutput.h"

namespace render {
namespace {

constexpr long PrinterError = 482;
// How long a printer may take to report a job done before the run says so.
constexpr std::chrono::minutes JobTimeout{10};

struct Format {
  const char* name;
  const char* mime;
  const char* extension;
};
constexpr Format Formats[] = {{"zpl", "application/vnd.zebra-zpl", ".zpl"},
                              {"pdf", "application/pdf", ".pdf"},
                              {"pwg", "image/pwg-raster", ".pwg"}};

const Format& FormatNamed(const std::string& name) {
  for (const Format& f : Formats)
    if (name == f.name) return f;
  throw automation::Error(automation::err::InvalidProcedureCall,
                          "no document format '" + name + "' (zpl, pdf or pwg)");
}

// A private folder for the document, removed with everything in it.
class ScratchFolder {
public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "labelfile-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
      throw automation::Error(automation::err::PathFileAccess,
                              "cannot make a temporary folder for the print document");
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const char* extension) const { return path_ + "/labels" + extension; }

private:
  std::string path_;
};

std::string Render(const PrintDelivery::Request& request, const Format& format, int dpi,
                   const ScratchFolder& folder, PrintDelivery::Result& result) {
  const std::string file = folder.File(format.extension);
  auto output = request.zplNative && std::string(format.name) == "zpl"
                    ? LabelOutput::OpenZplNative(file, request.pageTwips, dpi)
                    : LabelOutput::Open(file, request.pageTwips, dpi, false);
  request.render(*output);
  output->Commit();
  result.substituted = output->Substituted();
  return file;
}

// A job of the request's name on the printer: true when it completed or,
// being under way, completes now; a job cut off on its way in, or held, is
// canceled so that the caller sends it again.
bool Resume(IppPrinter& printer, const PrintDelivery::Request& request,
            PrintDelivery::Result& result) {
  bool done = false;
  for (const PrinterJob& job : printer.Jobs()) {
    if (job.name != request.jobName) continue;
    const bool incoming =
        std::find(job.reasons.begin(), job.reasons.end(), "job-incoming") != job.reasons.end() ||
        std::find(job.reasons.begin(), job.reasons.end(), "job-data-insufficient") !=
            job.reasons.end();
    if (job.state == IPP_JSTATE_COMPLETED) {
      done = true;
    } else if ((job.state == IPP_JSTATE_PENDING || job.state == IPP_JSTATE_PROCESSING) &&
               !incoming) {
      printer.Wait(job.id, JobTimeout);
      done = true;
    } else if (job.state < IPP_JSTATE_CANCELED) {
      printer.Cancel(job.id);
      continue;
    } else {
      continue;
    }
    result.job = job.id;
    result.confirmed = true;
    result.found = true;
    break;
  }
  return done;
}

// Runners on this machine talk to one printer one at a time, from the first
// question to the job's end (rendering aside). Printer applications built on
// PAPPL 1.3 can start one job twice when a job arrives while another client's
// status query or the last job's end looks for work: the labels come out and
// the job is then reported aborted, so a resumed run would print them again.
// A label printer prints one job after the other anyway. The lock is a file in the temporary folder
// named after the printer, held with flock, so a runner that dies lets it go.
class PrinterTurn {
public:
  explicit PrinterTurn(const std::string& printer) {
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray::fromStdString(printer), QCryptographicHash::Sha1)
            .toHex();
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("labelfile-printer-" + hash.toStdString() + ".lock"))
                                 .string();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~PrinterTurn() {
    if (fd_ >= 0) ::close(fd_);
  }
  PrinterTurn(const PrinterTurn&) = delete;
  PrinterTurn& operator=(const PrinterTurn&) = delete;

private:
  int fd_ = -1;
};

// Until the printer has no job under way, and a moment after: PAPPL marks a
// printer idle just before its finished job's thread looks for the next.
void WaitUntilIdle(const IppPrinter& printer) {
  const auto until = std::chrono::steady_clock::now() + JobTimeout;
  while (printer.State().state == IPP_PSTATE_PROCESSING) {
    if (std::chrono::steady_clock::now() >= until)
      throw automation::Error(PrinterError, printer.Name() +
                                                " has been busy with another job for " +
                                                std::to_string(JobTimeout.count()) + " minutes");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

}  // namespace

bool PrintDelivery::IsAddress(const std::string& printer) {
  return IppPrinter::IsIppAddress(printer) || RawSocketPrinter::IsSocketAddress(printer);
}

PrintDelivery::Result PrintDelivery::Deliver(const Request& request) {
  Result result;
  ScratchFolder folder;
  if (RawSocketPrinter::IsSocketAddress(request.printer)) {
    // A raw port speaks the printer's language only.
    if (!request.format.empty() && request.format != "zpl")
      throw automation::Error(automation::err::InvalidProcedureCall,
                              request.printer + ": a socket printer takes ZPL only");
    const RawSocketPrinter printer(request.printer);
    result.format = "zpl";
    result.dpi = request.dpi.value_or(203);
    printer.Send(Render(request, FormatNamed("zpl"), result.dpi, folder, result));
    result.confirmed = true;
    return result;
  }
  std::optional<PrinterTurn> turn(std::in_place, request.printer);
  IppPrinter printer(request.printer);
  const std::vector<std::string> taken = printer.DocumentFormats();
  const auto takes = [&](const Format& f) {
    return std::find(taken.begin(), taken.end(), f.mime) != taken.end();
  };
  const Format* format = nullptr;
  if (!request.format.empty()) {
    format = &FormatNamed(request.format);
    if (!takes(*format))
      throw automation::Error(PrinterError, request.printer + " does not take " + format->mime);
  } else {
    for (const Format& f : Formats)
      if (takes(f)) {
        format = &f;
        break;
      }
    if (!format) {
      std::string list;
      for (const auto& t : taken) list += (list.empty() ? "" : ", ") + t;
      throw automation::Error(
          PrinterError, request.printer + " takes none of ZPL, PDF and PWG raster (it takes " +
                            (list.empty() ? "nothing" : list) + ")");
    }
  }
  result.format = format->name;
  if (request.resume && Resume(printer, request, result)) return result;
  printer.CheckReady();
  const int reported = printer.Resolution();
  result.dpi = request.dpi.value_or(reported > 0 ? reported : result.format == "pdf" ? 1200 : 203);
  // Others may talk to the printer while this run renders.
  turn.reset();
  const std::string file = Render(request, *format, result.dpi, folder, result);
  turn.emplace(request.printer);
  // A job of a runner that died with its turn may still be printing: the
  // printer is let finish it, and settle, before the next job arrives.
  WaitUntilIdle(printer);
  printer.CheckReady();
  result.job = printer.Submit(file, format->mime, request.jobName);
  if (request.wait) {
    printer.Wait(result.job, JobTimeout);
    result.confirmed = true;
    // The printer reports a job completed a moment before it is done with
    // it; the next runner's turn begins once it is idle again.
    WaitUntilIdle(printer);
  }
  return result;
}

}  // namespace render
