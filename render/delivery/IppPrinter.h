#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "labelrender_export.h"

namespace render {

// A job as the printer reports it. `state` is the IPP job state: 3 pending,
// 4 held, 5 processing, 6 stopped, 7 canceled, 8 aborted, 9 completed.
struct PrinterJob {
  int id = 0;
  std::string name;
  int state = 0;
  std::vector<std::string> reasons;  // job-state-reasons
};

// What the printer says of itself: `state` 3 idle, 4 processing, 5 stopped,
// and its printer-state-reasons ("media-empty", "door-open", ...).
struct PrinterState {
  int state = 0;
  std::vector<std::string> reasons;
  std::string message;
};

// A printer reached through libcups' destination API: an IPP printer by its
// "ipp://" or "ipps://" address, or a CUPS queue by name. Every failure is an
// automation::Error: 68 when the printer cannot be reached, 482 when it
// refuses or loses a job, with the printer's own reasons in the message.
class LABELRENDER_EXPORT IppPrinter {
public:
  explicit IppPrinter(const std::string& printer);
  ~IppPrinter();
  IppPrinter(const IppPrinter&) = delete;
  IppPrinter& operator=(const IppPrinter&) = delete;

  const std::string& Name() const { return name_; }
  // The document formats the printer takes, as MIME types.
  std::vector<std::string> DocumentFormats() const;
  // Its default resolution in dots per inch; 0 when it names none.
  int Resolution() const;
  PrinterState State() const;
  // Error 482 naming the printer's reasons when it is stopped or reports
  // something that keeps labels from coming out (no media, a jam, an open
  // door, ...); a printer application may accept and even complete jobs
  // then, and nothing would be printed.
  void CheckReady() const;

  // Sends the file as one job named `jobName` and returns the job's id.
  int Submit(const std::string& file, const std::string& format, const std::string& jobName);
  PrinterJob Job(int id) const;
  void Cancel(int id) const;
  // Every job the printer still knows, finished ones included.
  std::vector<PrinterJob> Jobs() const;
  // Waits until the job has completed; error 482 when it is aborted,
  // canceled or held, or the printer stops, and when `timeout` passes.
  void Wait(int id, std::chrono::milliseconds timeout) const;

  // Whether `printer` is an address of this kind (else a queue name, or a
  // socket:// address for RawSocket).
  static bool IsIppAddress(const std::string& printer);

private:
  struct Connection;
  std::string name_;
  std::unique_ptr<Connection> connection_;
};

}  // namespace render
