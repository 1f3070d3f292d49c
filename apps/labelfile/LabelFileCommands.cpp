#include "apps/labelfile/LabelFileCommands.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <iterator>
#include <new>
#include <sstream>

#include <nlohmann/json.hpp>

#include "apps/labelfile/JobCommand.h"
#include "apps/labelfile/LabelFileError.h"
#include "apps/labelfile/LabelJson.h"
#include "apps/labelfile/LabelSummary.h"
#include "apps/labelfile/RenderCommand.h"
#include "apps/labelfile/StockCommand.h"
#include "designer/model/mdlCommon.h"
#include "platform/automation/Error.h"
#include "platform/system/FileAccess.h"
#include "render/RenderError.h"

namespace lumerak {

namespace {

std::string SourceName(const std::string& source) {
  return source == "-" ? "standard input" : source;
}

std::shared_ptr<tfcanvas::CEntityLabel> LoadOrFail(const std::string& path) {
  auto label = WithSource(path, [&] { return LoadLabelFile(path); });
  if (!label)
    throw LabelFileError{
        automation::err::ObjectRequired, path,
        "no label: the file holds no \"CEntityLabel\" as the first entry of its PropertyBag"};
  return label;
}

void SaveOrFail(const std::shared_ptr<tfcanvas::CEntityLabel>& label, const std::string& path) {
  WithSource(path, [&] { SaveLabelFile(label, path); });
}

// Standard input is held to the limit of a file read whole, so that what it
// holds cannot fill memory nor make a layout that no tool loads again.
std::string ReadJsonText(const std::string& source, std::istream& in) {
  if (source != "-")
    return WithSource(source, [&] { return sys::FileAccess::ReadWholeFile(source); });
  constexpr std::size_t limit = sys::FileAccess::kMaxFileBytes;
  std::string text;
  char block[1 << 16];
  while (in.read(block, sizeof block) || in.gcount() > 0) {
    const auto n = static_cast<std::size_t>(in.gcount());
    if (text.size() + n > limit)
      throw LabelFileError{
          automation::err::PathFileAccess, "standard input",
          "larger than the " + std::to_string(limit >> 20) + " MiB a file read whole may have"};
    text.append(block, n);
  }
  return text;
}

// Where the parser stopped, in our words rather than the library's.
std::string ParseFault(const std::string& text, std::size_t byte) {
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < byte; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
      ++column;
    }
  }
  std::string what;
  if (byte >= text.size()) {
    what = "the text ends early";
  } else {
    const auto c = static_cast<unsigned char>(text[byte]);
    char shown[16];
    if (c >= 0x20 && c < 0x7F)
      std::snprintf(shown, sizeof shown, "'%c'", c);
    else
      std::snprintf(shown, sizeof shown, "byte 0x%02X", c);
    what = std::string("unexpected ") + shown;
  }
  return "not valid JSON at line " + std::to_string(line) + ", column " + std::to_string(column) +
         " (byte " + std::to_string(byte) + "): " + what;
}

nlohmann::json ParseJson(const std::string& text, const std::string& source) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::parse_error& e) {
    // The parser counts the byte it stopped at from 1, and one past the
    // end when the text ends early; it stops on the byte after a bad one.
    const std::size_t byte = std::min<std::size_t>(e.byte > 0 ? e.byte - 1 : 0, text.size());
    throw LabelFileError{automation::err::InvalidProcedureCall, SourceName(source),
                         ParseFault(text, byte)};
  } catch (const nlohmann::json::out_of_range&) {
    // The one range error of parsing: a number beyond what a double holds.
    throw LabelFileError{automation::err::Overflow, SourceName(source),
                         "a number beyond the range of a double (about 1.8e308)"};
  } catch (const nlohmann::json::exception&) {
    throw LabelFileError{automation::err::InvalidProcedureCall, SourceName(source),
                         "not valid JSON"};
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
    throw LabelFileError{
        automation::err::PathFileAccess, args[2],
        "is the JSON file " + SourceName(args[1]) + ", which the layout would replace"};
  const std::string text = ReadJsonText(args[1], in);
  std::shared_ptr<tfcanvas::CEntityLabel> label;
  try {
    label = LabelFromJson(ParseJson(text, args[1]));
  } catch (const LabelJsonError& e) {
    throw LabelFileError{e.Number(), SourceName(args[1]), e.what()};
  }
  SaveOrFail(label, args[2]);
  out << "written: " << args[2] << " (" << label->BillElements()->Count() << " elements)\n";
  return ExitOk;
}

int Resave(const std::vector<std::string>& args, std::ostream& out) {
  Expect(args, 3);
  auto label = LoadOrFail(args[1]);
  SaveOrFail(label, args[2]);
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
         RenderCommandUsage() + StockCommandUsage() + JobCommandUsage() +
         "  --help                this text\n"
         "\n"
         "errors: one line 'labelfile: error N: SOURCE: message' on standard error\n"
         "exit status: 0 success, 1 the file or the JSON failed, 2 wrong usage,\n"
         "             3 render --skip-bad left out records\n";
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
    if (command == "stock") return RunStockCommand(args, out, err);
    if (command == "profile") return RunProfileCommand(args, out, err);
    if (command == "job") return RunJobCommand(args, out, err);
    throw UsageError{"unknown command '" + command + "'"};
  } catch (const UsageError& e) {
    ReportFailure(err, automation::err::InvalidProcedureCall, "command line",
                  e.message + " (see labelfile --help)");
    return ExitUsage;
  } catch (const LabelFileError& e) {
    ReportFailure(err, e.number, e.source, e.message);
  } catch (const render::RenderError& e) {
    ReportFailure(err, e.Number(), e.Source(), e.Message());
  } catch (const automation::Error& e) {
    // The layers below name the file or the printer in the description.
    ReportFailure(err, e.Number(), "", e.Description());
  } catch (const std::bad_alloc&) {
    ReportFailure(err, automation::err::OutOfMemory, "labelfile", "Out of memory");
  } catch (const std::exception& e) {
    ReportFailure(err, automation::err::InvalidProcedureCall, "labelfile", e.what());
  }
  return ExitFailure;
}

}  // namespace lumerak
