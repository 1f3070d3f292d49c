#include "apps/labelfile/JobCommand.h"

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "apps/labelfile/LabelFileCommands.h"
#include "apps/labelfile/RenderCommand.h"
#include "platform/automation/Error.h"
#include "platform/system/FileAccess.h"
#include "render/sources/CsvTable.h"

namespace lumerak {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr std::size_t DefaultChunk = 1000;
constexpr std::size_t MaxChunks = 100000;

[[noreturn]] void Invalid(const std::string& message) {
  throw automation::Error(automation::err::InvalidProcedureCall, message);
}

std::string Sha256(const std::string& bytes) {
  return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
      .toHex()
      .toStdString();
}

json ReadJson(const std::string& path) {
  const std::string text = sys::FileAccess::ReadWholeFile(path);
  json value = json::parse(text, nullptr, false);
  if (value.is_discarded() || !value.is_object()) Invalid(path + ": not a JSON object");
  return value;
}

std::string Text(const json& object, const char* key, const std::string& file, bool required,
                 const std::string& fallback = {}) {
  const auto it = object.find(key);
  if (it == object.end()) {
    if (required) Invalid(file + ": no \"" + key + "\"");
    return fallback;
  }
  if (!it->is_string() || it->get<std::string>().empty())
    Invalid(file + ": \"" + key + "\" must be a text that is not empty");
  return it->get<std::string>();
}

std::optional<std::size_t> Count(const json& object, const char* key, const std::string& file) {
  const auto it = object.find(key);
  if (it == object.end()) return std::nullopt;
  if (!it->is_number_unsigned() || it->get<std::size_t>() == 0)
    Invalid(file + ": \"" + key + "\" must be a whole number of at least 1");
  return it->get<std::size_t>();
}

struct Range {
  std::size_t first = 0, last = 0;
  std::string Text() const { return std::to_string(first) + "-" + std::to_string(last); }
};

std::optional<std::size_t> Number(std::string_view text) {
  std::size_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

Range ParseRange(const std::string& text, const std::string& file) {
  const auto dash = text.find('-');
  const auto first = Number(text.substr(0, dash));
  const auto last = dash == std::string::npos ? first : Number(text.substr(dash + 1));
  if (!first || !last || *first < 1 || *last < *first)
    Invalid(file + ": \"records\" must be FIRST-LAST counted from 1, not '" + text + "'");
  return {*first, *last};
}

// A path of the run file, taken from the run file's folder.
std::string Resolve(const std::string& path, const std::string& runFile) {
  if (path.empty() || fs::path(path).is_absolute()) return path;
  return (fs::absolute(runFile).parent_path() / path).lexically_normal().string();
}

// The fields that make a chunk what it is; the chunk's "check" is their hash,
// so a chunk edited by hand or mixed up with another run's is refused.
std::string CheckOf(const json& chunk) {
  json fields = json::object();
  for (const char* key : {"run", "chunk", "chunks", "layout", "layoutHash", "data", "records",
                          "runRecords", "printer", "log", "options"})
    if (chunk.contains(key)) fields[key] = chunk[key];
  return Sha256(fields.dump());
}

// One line of the run's log, appended in one write so that runners sharing
// the log do not mix their lines.
void Log(const std::string& path, const std::string& line) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0)
    throw automation::Error(automation::err::PathFileAccess, path + ": cannot write the log");
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  ::gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
  std::string text = std::string(stamp) + " " + line;
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  text += "\n";
  const ssize_t n = ::write(fd, text.data(), text.size());
  const bool closed = ::close(fd) == 0;
  if (n != static_cast<ssize_t>(text.size()) || !closed)
    throw automation::Error(automation::err::PathFileAccess, path + ": cannot write the log");
}

int Plan(const std::vector<std::string>& args, std::ostream& out) {
  std::string runFile, outDir;
  std::optional<std::size_t> chunks;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "--chunks" && i + 1 < args.size()) {
      chunks = Number(args[++i]);
      if (!chunks || *chunks < 1 || *chunks > MaxChunks)
        Invalid("--chunks takes a number from 1 to " + std::to_string(MaxChunks));
    } else if (args[i] == "--out" && i + 1 < args.size()) {
      outDir = args[++i];
    } else if (runFile.empty() && !args[i].starts_with("--")) {
      runFile = args[i];
    } else {
      Invalid("job plan takes RUN.json [--chunks N] --out DIR, not '" + args[i] + "'");
    }
  }
  if (runFile.empty() || outDir.empty()) Invalid("job plan takes RUN.json [--chunks N] --out DIR");
  const json run = ReadJson(runFile);
  const std::string layout = Resolve(Text(run, "layout", runFile, true), runFile);
  const std::string data = Resolve(Text(run, "data", runFile, false), runFile);
  const std::string name = Text(run, "run", runFile, false, fs::path(runFile).stem().string());
  std::vector<std::string> printers;
  if (const auto it = run.find("printers"); it != run.end()) {
    if (!it->is_array() || it->empty())
      Invalid(runFile + ": \"printers\" must be a list of printers");
    for (const json& p : *it) {
      if (!p.is_string() || p.get<std::string>().empty())
        Invalid(runFile + ": every printer of \"printers\" must be a text");
      printers.push_back(p.get<std::string>());
    }
  } else {
    printers.push_back(Text(run, "printer", runFile, true));
  }
  // What the command line's print takes besides: passed on to each chunk.
  json options = json::object();
  for (const char* key : {"format", "symbology", "stock", "profile"})
    if (run.contains(key)) options[key] = Text(run, key, runFile, false);
  if (run.contains("dpi")) options["dpi"] = std::to_string(*Count(run, "dpi", runFile));
  if (const auto it = run.find("zplNative"); it != run.end()) {
    if (!it->is_boolean()) Invalid(runFile + ": \"zplNative\" must be true or false");
    if (it->get<bool>()) options["zpl-native"] = true;
  }

  Range range{1, 1};
  if (run.contains("records")) {
    if (data.empty()) Invalid(runFile + ": \"records\" needs \"data\"");
    range = ParseRange(Text(run, "records", runFile, true), runFile);
  } else if (!data.empty()) {
    const std::size_t count = render::CsvTable::Read(data).RecordCount();
    if (count == 0) Invalid(data + ": the data holds no records");
    range = {1, count};
  }
  const std::size_t total = range.last - range.first + 1;
  const std::size_t chunkSize = Count(run, "chunk", runFile).value_or(DefaultChunk);
  std::size_t n = chunks.value_or((total + chunkSize - 1) / chunkSize);
  n = std::min(n, total);
  if (n > MaxChunks) Invalid(runFile + ": more than " + std::to_string(MaxChunks) + " chunks");

  const std::string layoutHash = Sha256(sys::FileAccess::ReadWholeFile(layout));
  fs::create_directories(outDir);
  const std::string log = fs::absolute(fs::path(outDir) / "run.log").string();
  json planned = run;
  planned["layoutHash"] = layoutHash;
  sys::FileAccess::WriteFileAtomic((fs::path(outDir) / "run.json").string(),
                                   planned.dump(2) + "\n");
  std::size_t first = range.first;
  for (std::size_t i = 0; i < n; ++i) {
    // Sizes differ by one at most; the larger come first.
    const std::size_t size = total / n + (i < total % n ? 1 : 0);
    json chunk = {{"run", name},
                  {"chunk", i + 1},
                  {"chunks", n},
                  {"layout", layout},
                  {"layoutHash", layoutHash},
                  {"records", data.empty() ? "" : Range{first, first + size - 1}.Text()},
                  {"runRecords", data.empty() ? "" : range.Text()},
                  {"printer", printers[i % printers.size()]},
                  {"log", log},
                  {"options", options}};
    if (!data.empty()) chunk["data"] = data;
    chunk["check"] = CheckOf(chunk);
    char file[32];
    std::snprintf(file, sizeof file, "chunk-%05zu.json", i + 1);
    sys::FileAccess::WriteFileAtomic((fs::path(outDir) / file).string(), chunk.dump(2) + "\n");
    first += size;
  }
  Log(log, "run " + name + ": planned " + std::to_string(n) + " chunks of records " + range.Text() +
               " over " + std::to_string(printers.size()) + " printers");
  out << "planned: " << n << (n == 1 ? " chunk" : " chunks") << " of records " << range.Text()
      << " over " << printers.size() << (printers.size() == 1 ? " printer" : " printers") << " in "
      << outDir << "\n";
  return ExitOk;
}

int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() < 3) Invalid("job run takes CHUNK.json");
  const std::string file = args[2];
  std::vector<std::string> extra(args.begin() + 3, args.end());
  const json chunk = ReadJson(file);
  const std::string log = Text(chunk, "log", file, true);
  const std::string run = Text(chunk, "run", file, true);
  const std::size_t index = Count(chunk, "chunk", file).value_or(0);
  const std::size_t chunks = Count(chunk, "chunks", file).value_or(0);
  const std::string what =
      "run " + run + " chunk " + std::to_string(index) + "/" + std::to_string(chunks);
  const auto refuse = [&](const std::string& why) {
    Log(log, what + ": refused: " + why);
    Invalid(file + ": " + why);
  };
  if (Text(chunk, "check", file, true) != CheckOf(chunk) || index == 0 || index > chunks)
    refuse("the chunk does not match its run (edited, or of another plan)");
  const std::string layout = Text(chunk, "layout", file, true);
  const std::string layoutHash = Text(chunk, "layoutHash", file, true);
  const std::string printer = Text(chunk, "printer", file, true);
  const std::string data = Text(chunk, "data", file, false);
  std::string records;
  if (!data.empty()) {
    records = Text(chunk, "records", file, true);
    const Range mine = ParseRange(records, file);
    const Range all = ParseRange(Text(chunk, "runRecords", file, true), file);
    if (mine.first < all.first || mine.last > all.last)
      refuse("records " + records + " lie outside the run's " + all.Text());
  }
  if (Sha256(sys::FileAccess::ReadWholeFile(layout)) != layoutHash)
    refuse(layout + " has changed since the run was planned");

  std::vector<std::string> print{"print", layout, "--printer", printer, "--resume"};
  if (!data.empty()) print.insert(print.end(), {"--data", data, "--records", records});
  const std::string jobName =
      run + " chunk " + std::to_string(index) + "/" + std::to_string(chunks) + " records " +
      (records.empty() ? std::string("captions") : records) + " layout " + layoutHash.substr(0, 16);
  print.insert(print.end(), {"--job-name", jobName});
  if (const auto it = chunk.find("options"); it != chunk.end() && it->is_object())
    for (const auto& [key, value] : it->items()) {
      if (value.is_boolean()) {  // a flag
        if (value.get<bool>()) print.push_back("--" + key);
        continue;
      }
      if (!value.is_string()) refuse("option \"" + key + "\" is not a text");
      print.push_back("--" + key);
      print.push_back(value.get<std::string>());
    }
  print.insert(print.end(), extra.begin(), extra.end());

  SetProgressChunk(std::to_string(index) + "/" + std::to_string(chunks));
  Log(log, what + " records " + records + " on " + printer + ": sending");
  std::ostringstream printed, failed;
  int exit = ExitFailure;
  try {
    exit = RunPrintCommand(print, printed, failed);
  } catch (const std::exception& e) {
    std::string message = e.what();
    if (const auto* error = dynamic_cast<const automation::Error*>(&e))
      message = "error " + std::to_string(error->Number()) + ": " + error->Description();
    Log(log, what + ": failed: " + message);
    throw;
  }
  out << printed.str();
  err << failed.str();
  std::string said = exit == ExitOk ? printed.str() : failed.str();
  while (!said.empty() && said.back() == '\n') said.pop_back();
  Log(log, what + (exit == ExitOk ? ": completed: " : ": failed: ") + said);
  return exit;
}

}  // namespace

std::string JobCommandUsage() {
  return "  job plan RUN.json [--chunks N] --out DIR\n"
         "                        split a print run (layout, data, records, printers, chunk)\n"
         "                        into chunk descriptions DIR/chunk-NNNNN.json and the log\n"
         "                        DIR/run.log\n"
         "  job run CHUNK.json [--progress json]\n"
         "                        print one chunk; a chunk the printer already completed is\n"
         "                        not sent again\n";
}

int RunJobCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() >= 2 && args[1] == "plan") return Plan(args, out);
  if (args.size() >= 2 && args[1] == "run") return Run(args, out, err);
  Invalid("job takes 'plan' or 'run'");
}

}  // namespace lumerak
