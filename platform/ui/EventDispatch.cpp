#include "platform/ui/EventDispatch.h"

#include <QObject>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/automation/Error.h"
#include "platform/ui/ModalSeam.h"

namespace ui {
namespace {

struct Reported {
  long number = 0;  // 0: not an automation error
  std::string description;
};

Reported Classify(std::exception_ptr error) {
  try {
    std::rethrow_exception(std::move(error));
  } catch (const automation::Error& e) {
    return {e.Number(), e.Description()};
  } catch (const std::exception& e) {
    return {0, e.what()};
  } catch (...) {
    return {0, "unknown exception"};
  }
}

std::string SourceName(const QObject* source) {
  if (!source) return "(none)";
  std::string name = source->metaObject()->className();
  const QString objectName = source->objectName();
  if (!objectName.isEmpty()) name += " \"" + objectName.toStdString() + "\"";
  return name;
}

}  // namespace

void ReportHandlerError(const QObject* source, const char* event) noexcept {
  try {
    const Reported r = Classify(std::current_exception());
    const std::string where = SourceName(source);
    if (r.number != 0)
      std::fprintf(stderr, "error %ld in the %s handler of %s: %s\n", r.number, event,
                   where.c_str(), r.description.c_str());
    else
      std::fprintf(stderr, "error in the %s handler of %s: %s\n", event, where.c_str(),
                   r.description.c_str());
    ModalSeam& seam = Modal();
    if (!seam.ShowsHandlerErrors()) return;
    // The classic run-time error box, so that a user sees the number too.
    const std::string text =
        r.number != 0 ? "Run-time error '" + std::to_string(r.number) + "':\n\n" + r.description
                      : r.description;
    seam.MessageBox(text, MessageBoxButtons::vbOKOnly, MessageBoxIcon::vbCritical, "系统提示");
  } catch (...) {
    // Reporting must not become the next error to escape; standard error has it.
  }
}

}  // namespace ui
