#include "apps/labelfile/StockCommand.h"

#include <charconv>
#include <cstdio>
#include <iomanip>
#include <iostream>
#include <optional>

#include <nlohmann/json.hpp>

#include "apps/labelfile/LabelFileCommands.h"
#include "designer/model/mdlCommon.h"
#include "platform/automation/Error.h"
#include "render/RenderError.h"
#include "render/stock/PrinterProfile.h"
#include "render/stock/StockCatalogue.h"

namespace lumerak {
namespace {

struct Usage {
  std::string message;
};

int UsageFailure(std::ostream& err, const std::string& message) {
  err << "labelfile: " << message << " (see labelfile --help)\n";
  return ExitUsage;
}

[[noreturn]] void Fail(const std::string& message) {
  throw automation::Error(automation::err::InvalidProcedureCall, message);
}

std::string Size(QSizeF size) {
  char text[64];
  std::snprintf(text, sizeof text, "%g x %g", size.width(), size.height());
  return text;
}

std::string RollWidth(const render::Stock& stock) {
  char text[64];
  std::snprintf(text, sizeof text, "roll %g wide", stock.RollWidth());
  return text;
}

int List(const std::vector<const render::Stock*>& stocks, bool json, std::ostream& out) {
  if (json) {
    nlohmann::json list = nlohmann::json::array();
    for (const render::Stock* item : stocks) {
      const render::Stock& stock = *item;
      const bool sheet = stock.Kind() == render::StockKind::Sheet;
      nlohmann::json entry = {
          {"name", stock.Name()},
          {"kind", sheet ? "sheet" : "roll"},
          {"label",
           {{"width", stock.LabelSize().width()}, {"height", stock.LabelSize().height()}}}};
      if (sheet) {
        entry["page"] = {{"width", stock.PageSize().width()},
                         {"height", stock.PageSize().height()}};
        entry["columns"] = stock.Columns();
        entry["rows"] = stock.Rows();
      } else {
        entry["roll"] = {{"width", stock.RollWidth()}, {"gap", stock.Gap()}};
      }
      list.push_back(std::move(entry));
    }
    out << list.dump(1) << "\n";
    return ExitOk;
  }
  std::size_t width = 4;
  for (const render::Stock* stock : stocks) width = std::max(width, stock->Name().size());
  out << std::left << std::setw(static_cast<int>(width)) << "name"
      << "  kind   label (mm)     "
      << "page (mm)        labels\n";
  for (const render::Stock* item : stocks) {
    const render::Stock& stock = *item;
    const bool sheet = stock.Kind() == render::StockKind::Sheet;
    out << std::left << std::setw(static_cast<int>(width)) << stock.Name() << "  " << std::setw(5)
        << (sheet ? "sheet" : "roll") << "  " << std::setw(13) << Size(stock.LabelSize()) << "  "
        << std::setw(15) << (sheet ? Size(stock.PageSize()) : RollWidth(stock)) << "  "
        << (sheet ? std::to_string(stock.Columns()) + " x " + std::to_string(stock.Rows())
                  : std::string("1"))
        << "\n";
  }
  return ExitOk;
}

template <class Make>
auto Step(Make&& make) {
  try {
    return make();
  } catch (const render::RenderError& e) {
    Fail(e.what());
  }
}

std::optional<int> Whole(const std::string& text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

void PrintProfile(const render::PrinterProfile& p, std::ostream& out) {
  out << p.name << ": " << (p.dpi ? std::to_string(p.dpi) + " dpi" : "the printer's resolution")
      << ", offset " << p.offsetX << " x " << p.offsetY << " (0.1 mm), scale "
      << (p.scalePerMille >= 0 ? "+" : "") << p.scalePerMille << " per mille\n";
}

}  // namespace

std::string StockCommandUsage() {
  return "  stock list [--json] [--label WxH]  the stocks to print on (name, kind, label and page\n"
         "                        sizes in mm): built in, and glabels' templates where installed;\n"
         "                        --label those with labels of that size (within 0.5 mm)\n"
         "  stock show NAME|FILE  one stock as a stock file (JSON, millimetres)\n"
         "  stock set FILE NAME|STOCKFILE  keep the stock with the layout: render and print\n"
         "                        use it when no --stock is given\n"
         "  stock clear FILE      back to one label a page of the label's size\n"
         "  profile list          the printer profiles (in $XDG_CONFIG_HOME/lds/printers.ini)\n"
         "  profile show NAME     one profile\n"
         "  profile set NAME [--dpi N] [--offset-x N] [--offset-y N] [--scale N]\n"
         "                        create or change a profile: resolution (0: the printer's),\n"
         "                        offsets in 0.1 mm, scale correction in per mille\n"
         "  profile remove NAME   delete a profile\n";
}

int RunStockCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() >= 2 && args[1] == "list") {
    bool json = false;
    std::optional<std::pair<double, double>> size;
    for (std::size_t i = 2; i < args.size(); ++i) {
      if (args[i] == "--json") {
        json = true;
      } else if (args[i] == "--label" && i + 1 < args.size()) {
        const std::string& text = args[++i];
        double w = 0, h = 0;
        char rest = 0;
        if (std::sscanf(text.c_str(), "%lfx%lf%c", &w, &h, &rest) != 2 || !(w > 0) || !(h > 0))
          return UsageFailure(
              err, "--label takes WIDTHxHEIGHT in mm (for example 70x37), not '" + text + "'");
        size = std::pair{w, h};
      } else {
        return UsageFailure(err, "unknown option " + args[i] + " for 'stock list'");
      }
    }
    const render::StockCatalogue catalogue = Step([] { return render::StockCatalogue(); });
    std::vector<const render::Stock*> stocks;
    if (size)
      stocks = catalogue.FindByLabelSize(size->first, size->second);
    else
      for (const render::Stock& stock : catalogue.Stocks()) stocks.push_back(&stock);
    return List(stocks, json, out);
  }
  if (args.size() >= 2 && args[1] == "show") {
    if (args.size() != 3) return UsageFailure(err, "'stock show' takes one stock name or file");
    const render::Stock stock = Step([&] { return render::StockCatalogue::Lookup(args[2]); });
    out << stock.ToJson(true);
    return ExitOk;
  }
  if (args.size() >= 2 && (args[1] == "set" || args[1] == "clear")) {
    const bool set = args[1] == "set";
    if (args.size() != (set ? 4u : 3u))
      return UsageFailure(err, set ? "'stock set' takes a layout file and a stock name or file"
                                   : "'stock clear' takes a layout file");
    auto label = LoadLabelFile(args[2]);
    if (!label)
      throw automation::Error(automation::err::ObjectRequired,
                              "no label: the file holds no \"CEntityLabel\" as the first entry "
                              "of its PropertyBag");
    std::string stored;
    std::string name;
    if (set) {
      const render::Stock stock = Step([&] { return render::StockCatalogue::Lookup(args[3]); });
      // Layout files are in the GBK code page: the stock is kept as ASCII
      // JSON, whatever characters its name has.
      stored = nlohmann::json::parse(stock.ToJson(false)).dump(-1, ' ', true);
      name = stock.Name();
    }
    label->setStock(stored);
    SaveLabelFile(label, args[2]);
    out << "written: " << args[2]
        << (set ? " (printed on " + name + ")" : std::string(" (one label a page)")) << "\n";
    return ExitOk;
  }
  return UsageFailure(err, "'stock' takes list, show, set or clear");
}

int RunProfileCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const std::string sub = args.size() >= 2 ? args[1] : std::string();
  if (sub == "list" && args.size() == 2) {
    for (const std::string& name : render::PrinterProfile::Names()) {
      const auto profile = Step([&] { return render::PrinterProfile::Load(name); });
      if (profile) PrintProfile(*profile, out);
    }
    return ExitOk;
  }
  if ((sub == "show" || sub == "remove") && args.size() == 3) {
    if (sub == "remove") {
      if (!Step([&] { return render::PrinterProfile::Remove(args[2]); }))
        Fail("no printer profile named " + args[2]);
      out << "removed: " << args[2] << "\n";
      return ExitOk;
    }
    const auto profile = Step([&] { return render::PrinterProfile::Load(args[2]); });
    if (!profile) Fail("no printer profile named " + args[2]);
    PrintProfile(*profile, out);
    return ExitOk;
  }
  if (sub == "set" && args.size() >= 3) {
    render::PrinterProfile profile = Step([&] {
      return render::PrinterProfile::Load(args[2]).value_or(render::PrinterProfile{args[2]});
    });
    for (std::size_t i = 3; i < args.size(); i += 2) {
      const std::string& option = args[i];
      int* field = option == "--dpi"        ? &profile.dpi
                   : option == "--offset-x" ? &profile.offsetX
                   : option == "--offset-y" ? &profile.offsetY
                   : option == "--scale"    ? &profile.scalePerMille
                                            : nullptr;
      if (!field) return UsageFailure(err, "unknown option " + option + " for 'profile set'");
      if (i + 1 >= args.size()) return UsageFailure(err, option + " needs a value");
      const auto value = Whole(args[i + 1]);
      if (!value)
        return UsageFailure(err, option + " takes a whole number, not '" + args[i + 1] + "'");
      *field = *value;
    }
    Step([&] {
      profile.Save();
      return 0;
    });
    PrintProfile(profile, out);
    return ExitOk;
  }
  return UsageFailure(err, "'profile' takes list, show NAME, set NAME [options] or remove NAME");
}

}  // namespace lumerak
