// Fuzzes the layout-file path. The input is a file: it is loaded, the label
// read from it is saved, the saved file loaded and saved again, and the two
// saved files must hold the same bytes (a saved file must also load). The
// input also becomes a bag's Contents directly (as UTF-8 text), read in
// sequential and in searching mode. Numbered errors are the expected outcome
// of bad input; anything else (a crash, a sanitizer report, another
// exception, a saved file that does not load or save alike) is a finding.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/xmlbag/CXmlPropertyBag.h"
#include "designer/model/TfcanvasLibrary.h"
#include "platform/automation/Error.h"
#include "platform/system/CodePage.h"
#include "platform/system/FileAccess.h"

namespace {

void Register() {
  tfcanvas::RegisterServer();
}

void ReadLabel(std::string_view text, bool sequenceMode) {
  tallycore::CXmlPropertyBag bag;
  try {
    bag.setContents(text);
    bag.setSequenceMode(sequenceMode);
    const automation::Variant label = bag.ReadProperty("CEntityLabel");
    (void)bag.Contents();
    if (label.IsObject() && label.ToObject()) {
      tallycore::CXmlPropertyBag out;
      out.WriteProperty("CEntityLabel", label);
      (void)out.Contents();
    }
  } catch (const automation::Error&) {
  }
}

// The folder of this run's files, in memory where the system offers that.
// Kept for the whole run (the exit handler that removes it runs after the
// static objects are gone).
const std::string& Folder() {
  static const std::string* const folder = [] {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    const fs::path dir = base / ("fuzz_layoutfile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    auto* kept = new std::string(dir.string());
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(Folder(), ignored);
    });
    return kept;
  }();
  return *folder;
}

void PutFile(const std::string& path, std::string_view bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n <= 0) std::abort();
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  ::close(fd);
}

// The label of a file, saved to `saved`; false when the file holds none or
// the writer refuses what the reader let through.
bool LoadAndSave(const std::string& from, const std::string& saved) {
  tallycore::CXmlPropertyBag bag;
  bag.LoadFromFile(from);
  const automation::Variant label =
      bag.ReadProperty("CEntityLabel", automation::Variant::Nothing());
  if (!label.IsObject() || !label.ToObject()) return false;
  tallycore::CXmlPropertyBag out;
  out.WriteProperty("CEntityLabel", label);
  out.SaveToFile(saved);
  return true;
}

[[noreturn]] void Finding(const char* what) {
  std::fprintf(stderr, "finding: %s\n", what);
  std::abort();
}

void RoundTrip(std::string_view bytes) {
  const std::string input = Folder() + "/input.xml";
  const std::string first = Folder() + "/saved1.xml";
  const std::string second = Folder() + "/saved2.xml";
  PutFile(input, bytes);
  try {
    if (!LoadAndSave(input, first)) return;
  } catch (const automation::Error&) {
    return;
  }
  try {
    if (!LoadAndSave(first, second)) Finding("a saved file holds no label when loaded");
  } catch (const automation::Error& e) {
    std::fprintf(stderr, "error %ld: %s\n", e.Number(), e.Description().c_str());
    Finding("a saved file does not load and save again");
  }
  if (sys::FileAccess::ReadWholeFile(first) != sys::FileAccess::ReadWholeFile(second))
    Finding("a saved file saves again to other bytes");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = (Register(), true);
  (void)registered;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  RoundTrip(bytes);
  ReadLabel(bytes, true);
  ReadLabel(bytes, false);
  return 0;
}
