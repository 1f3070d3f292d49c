#include "apps/labelfile/LabelFileCommands.h"

#include <algorithm>
#include <iostream>
#include <iterator>
#include <new>
#include <sstream>

#include <nlohmann/json.hpp>

#include "apps/labelfile/JobCommand.h"
#include "apps/labelfile/LabelJson.h"
#include "apps/labelfile/LabelSummary.h"
#include "apps/labelfile/RenderCommand.h"
#include "labelhost/mdlCommon.h"
#include "platform/automation/Error.h"
#include "platform/system/FileAccess.h"

namespace lumerak {

namespace {

// Failures that are the user's to fix: the error's number and a message
// that names the file.
struct Failure {
  long number;
  std::string message;
};

std::string SourceName(const std::string& source) {
  return source == "-" ? "standard input" : source;
}

struct UsageError {
  std::string message;
};

std::shared_ptr<tfcanvas::CEntityLabel> LoadOrFail(const std::string& path) {
  auto label = LoadLabelFile(path);
  if (!label)
    throw automation::Error(
        automation::err::ObjectRequired,
        "no label: the file holds no \"CEntityLabel\" as the first entry of its PropertyBag");
  return label;
}

// Standard input is held to the limit of a file read whole, so that what it
// holds cannot fill memory nor make a layout that no tool loads again.
std::string ReadJsonText(const std::string& source, std::istream& in) {
  if (source != "-") return sys::FileAccess::ReadWholeFile(source);
  constexpr std::size_t limit = sys::FileAccess::kMaxFileBytes;
  std::string text;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    const auto n = static_cast<std::size_t>(in.gcount());
    if (text.size() + n > limit)
      throw automation::Error(automation::err::PathFileAccess,
                              "Path/File access error: standard input (larger than the " +
                                  std::to_string(limit >> 20) + " MiB a file read whole may have)");
    text.append(block, n);
  }
  return text;
}

nlohmann::json ParseJson(const std::string& text, const std::string& source) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // The parser counts the byte it stopped at from 1, and one past the
    // end when the text ends early.
    const std::size_t byte = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    throw Failure{
        automation::err::InvalidProcedureCall,
        SourceName(source) + ": not valid JSON at byte " + std::to_string(byte) + ": " + e.what()};
  }
}

void Expect(const std::vector<std::string>& args, std::size_t count) {
  if (args.size() != count)
    throw UsageError{"'" + args[0] + "' takes " + std::to_string(count - 1) +
                     (count == 2 ? " argument" : " arguments")};
}

int Show(const std::vector<std::string>& args, std::ostream& out) {
  if (args.size() == 3 && args[1] == "--json") {
    auto label = LoadOrFail(args[2]);
    out << LabelToJson(*label).dump(2) << "\n";
    return ExitOk;
  }
  Expect(args, 2);
  if (args[1].starts_with("--")) throw UsageError{"unknown option " + args[1]};
  auto label = LoadOrFail(args[1]);
  out << args[1] << "\n" << LabelSummary(*label);
  return ExitOk;
}

int Check(const std::vector<std::string>& args, std::ostream& out) {
  Expect(args, 2);
  auto label = LoadOrFail(args[1]);
  out << "ok: " << label->BillElements()->Count() << " elements\n";
  return ExitOk;
}

int Create(const std::vector<std::string>& args, std::istream& in, std::ostream& out) {
  Expect(args, 3);
  if (sys::FileAccess::SameFile(args[2], args[1] == "-" ? "/dev/stdin" : args[1]))
    throw automation::Error(automation::err::PathFileAccess,
                            "Path/File access error: " + args[2] + " (is the JSON file " +
                                SourceName(args[1]) + ", which the layout would replace)");
  const std::string text = ReadJsonText(args[1], in);
  std::shared_ptr<tfcanvas::CEntityLabel> label;
  try {
    label = LabelFromJson(ParseJson(text, args[1]));
  } catch (const LabelJsonError& e) {
    throw Failure{e.Number(), SourceName(args[1]) + ": " + e.what()};
  }
  SaveLabelFile(label, args[2]);
  out << "written: " << args[2] << " (" << label->BillElements()->Count() << " elements)\n";
  return ExitOk;
}

int Resave(const std::vector<std::string>& args, std::ostream& out) {
  Expect(args, 3);
  auto label = LoadOrFail(args[1]);
  SaveLabelFile(label, args[2]);
  out << "written: " << args[2] << " (" << label->BillElements()->Count() << " elements)\n";
  return ExitOk;
}

}  // namespace

std::string LabelFileUsage() {
  return "usage: labelfile COMMAND ...\n"
         "Inspect, check, convert and create layout files.\n"
         "\n"
         "commands:\n"
         "  show FILE             page size, scales and a table of the elements\n"
         "  show --json FILE      the label as JSON (UTF-8) on standard output\n"
         "  create JSONFILE OUT   build a layout file from JSON of that shape ('-' reads standard "
         "input)\n"
         "  check FILE            'ok: N elements' when FILE loads to a label, else the error "
         "(exit 1)\n"
         "  resave IN OUT         load IN and save it again as OUT\n" +
         RenderCommandUsage() + JobCommandUsage() +
         "  --help                this text\n"
         "\n"
         "exit status: 0 success, 1 the file or the JSON failed, 2 wrong usage\n";
}

int RunLabelFile(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                 std::ostream& err) {
  try {
    if (args.empty()) throw UsageError{"no command given"};
    const std::string& command = args[0];
    if (command == "--help" || command == "-h" || command == "help") {
      out << LabelFileUsage();
      return ExitOk;
    }
    if (command == "show") return Show(args, out);
    if (command == "check") return Check(args, out);
    if (command == "create") return Create(args, in, out);
    if (command == "resave") return Resave(args, out);
    if (command == "render") return RunRenderCommand(args, out, err);
    if (command == "print") return RunPrintCommand(args, out, err);
    if (command == "job") return RunJobCommand(args, out, err);
    throw UsageError{"unknown command '" + command + "'"};
  } catch (const UsageError& e) {
    err << "labelfile: " << e.message << " (see labelfile --help)\n";
    return ExitUsage;
  } catch (const Failure& e) {
    err << "labelfile: error " << e.number << ": " << e.message << "\n";
    return ExitFailure;
  } catch (const automation::Error& e) {
    std::string description = e.Description();
    for (char& c : description)
      if (c == '\n' || c == '\r') c = ' ';
    err << "labelfile: error " << e.Number() << ": " << description << "\n";
    return ExitFailure;
  } catch (const std::bad_alloc&) {
    err << "labelfile: error " << automation::err::OutOfMemory << ": Out of memory\n";
    return ExitFailure;
  } catch (const std::exception& e) {
    err << "labelfile: " << e.what() << "\n";
    return ExitFailure;
  }
}

}  // namespace lumerak
