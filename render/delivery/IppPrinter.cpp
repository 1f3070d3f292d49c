#include "render/delivery/IppPrinter.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/automation/Error.h"

namespace render {
namespace {

constexpr long DeviceUnavailable = 68;
constexpr long PrinterError = 482;
constexpr int ConnectMilliseconds = 5000;

std::string LastError() {
  const char* text = cupsLastErrorString();
  return text ? text : "unknown error";
}

std::vector<std::string> Keywords(ipp_t* response, const char* name) {
  std::vector<std::string> values;
  if (ipp_attribute_t* a = ippFindAttribute(response, name, IPP_TAG_ZERO))
    for (int i = 0; i < ippGetCount(a); ++i)
      if (const char* v = ippGetString(a, i, nullptr)) values.emplace_back(v);
  return values;
}

std::string Joined(const std::vector<std::string>& values) {
  std::string text;
  for (const auto& v : values) text += (text.empty() ? "" : ", ") + v;
  return text.empty() ? "none" : text;
}

}  // namespace

struct IppPrinter::Connection {
  cups_dest_t* dest = nullptr;
  http_t* http = nullptr;
  cups_dinfo_t* info = nullptr;
  char resource[1024] = {};
  std::string uri;

  ~Connection() {
    if (info) cupsFreeDestInfo(info);
    if (http) httpClose(http);
    if (dest) cupsFreeDests(1, dest);
  }

  // One IPP request on the printer's own address; the response, which the
  // caller frees, or error 482 with the printer's status text.
  ipp_t* Request(ipp_t* request) const {
    ipp_t* response = cupsDoRequest(http, request, resource);
    if (!response || ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
      if (response) ippDelete(response);
      throw automation::Error(PrinterError, uri + ": " + LastError());
    }
    return response;
  }
  ipp_t* NewRequest(ipp_op_t op) const {
    ipp_t* request = ippNewRequest(op);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    return request;
  }
};

bool IppPrinter::IsIppAddress(const std::string& printer) {
  return printer.starts_with("ipp://") || printer.starts_with("ipps://");
}

IppPrinter::IppPrinter(const std::string& printer)
    : name_(printer), connection_(std::make_unique<Connection>()) {
  Connection& c = *connection_;
  c.uri = printer;
  if (IsIppAddress(printer)) {
    c.dest = cupsGetDestWithURI(nullptr, printer.c_str());
  } else {
    // A queue is reached at the address its scheduler gives it; connecting
    // through the queue itself would aim at its device.
    cups_dest_t* queue = cupsGetNamedDest(CUPS_HTTP_DEFAULT, printer.c_str(), nullptr);
    if (!queue)
      throw automation::Error(DeviceUnavailable,
                              "no printer named " + printer + " (" + LastError() + ")");
    const char* uri = cupsGetOption("printer-uri-supported", queue->num_options, queue->options);
    const std::string address = uri ? uri : "";
    cupsFreeDests(1, queue);
    if (address.empty())
      throw automation::Error(DeviceUnavailable, printer + ": its scheduler gives no address");
    c.dest = cupsGetDestWithURI(printer.c_str(), address.c_str());
    c.uri = address;
  }
  if (!c.dest)
    throw automation::Error(DeviceUnavailable,
                            "no printer named " + printer + " (" + LastError() + ")");
  int cancel = 0;
  c.http = cupsConnectDest(c.dest, CUPS_DEST_FLAGS_DEVICE, ConnectMilliseconds, &cancel, c.resource,
                           sizeof c.resource, nullptr, nullptr);
  if (!c.http)
    throw automation::Error(DeviceUnavailable,
                            printer + ": cannot reach the printer (" + LastError() + ")");
  c.info = cupsCopyDestInfo(c.http, c.dest);
  if (!c.info)
    throw automation::Error(DeviceUnavailable,
                            printer + ": the printer does not answer (" + LastError() + ")");
}

IppPrinter::~IppPrinter() = default;

std::vector<std::string> IppPrinter::DocumentFormats() const {
  std::vector<std::string> formats;
  Connection& c = *connection_;
  if (ipp_attribute_t* a = cupsFindDestSupported(c.http, c.dest, c.info, "document-format"))
    for (int i = 0; i < ippGetCount(a); ++i)
      if (const char* v = ippGetString(a, i, nullptr)) formats.emplace_back(v);
  return formats;
}

int IppPrinter::Resolution() const {
  Connection& c = *connection_;
  ipp_t* request = c.NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-resolution-default");
  ipp_t* response = c.Request(request);
  int dpi = 0;
  if (ipp_attribute_t* a =
          ippFindAttribute(response, "printer-resolution-default", IPP_TAG_RESOLUTION)) {
    ipp_res_t units;
    int y = 0;
    const int x = ippGetResolution(a, 0, &y, &units);
    dpi = units == IPP_RES_PER_CM ? static_cast<int>(x * 2.54 + 0.5) : x;
  }
  ippDelete(response);
  return dpi;
}

PrinterState IppPrinter::State() const {
  Connection& c = *connection_;
  ipp_t* request = c.NewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  static const char* const wanted[] = {"printer-state", "printer-state-reasons",
                                       "printer-state-message"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 3, nullptr,
                wanted);
  ipp_t* response = c.Request(request);
  PrinterState state;
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state", IPP_TAG_ENUM))
    state.state = ippGetInteger(a, 0);
  state.reasons = Keywords(response, "printer-state-reasons");
  if (ipp_attribute_t* a = ippFindAttribute(response, "printer-state-message", IPP_TAG_TEXT))
    if (const char* m = ippGetString(a, 0, nullptr)) state.message = m;
  ippDelete(response);
  return state;
}

void IppPrinter::CheckReady() const {
  static const char* const blocking[] = {
      "media-empty",         "media-needed", "media-jam", "door-open", "cover-open",
      "marker-supply-empty", "offline",      "paused",    "shutdown",  "input-tray-missing"};
  const PrinterState state = State();
  std::vector<std::string> found;
  for (const std::string& reason : state.reasons) {
    std::string bare = reason;
    for (const char* suffix : {"-error", "-warning", "-report"})
      if (bare.ends_with(suffix)) bare.erase(bare.size() - std::strlen(suffix));
    const bool blocks =
        reason.ends_with("-error") ||
        std::find(std::begin(blocking), std::end(blocking), bare) != std::end(blocking);
    if (blocks && !reason.ends_with("-report") && !reason.ends_with("-warning"))
      found.push_back(reason);
  }
  if (state.state == IPP_PSTATE_STOPPED || !found.empty())
    throw automation::Error(PrinterError,
                            name_ + " cannot print now (" +
                                (state.state == IPP_PSTATE_STOPPED ? "stopped; " : "") +
                                Joined(found.empty() ? state.reasons : found) + ")");
}

int IppPrinter::Submit(const std::string& file, const std::string& format,
                       const std::string& jobName) {
  Connection& c = *connection_;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw automation::Error(automation::err::PathFileAccess, file + ": cannot read");
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // One Print-Job request with the document, rather than Create-Job and
  // Send-Document: a printer application then never holds a job without its
  // document, a window in which LPrint has been seen to start a job twice
  // and report it aborted after printing it.
  ipp_t* request = c.NewRequest(IPP_OP_PRINT_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, jobName.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               format.c_str());
  if (cupsSendRequest(c.http, request, c.resource, CUPS_LENGTH_VARIABLE) != HTTP_STATUS_CONTINUE) {
    ippDelete(request);
    throw automation::Error(PrinterError,
                            name_ + ": the printer refuses the job (" + LastError() + ")");
  }
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      ippDelete(request);
      throw automation::Error(automation::err::PathFileAccess, file + ": cannot read");
    }
    if (n == 0) break;
    if (cupsWriteRequestData(c.http, buffer, static_cast<size_t>(n)) != HTTP_STATUS_CONTINUE) {
      ippDelete(request);
      throw automation::Error(
          PrinterError, name_ + ": the printer stopped taking the document (" + LastError() + ")");
    }
  }
  ipp_t* response = cupsGetResponse(c.http, c.resource);
  ippDelete(request);
  if (!response || ippGetStatusCode(response) > IPP_STATUS_OK_EVENTS_COMPLETE) {
    if (response) ippDelete(response);
    throw automation::Error(PrinterError,
                            name_ + ": the printer refuses the document (" + LastError() + ")");
  }
  int id = 0;
  if (ipp_attribute_t* a = ippFindAttribute(response, "job-id", IPP_TAG_INTEGER))
    id = ippGetInteger(a, 0);
  ippDelete(response);
  if (id <= 0)
    throw automation::Error(PrinterError, name_ + ": the printer took the job but gave no job id");
  return id;
}

namespace {

PrinterJob JobOf(ipp_t* response, ipp_attribute_t* from) {
  PrinterJob job;
  for (ipp_attribute_t* a = from; a && ippGetName(a); a = ippNextAttribute(response)) {
    const std::string name = ippGetName(a);
    if (name == "job-id")
      job.id = ippGetInteger(a, 0);
    else if (name == "job-state")
      job.state = ippGetInteger(a, 0);
    else if (name == "job-name") {
      if (const char* v = ippGetString(a, 0, nullptr)) job.name = v;
    } else if (name == "job-state-reasons") {
      for (int i = 0; i < ippGetCount(a); ++i)
        if (const char* v = ippGetString(a, i, nullptr)) job.reasons.emplace_back(v);
    }
  }
  return job;
}

const char* const JobAttributes[] = {"job-id", "job-state", "job-name", "job-state-reasons"};

}  // namespace

PrinterJob IppPrinter::Job(int id) const {
  Connection& c = *connection_;
  ipp_t* request = c.NewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", id);
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr,
                JobAttributes);
  ipp_t* response = c.Request(request);
  ipp_attribute_t* first = ippFirstAttribute(response);
  while (first && ippGetGroupTag(first) != IPP_TAG_JOB) first = ippNextAttribute(response);
  PrinterJob job = JobOf(response, first);
  job.id = id;
  ippDelete(response);
  return job;
}

void IppPrinter::Cancel(int id) const {
  Connection& c = *connection_;
  if (cupsCancelDestJob(c.http, c.dest, id) > IPP_STATUS_OK_EVENTS_COMPLETE)
    throw automation::Error(PrinterError, name_ + ": cannot cancel job " + std::to_string(id) +
                                              " (" + LastError() + ")");
}

std::vector<PrinterJob> IppPrinter::Jobs() const {
  Connection& c = *connection_;
  ipp_t* request = c.NewRequest(IPP_OP_GET_JOBS);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "all");
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 4, nullptr,
                JobAttributes);
  ipp_t* response = c.Request(request);
  std::vector<PrinterJob> jobs;
  for (ipp_attribute_t* a = ippFirstAttribute(response); a; a = ippNextAttribute(response)) {
    if (ippGetGroupTag(a) != IPP_TAG_JOB || !ippGetName(a)) continue;
    jobs.push_back(JobOf(response, a));
    // JobOf stopped at the separator after this job's attributes.
  }
  ippDelete(response);
  return jobs;
}

void IppPrinter::Wait(int id, std::chrono::milliseconds timeout) const {
  const auto until = std::chrono::steady_clock::now() + timeout;
  auto pause = std::chrono::milliseconds(20);
  for (;;) {
    const PrinterJob job = Job(id);
    if (job.state == IPP_JSTATE_COMPLETED) return;
    const std::string what = name_ + ": job " + std::to_string(id);
    if (job.state == IPP_JSTATE_ABORTED || job.state == IPP_JSTATE_CANCELED ||
        job.state == IPP_JSTATE_HELD) {
      const PrinterState printer = State();
      throw automation::Error(PrinterError,
                              what +
                                  (job.state == IPP_JSTATE_HELD       ? " is held"
                                   : job.state == IPP_JSTATE_CANCELED ? " was canceled"
                                                                      : " was aborted") +
                                  " (job: " + Joined(job.reasons) +
                                  "; printer: " + Joined(printer.reasons) + ")");
    }
    const PrinterState printer = State();
    if (printer.state == IPP_PSTATE_STOPPED)
      throw automation::Error(
          PrinterError, what + " waits on a stopped printer (" + Joined(printer.reasons) + ")");
    if (std::chrono::steady_clock::now() >= until)
      throw automation::Error(PrinterError, what + " has not completed in time (printer: " +
                                                Joined(printer.reasons) + ")");
    std::this_thread::sleep_for(pause);
    pause = std::min(pause * 2, std::chrono::milliseconds(500));
  }
}

}  // namespace render
