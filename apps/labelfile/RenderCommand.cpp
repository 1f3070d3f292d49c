#include "apps/labelfile/RenderCommand.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QGuiApplication>
#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>

#include "apps/labelfile/LabelFileCommands.h"
#include "apps/labelfile/LabelFileError.h"
#include "apps/labelfile/labelprint/LabelPrint.h"
#include "designer/model/mdlCommon.h"
#include "platform/automation/Error.h"
#include "platform/system/FileAccess.h"
#include "render/RenderError.h"
#include "render/delivery/PrintDelivery.h"
#include "render/output/CounterState.h"
#include "render/output/LabelBatch.h"
#include "render/output/LabelOutput.h"
#include "render/output/RecordRun.h"
#include "render/paint/LabelPainter.h"
#include "render/sources/RecordSource.h"
#include "render/stock/PrinterProfile.h"
#include "render/stock/StockBatch.h"
#include "render/stock/StockCatalogue.h"

namespace lumerak {

namespace {

// The chunk a job runner is printing, for the progress lines.
std::string& ProgressChunk() {
  static std::string chunk;
  return chunk;
}

}  // namespace

void SetProgressChunk(const std::string& chunk) {
  ProgressChunk() = chunk;
}

namespace {

// A progress bar needs someone to watch it: only for long runs, and only on
// a terminal.
constexpr std::size_t ProgressFrom = 300;

struct Options {
  std::string file;
  std::string out;
  std::string data;
  std::string dataFormat;
  std::string copiesFrom;
  std::optional<render::Counter> counter;
  std::string counterState;
  std::string printer;
  render::Symbology symbology = render::Symbology::Code128;
  std::optional<int> dpi;
  std::size_t first = 1;
  std::size_t last = 0;
  bool hasRange = false;
  std::string stock;
  std::string profile;
  long long startAt = 1;
  long long copies = 1;
  bool outline = false;
  bool skipBad = false;
  std::string format;   // print: the document format asked for
  bool wait = true;     // print: until the printer reports the job done
  std::string jobName;  // print: the job's name instead of the one made up
  bool resume = false;  // print: a job of that name on the printer is the one
  bool jsonProgress = false;
  bool mono = false;
  bool zplNative = false;  // texts and barcodes as the printer's own ZPL commands
};

// A whole number that may be negative, so that "--copies -1" is told as a
// wrong count rather than as a missing one.
std::optional<long long> SignedNumber(std::string_view text) {
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The elements a ZPL output drew as pictures, in one line; with --progress
// json, a JSON object with them under "substituted".
void TellSubstituted(const std::vector<std::string>& elements, std::ostream& err, bool json) {
  if (elements.empty()) return;
  if (json) {
    err << nlohmann::json{{"substituted", elements}}.dump() << "\n";
    return;
  }
  std::string list;
  for (const std::string& e : elements) list += (list.empty() ? "" : ", ") + e;
  err << "labelfile: as ZPL graphics, not printer commands: " << list << "\n";
}

std::optional<std::size_t> Number(std::string_view text) {
  std::size_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The output's extension in lower case, as LabelOutput tells the formats.
std::string Extension(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// "FIRST-LAST", "FIRST-" (to the end) or "N" (that record alone).
void ParseRange(const std::string& text, Options& options) {
  const auto dash = text.find('-');
  const auto first = Number(text.substr(0, dash));
  std::optional<std::size_t> last = first;
  if (dash != std::string::npos)
    last = dash + 1 == text.size() ? std::optional<std::size_t>(0) : Number(text.substr(dash + 1));
  if (!first || !last || *first < 1 || (*last != 0 && *last < *first))
    throw UsageError{"--records takes FIRST-LAST, counted from 1 (for example 1-100), not '" +
                     text + "'"};
  options.first = *first;
  options.last = *last;
  options.hasRange = true;
}

Options Parse(const std::vector<std::string>& args, bool print) {
  Options options;
  std::vector<std::string> positional;
  for (std::size_t i = 1; i < args.size(); ++i) {
    std::string arg = args[i];
    std::optional<std::string> inlineValue;
    if (arg.starts_with("--") && arg.find('=') != std::string::npos) {
      inlineValue = arg.substr(arg.find('=') + 1);
      arg.erase(arg.find('='));
    }
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= args.size()) throw UsageError{arg + " needs a value"};
      return args[++i];
    };
    if (!print && (arg == "-o" || arg == "--output")) {
      options.out = value();
    } else if (arg == "--data") {
      options.data = value();
    } else if (arg == "--data-format") {
      options.dataFormat = value();
      const auto& known = render::RecordSource::Formats();
      if (std::find(known.begin(), known.end(), options.dataFormat) == known.end()) {
        std::string names;
        for (const std::string& n : known) names += (names.empty() ? "" : ", ") + n;
        throw UsageError{"unknown data format '" + options.dataFormat + "' (known: " + names + ")"};
      }
    } else if (arg == "--copies-from") {
      options.copiesFrom = value();
      if (options.copiesFrom.empty()) throw UsageError{"--copies-from needs a field name"};
    } else if (arg == "--counter") {
      const std::string text = value();
      options.counter = render::Counter::Parse(text);
      if (!options.counter)
        throw UsageError{
            "--counter takes FIELD=START[:STEP[:WIDTH]] (for example SN=1:1:6), not '" + text +
            "'"};
    } else if (arg == "--counter-state") {
      options.counterState = value();
      if (options.counterState.empty()) throw UsageError{"--counter-state needs a file"};
    } else if (arg == "--symbology") {
      const std::string name = value();
      const auto symbology = render::SymbologyFromName(name);
      if (!symbology) {
        std::string known;
        for (const auto& [n, s] : render::SymbologyNames())
          known += (known.empty() ? "" : ", ") + n;
        throw UsageError{"unknown symbology '" + name + "' (known: " + known + ")"};
      }
      options.symbology = *symbology;
    } else if (arg == "--stock") {
      options.stock = value();
    } else if (arg == "--profile") {
      options.profile = value();
    } else if (arg == "--start-at" || arg == "--copies") {
      const std::string text = value();
      const auto number = SignedNumber(text);
      if (!number) throw UsageError{arg + " takes a whole number, not '" + text + "'"};
      (arg == "--copies" ? options.copies : options.startAt) = *number;
    } else if (arg == "--outline") {
      if (inlineValue) throw UsageError{"--outline takes no value"};
      options.outline = true;
    } else if (print && arg == "--format") {
      options.format = value();
      if (options.format != "zpl" && options.format != "pdf" && options.format != "pwg")
        throw UsageError{"--format takes zpl, pdf or pwg, not '" + options.format + "'"};
    } else if (print && arg == "--no-wait") {
      options.wait = false;
    } else if (print && arg == "--job-name") {
      options.jobName = value();
      if (options.jobName.empty() || options.jobName.size() > 255)
        throw UsageError{"--job-name takes a name of 1 to 255 bytes"};
    } else if (arg == "--progress") {
      const std::string kind = value();
      if (kind != "json" && kind != "bar")
        throw UsageError{"--progress takes json or bar, not '" + kind + "'"};
      options.jsonProgress = kind == "json";
    } else if (print && arg == "--resume") {
      options.resume = true;
    } else if (arg == "--dpi") {
      const std::string text = value();
      const auto dpi = Number(text);
      if (!dpi || *dpi < 1 || *dpi > 4800)
        throw UsageError{"--dpi takes a number from 1 to 4800, not '" + text + "'"};
      options.dpi = static_cast<int>(*dpi);
    } else if (!print && arg == "--mono") {
      if (inlineValue) throw UsageError{"--mono takes no value"};
      options.mono = true;
    } else if (arg == "--zpl-native") {
      options.zplNative = true;
    } else if (arg == "--records") {
      ParseRange(value(), options);
    } else if (arg == "--skip-bad" && !inlineValue) {
      options.skipBad = true;
    } else if (print && arg == "--printer") {
      options.printer = value();
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw UsageError{"unknown option " + arg + " for '" + args[0] + "'"};
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 1) throw UsageError{"'" + args[0] + "' takes one layout file"};
  options.file = positional[0];
  if (!print && options.out.empty())
    throw UsageError{"'render' needs -o OUT (a .pdf, .png, .svg or .zpl file)"};
  if (options.hasRange && options.data.empty()) throw UsageError{"--records needs --data"};
  if (options.skipBad && options.data.empty()) throw UsageError{"--skip-bad needs --data"};
  if (!options.dataFormat.empty() && options.data.empty())
    throw UsageError{"--data-format needs --data"};
  if (!options.copiesFrom.empty() && options.data.empty())
    throw UsageError{"--copies-from needs --data"};
  if (options.counter && options.data.empty()) throw UsageError{"--counter needs --data"};
  if (!options.counterState.empty() && !options.counter)
    throw UsageError{"--counter-state needs --counter"};
  if (options.mono && Extension(options.out) != ".png")
    throw UsageError{"--mono is for PNG output (-o OUT.png)"};
  if (options.zplNative && !print && Extension(options.out) != ".zpl")
    throw UsageError{"--zpl-native needs -o OUT.zpl"};
  if (options.zplNative && print &&
      (options.printer.empty() || (!options.format.empty() && options.format != "zpl")))
    throw UsageError{"--zpl-native needs --printer and ZPL"};
  if (print && options.printer.empty() &&
      (!options.format.empty() || !options.wait || options.dpi || !options.jobName.empty() ||
       options.resume))
    throw UsageError{"--format, --dpi, --no-wait, --job-name and --resume need --printer"};
  return options;
}

// Qt's note that it made up a runtime folder says nothing about the labels.
QtMessageHandler previousHandler = nullptr;

void QuietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type == QtWarningMsg && message.startsWith(QLatin1String("QStandardPaths:"))) return;
  if (previousHandler)
    previousHandler(type, context, message);
  else
    std::cerr << qFormatLogMessage(type, context, message).toStdString() << "\n";
}

// Text drawing needs a Gui application; a command-line run needs no display.
void EnsureGuiApplication() {
  if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
  if (QCoreApplication::instance())
    throw render::RenderError(render::RenderError::kInvalidData, "labelfile",
                              "rendering needs a Qt Gui application");
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  previousHandler = qInstallMessageHandler(QuietMessages);
  static int argc = 1;
  static char name[] = "labelfile";
  static char* argv[] = {name, nullptr};
  // Kept for the life of the process.
  static QGuiApplication* application = new QGuiApplication(argc, argv);
  (void)application;
}

struct Loaded {
  std::shared_ptr<tfcanvas::CEntityLabel> label;
  std::unique_ptr<render::RecordSource> records;
  std::unique_ptr<render::CounterState> state;
  std::unique_ptr<render::RecordRun> run;
};

Loaded Load(const Options& options) {
  Loaded loaded;
  loaded.label = WithSource(options.file, [&] { return LoadLabelFile(options.file); });
  if (!loaded.label)
    throw LabelFileError{
        automation::err::ObjectRequired, options.file,
        "no label: the file holds no \"CEntityLabel\" as the first entry of its PropertyBag"};
  if (options.data.empty()) return loaded;
  loaded.records = WithSource(
      options.data, [&] { return render::RecordSource::Open(options.data, options.dataFormat); });
  render::RunPlan plan;
  plan.first = options.first;
  plan.last = options.last;
  plan.copiesFrom = options.copiesFrom;
  plan.counter = options.counter;
  if (options.counter) {
    plan.counterNext = options.counter->start;
    // The state file's number, when it keeps one, goes on from the last run.
    if (!options.counterState.empty()) {
      loaded.state = WithSource(options.counterState, [&] {
        return std::make_unique<render::CounterState>(options.counterState);
      });
      if (loaded.state->Next()) plan.counterNext = *loaded.state->Next();
    }
  }
  loaded.run = std::make_unique<render::RecordRun>(*loaded.records, plan);
  return loaded;
}

// The labels a run prints, when that is known before the records are read
// (no copies field, a source that counts its records); 0 otherwise.
std::size_t ExpectedLabels(const Options& options, const Loaded& loaded) {
  if (!loaded.run) return 1;
  const std::optional<std::size_t> count = loaded.records->Count();
  if (!options.copiesFrom.empty() || !count) return 0;
  const std::size_t last = options.last ? std::min(options.last, *count) : *count;
  return last >= options.first ? last - options.first + 1 : 0;
}

// An output that is one of the inputs would replace it: refused before
// anything is written, whatever way the two paths are spelt.
void RefuseOutputOverInput(const Options& options, const Loaded& loaded, bool numbered) {
  std::vector<std::pair<std::string, std::string>> inputs{{options.file, "the layout"}};
  if (!options.data.empty())
    inputs.emplace_back(options.data == "-" ? "/dev/stdin" : options.data, "the data");
  auto check = [&](const std::string& out) {
    for (const auto& [input, what] : inputs)
      if (sys::FileAccess::SameFile(out, input))
        throw LabelFileError{
            automation::err::PathFileAccess, out,
            "is " + what + " file " +
                (options.data == "-" && what == "the data" ? "on standard input" : input) +
                ", which the output would replace"};
  };
  if (!numbered) return check(options.out);
  if (const std::size_t labels = ExpectedLabels(options, loaded)) {
    for (std::size_t number = options.first; number < options.first + labels; ++number)
      check(render::LabelOutput::NumberedName(options.out, number));
    return;
  }
  // The pages are not known yet (copies, a database): no input may have a
  // page's name, OUT-NNNN.EXT, in the output's folder.
  const std::filesystem::path out(options.out);
  const std::string stem = out.stem().string() + "-", extension = out.extension().string();
  std::error_code ec;
  const auto folder =
      std::filesystem::weakly_canonical(out.parent_path().empty() ? "." : out.parent_path(), ec);
  for (const auto& [input, what] : inputs) {
    const std::filesystem::path in(input);
    const std::string name = in.filename().string();
    if (!name.starts_with(stem) || !name.ends_with(extension) ||
        name.size() < stem.size() + extension.size() + 4)
      continue;
    const std::string digits =
        name.substr(stem.size(), name.size() - stem.size() - extension.size());
    if (digits.find_first_not_of("0123456789") != std::string::npos) continue;
    if (std::filesystem::weakly_canonical(in.parent_path().empty() ? "." : in.parent_path(), ec) ==
        folder)
      check((folder / name).string());
  }
}

// Where a run's progress goes: a bar on a terminal for long runs, or, with
// --progress json, one JSON object a line on standard error for a program
// that watches (records done, total, chunk, printer, state, seconds left).
class ProgressBar {
public:
  ProgressBar(std::ostream& err, std::size_t total, bool json = false, std::string printer = {})
      : err_(err),
        json_(json),
        on_(json || (&err == &std::cerr && (total == 0 || total >= ProgressFrom) &&
                     ::isatty(STDERR_FILENO) == 1)),
        printer_(std::move(printer)),
        start_(std::chrono::steady_clock::now()) {}
  ~ProgressBar() {
    if (on_ && shown_ && !json_) err_ << "\n";
  }
  void operator()(std::size_t done, std::size_t total) {
    if (!on_) return;
    if (total == 0) {
      // Not known before the records are read: a count of the labels.
      if (json_) {
        if (done % 100 == 0) State("rendering", done, total);
      } else if (done >= ProgressFrom && done % 100 == 0) {
        err_ << "\r" << done << " labels" << std::flush;
        shown_ = true;
      }
      return;
    }
    const std::size_t percent = done * 100 / total;
    if (shown_ && percent == percent_ && done != total) return;
    percent_ = percent;
    shown_ = true;
    if (json_) {
      State(done == total ? "rendered" : "rendering", done, total);
      return;
    }
    constexpr std::size_t width = 40;
    const std::size_t filled = done * width / total;
    err_ << "\r[" << std::string(filled, '#') << std::string(width - filled, ' ') << "] " << done
         << "/" << total << std::flush;
  }
  // A JSON line of `state` ("sending", "completed", ...); nothing for a bar.
  void State(const std::string& state, std::size_t done, std::size_t total) {
    if (!json_) return;
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double left = done ? elapsed / static_cast<double>(done) *
                                   static_cast<double>(total - std::min(done, total))
                             : 0.0;
    nlohmann::json line = {
        {"done", done},   {"total", total},      {"chunk", ProgressChunk()},
        {"state", state}, {"printer", printer_}, {"seconds_left", std::round(left * 10) / 10}};
    err_ << line.dump() << "\n" << std::flush;
  }

private:
  std::ostream& err_;
  bool json_;
  bool on_;
  std::string printer_;
  std::chrono::steady_clock::time_point start_;
  bool shown_ = false;
  std::size_t percent_ = 0;
};

labelprint::PrintFunction LoadPrintModule() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  std::vector<std::filesystem::path> candidates;
  for (const char* relative : {LABELPRINT_BUILD_DIR, LABELPRINT_INSTALL_DIR})
    candidates.push_back(exe.parent_path() / relative / LABELPRINT_MODULE);
  std::string reasons;
  for (const auto& path : candidates) {
    if (!std::filesystem::exists(path, ec)) continue;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      reasons = ::dlerror();
      continue;
    }
    if (void* symbol = ::dlsym(module, labelprint::PrintFunctionName))
      return reinterpret_cast<labelprint::PrintFunction>(symbol);
    reasons = path.string() + " lacks " + labelprint::PrintFunctionName;
  }
  throw render::RenderError(
      render::RenderError::kFileAccess, "labelfile",
      "printing is not available: " +
          (reasons.empty() ? std::string("no ") + LABELPRINT_MODULE + " beside labelfile"
                           : reasons));
}

// Stock, profile and copy counts are the user's values: a failure names
// them as a numbered error.
template <class Make>
auto StockStep(Make&& make) {
  try {
    return make();
  } catch (const render::RenderError& e) {
    throw automation::Error(automation::err::InvalidProcedureCall, e.what());
  }
}

// How the labels go onto pages when not one a page of their own size: on a
// stock, in copies, or with a printer's calibration.
struct StockSetup {
  std::optional<render::PrinterProfile> profile;
  std::unique_ptr<render::StockBatch> batch;  // null: one label a page, as before
};

constexpr double TwipsPerMm = 1440 / 25.4;

std::string Millimetres(QSizeF size) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1f x %.1f mm", size.width(), size.height());
  return text;
}

StockSetup SetUpStock(const Options& options, bool print, const tfcanvas::CEntityLabel& label,
                      const render::LabelPainter& painter, std::ostream& err) {
  StockSetup setup;
  if (!options.profile.empty()) {
    setup.profile = StockStep([&] { return render::PrinterProfile::Load(options.profile); });
    if (!setup.profile)
      throw automation::Error(
          automation::err::InvalidProcedureCall,
          "--profile " + options.profile + ": no printer profile of that name in " +
              render::PrinterProfile::SettingsFile() + " (labelfile profile list shows them)");
  } else if (print && !options.printer.empty()) {
    // A printer's own profile applies without being named.
    setup.profile = StockStep([&] { return render::PrinterProfile::Load(options.printer); });
  }
  const bool calibrated =
      setup.profile && (setup.profile->offsetX != 0 || setup.profile->offsetY != 0 ||
                        setup.profile->scalePerMille != 0);
  if (options.stock.empty() && label.Stock().empty() && options.copies == 1 &&
      options.startAt == 1 && !calibrated && !options.outline)
    return setup;
  if (options.copies < 1 || options.copies > render::SheetImposition::MaxCopies)
    throw automation::Error(automation::err::InvalidProcedureCall,
                            "--copies " + std::to_string(options.copies) + ": must be from 1 to " +
                                std::to_string(render::SheetImposition::MaxCopies));
  const QSizeF design = painter.PageSizeTwips() / TwipsPerMm;
  render::Stock stock = StockStep([&] {
    if (!options.stock.empty()) return render::StockCatalogue::Lookup(options.stock);
    // The stock kept with the layout.
    if (!label.Stock().empty())
      return render::Stock::FromJson(QByteArray::fromStdString(label.Stock()),
                                     options.file + ": key Stock");
    // The label's own page, as without a stock.
    return render::Stock::Roll("the label's page", {design, 0, design.width(), 0}, options.file);
  });
  if (options.startAt < 1 || options.startAt > stock.LabelsPerPage())
    throw automation::Error(
        automation::err::InvalidProcedureCall,
        "--start-at " + std::to_string(options.startAt) + ": " + stock.Name() + " has " +
            (stock.LabelsPerPage() == 1 ? std::string("one label a page")
                                        : "positions 1-" + std::to_string(stock.LabelsPerPage())));
  render::StockBatch::Options batchOptions;
  batchOptions.outline = options.outline;
  if (setup.profile) {
    batchOptions.offsetMm = QPointF(setup.profile->offsetX / 10.0, setup.profile->offsetY / 10.0);
    batchOptions.scale = setup.profile->Scale();
  }
  setup.batch = StockStep([&] {
    return std::make_unique<render::StockBatch>(
        painter,
        render::SheetImposition(std::move(stock), static_cast<int>(options.startAt),
                                static_cast<int>(options.copies)),
        batchOptions);
  });
  if (setup.batch->Clips())
    err << "labelfile: warning: " << options.file << ": the design (" << Millimetres(design)
        << ") is larger than the labels of " << setup.batch->Imposition().StockUsed().Name() << " ("
        << Millimetres(setup.batch->Imposition().StockUsed().LabelSize())
        << "); it is clipped to the label\n";
  return setup;
}

// What both commands begin with: the arguments parsed (a usage error ends
// the command here), the layout and its records loaded, the painter made
// and bound to the records, and the stock set up; `draw` does the rest.
template <class Draw>
int WithPainter(const std::vector<std::string>& args, bool print, std::ostream& err, Draw&& draw) {
  Options options;
  try {
    options = Parse(args, print);
  } catch (const UsageError& usage) {
    // Said here, for callers that run the command on their own streams.
    ReportFailure(err, automation::err::InvalidProcedureCall, "command line",
                  usage.message + " (see labelfile --help)");
    return ExitUsage;
  }
  EnsureGuiApplication();
  Loaded loaded = Load(options);
  render::LabelPainter painter(*loaded.label, {options.symbology, {}});
  try {
    if (loaded.run) loaded.run->Bind(painter);
    StockSetup setup = SetUpStock(options, print, *loaded.label, painter, err);
    return draw(options, loaded, painter, setup);
  } catch (const render::RenderError& e) {
    // What the painter refuses is about a record of the data, or about the
    // layout when there is none.
    throw e.About(loaded.records ? options.data : options.file);
  }
}

// With --skip-bad, collects what each left-out record's line reports.
render::RecordRun::SkipFunction Skipper(const Options& options, std::vector<std::string>& skipped) {
  if (!options.skipBad) return {};
  return [&skipped](std::size_t number, const render::RenderError& e) {
    // The header is row 1 of the data; the message names the record.
    skipped.push_back("row " + std::to_string(number + 1) + ": " + e.Message());
  };
}

// One line per left-out record, after the run; the exit status says whether
// there were any.
LabelFileExit ReportSkipped(std::ostream& err, const Options& options,
                            const std::vector<std::string>& skipped) {
  for (const std::string& line : skipped)
    err << "labelfile: skipped: " << render::PrintableText(options.data) << ": "
        << render::PrintableText(line) << "\n";
  return skipped.empty() ? ExitOk : ExitSkipped;
}

}  // namespace

std::string RenderCommandUsage() {
  return "  render FILE -o OUT [--data SOURCE] [--symbology NAME] [--dpi N] [--records "
         "FIRST-LAST]\n"
         "         [--stock NAME|FILE] [--start-at N] [--copies N] [--outline] [--profile NAME]\n"
         "              [--mono] [--skip-bad]\n"
         "                        draw the labels at their size: OUT.pdf one page per record,\n"
         "                        OUT.png / OUT.svg one file per page (OUT-0001.png, ...; 300 "
         "dpi);\n"
         "                        OUT.zpl every label as a ZPL graphic (203 dpi unless --dpi);\n"
         "                        with --zpl-native texts and barcodes as ZPL commands\n"
         "                        without --data one label with the captions; --data - reads the\n"
         "                        CSV records from standard input;\n"
         "                        a label in black and white only gives 1-bit PNGs in whole\n"
         "                        dots; --mono makes every PNG so (lighter than mid grey: white);\n"
         "                        --symbology code128 (default), code39, code39ext (full ASCII),\n"
         "                        ean13, ean8, upca, itf14, gs1-128, qr, datamatrix,\n"
         "                        gs1-datamatrix, pdf417, aztec: for barcodes without their own;\n"
         "                        --skip-bad draws the records it can, reports the others and\n"
         "                        exits 3;\n"
         "                        --dpi lays the pages out on that dot grid: for a PDF meant for\n"
         "                        a label printer give its resolution (203, 300, ...), so that\n"
         "                        every bar is a whole number of its dots (PDF default 1200)\n"
         "  print FILE [--data SOURCE] [--dpi N] [--profile NAME] [--skip-bad] [the options of "
         "render]\n"
         "                        print the labels on the default printer at its resolution,\n"
         "                        or its profile's, or --dpi\n"
         "    --stock NAME|FILE   print on a sheet or roll of the catalogue (labelfile stock "
         "list)\n"
         "                        or of a stock file; records fill a sheet row by row\n"
         "    --start-at N        the first free position on a partly used sheet (from 1)\n"
         "    --copies N          each record N times, next to each other\n"
         "    --outline           draw each label's outline, for test prints on plain paper\n"
         "    --profile NAME      a printer profile's resolution, offsets and scale "
         "(labelfile profile);\n"
         "                        print --printer NAME applies the profile of that name\n"
         "  print FILE --printer QUEUE | ipp://HOST:PORT/PATH | ipps://... | socket://HOST[:9100]\n"
         "        [--format zpl|pdf|pwg] [--dpi N] [--no-wait] [--job-name NAME] [--resume]\n"
         "        [--data SOURCE] [--records ...] [--progress json] [--zpl-native]\n"
         "                        send the labels to that printer in a format it lists (ZPL\n"
         "                        first, then PDF, then PWG raster) at its resolution, and\n"
         "                        wait until it reports the job completed; --resume sends\n"
         "                        nothing when the printer has a job of that name done\n"
         "  record options of render and print:\n"
         "    --data SOURCE       the records: a .csv, .xlsx, .ods or .jsonl file "
         "(BOOK.xlsx?sheet=S\n"
         "                        for a sheet other than the first), sqlite:FILE?table=T or\n"
         "                        ?query=Q, postgresql://USER@HOST[:PORT]/DB?table=T, "
         "mysql://...,\n"
         "                        odbc:DSN?query=Q (passwords from PGPASSWORD, ~/.pgpass, "
         "MYSQL_PWD,\n"
         "                        ~/.my.cnf or the DSN, never from the command line)\n"
         "    --data-format KIND  csv, xlsx, ods, jsonl or sqlite, whatever the file's extension\n"
         "    --copies-from FIELD each record as many labels as FIELD says (0 to 100000)\n"
         "    --counter FIELD=START[:STEP[:WIDTH]]\n"
         "                        fill FIELD with a running number, zero-padded to WIDTH digits\n"
         "    --counter-state FILE\n"
         "                        keep the counter's next number in FILE between runs\n";
}

int RunRenderCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return WithPainter(
      args, false, err,
      [&](const Options& options, Loaded& loaded, render::LabelPainter& painter,
          StockSetup& setup) {
        const std::string extension = Extension(options.out);
        const bool pdf = extension == ".pdf";
        // A ZPL file holds every label of the run, at a label printer's dots.
        const bool zpl = extension == ".zpl";
        int dpi = pdf ? 1200 : zpl ? 203 : 300;
        if (setup.profile && setup.profile->dpi > 0) dpi = setup.profile->dpi;
        if (options.dpi) dpi = *options.dpi;
        const render::LabelOutput::Ink ink = options.mono ? render::LabelOutput::Ink::Mono
                                             : painter.BlackAndWhite()
                                                 ? render::LabelOutput::Ink::BlackWhite
                                                 : render::LabelOutput::Ink::Colour;
        // Only images and SVG are a file per page; the other formats hold
        // the whole run.
        const bool numbered = (extension == ".png" || extension == ".svg") && loaded.run != nullptr;
        RefuseOutputOverInput(options, loaded, numbered);
        const QSizeF page = setup.batch ? setup.batch->PageSizeTwips() : painter.PageSizeTwips();
        auto output = options.zplNative ? render::LabelOutput::OpenZplNative(options.out, page, dpi)
                                        : render::LabelOutput::Open(options.out, page, dpi,
                                                                    loaded.run != nullptr, ink);
        std::size_t labels = 0, pages = 0;
        std::vector<std::string> skipped;
        const render::RecordRun::SkipFunction skip = Skipper(options, skipped);
        {
          ProgressBar bar(err, ExpectedLabels(options, loaded), options.jsonProgress);
          auto progress = [&](std::size_t done, std::size_t total) {
            labels = done;
            bar(done, total);
          };
          if (setup.batch && loaded.run)
            pages = setup.batch->Run(*loaded.run, *output, progress, skip);
          else if (setup.batch)
            pages = setup.batch->Run(nullptr, 1, 0, *output, progress, skip);
          else if (loaded.run)
            loaded.run->Run(painter, *output, progress, {}, skip);
          else
            render::LabelBatch::Run(painter, nullptr, 1, 0, *output, progress);
          if (loaded.run) labels = loaded.run->Labels();
          if (!setup.batch) pages = labels;
        }
        if (setup.batch) labels *= static_cast<std::size_t>(setup.batch->Imposition().Copies());
        if (labels == 0 && !skipped.empty())
          throw render::RenderError(render::RenderError::kInvalidData, options.data,
                                    "every record was refused, the first as " + skipped.front());
        // The next number is kept before the labels appear: a run that
        // fails from here skips numbers but never prints one twice.
        if (loaded.state) loaded.state->Save(loaded.run->CounterNext());
        output->Commit();
        TellSubstituted(output->Substituted(), err, options.jsonProgress);
        std::string written = options.out;
        if (numbered) {
          // Without a stock the files are named by record, on a stock by page.
          const std::size_t firstName = setup.batch ? 1 : loaded.run->FirstPage();
          const std::size_t lastName = setup.batch ? pages : loaded.run->LastPage();
          written = render::LabelOutput::NumberedName(options.out, firstName);
          if (lastName != firstName)
            written += " ... " + render::LabelOutput::NumberedName(options.out, lastName);
        }
        out << "written: " << written << " (" << labels << (labels == 1 ? " label" : " labels");
        if (setup.batch) out << " on " << pages << (pages == 1 ? " page" : " pages");
        if (!skipped.empty())
          out << ", " << skipped.size() << (skipped.size() == 1 ? " record" : " records")
              << " skipped";
        out << ")\n";
        return ReportSkipped(err, options, skipped);
      });
}

// A name that tells which labels a job holds: the layout's content and the
// records, so a printer's job list says what came out.
std::string JobName(const Options& options) {
  const std::string bytes = sys::FileAccess::ReadWholeFile(options.file);
  const QByteArray hash =
      QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha256)
          .toHex()
          .left(16);
  std::string range = "captions";
  if (!options.data.empty())
    range = std::to_string(options.first) + "-" +
            (options.last ? std::to_string(options.last) : std::string("end"));
  return "labelfile " + hash.toStdString() + " " + range;
}

LabelFileExit DeliverTo(const Options& options, Loaded& loaded, render::LabelPainter& painter,
                        const StockSetup& setup, std::ostream& out, std::ostream& err) {
  std::vector<std::string> skipped;
  render::PrintDelivery::Request request;
  request.printer = options.printer;
  request.format = options.format;
  request.dpi = options.dpi;
  if (!request.dpi && setup.profile && setup.profile->dpi > 0) request.dpi = setup.profile->dpi;
  request.wait = options.wait;
  request.jobName = options.jobName.empty() ? JobName(options) : options.jobName;
  request.resume = options.resume;
  request.zplNative = options.zplNative;
  if (options.zplNative) request.format = "zpl";
  request.pageTwips = setup.batch ? setup.batch->PageSizeTwips() : painter.PageSizeTwips();
  std::size_t pages = 0, total = 0;
  ProgressBar bar(err, ExpectedLabels(options, loaded), options.jsonProgress, options.printer);
  request.render = [&](render::LabelOutput& output) {
    const auto progress = [&](std::size_t done, std::size_t all) {
      pages = done;
      total = all;
      bar(done, all);
    };
    if (setup.batch && loaded.run)
      setup.batch->Run(*loaded.run, output, progress, Skipper(options, skipped));
    else if (setup.batch)
      setup.batch->Run(nullptr, 1, 0, output, progress, Skipper(options, skipped));
    else if (loaded.run)
      loaded.run->Run(painter, output, progress, {}, Skipper(options, skipped));
    else
      render::LabelBatch::Run(painter, nullptr, 1, 0, output, progress);
    if (loaded.run) pages = loaded.run->Labels();
    if (total == 0) total = pages;
    // Kept before the labels go out, as for a file.
    if (loaded.state) loaded.state->Save(loaded.run->CounterNext());
    bar.State("sending", pages, total);
  };
  render::PrintDelivery::Result result;
  try {
    result = render::PrintDelivery::Deliver(request);
  } catch (...) {
    bar.State("failed", pages, total);
    throw;
  }
  TellSubstituted(result.substituted, err, options.jsonProgress);
  bar.State(result.found       ? "already printed"
            : result.confirmed ? "completed"
                               : "queued",
            result.found ? total : pages, total);
  const std::size_t printed =
      pages * static_cast<std::size_t>(setup.batch ? setup.batch->Imposition().Copies() : 1);
  const std::string labels = std::to_string(printed) + (printed == 1 ? " label" : " labels");
  if (result.found)
    out << "already printed on " << options.printer << ": job " << result.job << " \""
        << request.jobName << "\", completed\n";
  else if (result.job == 0)
    out << "sent to " << options.printer << ": " << labels << " as " << result.format << " at "
        << result.dpi << " dpi\n";
  else
    out << (result.confirmed ? "printed on " : "queued on ") << options.printer << ": job "
        << result.job << " \"" << request.jobName << "\", " << labels << " as " << result.format
        << " at " << result.dpi << " dpi" << (result.confirmed ? ", completed" : "") << "\n";
  return ReportSkipped(err, options, skipped);
}

int RunPrintCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  return WithPainter(args, true, err,
                     [&](const Options& options, Loaded& loaded, render::LabelPainter& painter,
                         StockSetup& setup) {
                       // A printer named or addressed goes through libcups,
                       // which tells how its job ends; the default one through
                       // Qt's print support.
                       if (!options.printer.empty())
                         return DeliverTo(options, loaded, painter, setup, out, err);
                       const labelprint::PrintFunction print = LoadPrintModule();
                       labelprint::PrintJob job;
                       job.painter = &painter;
                       job.batch = setup.batch.get();
                       job.run = loaded.run.get();
                       job.printer = options.printer;
                       // Kept before the pages go out, as for a file.
                       if (loaded.state)
                         job.drawn = [&] { loaded.state->Save(loaded.run->CounterNext()); };
                       if (setup.profile) job.dpi = setup.profile->dpi;
                       if (options.dpi) job.dpi = *options.dpi;
                       std::vector<std::string> skipped;
                       job.skip = Skipper(options, skipped);
                       print(job);
                       out << "printed on " << job.printedOn << " at " << job.printedDpi
                           << " dpi\n";
                       return ReportSkipped(err, options, skipped);
                     });
}

}  // namespace lumerak
