#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "labelrender_export.h"
#include "render/stock/Stock.h"

namespace render {

// The stocks a user can print on by name: those built into the library
// (A4 and Letter sheets, common rolls) followed by those of glabels'
// template files found in `templateFolders`. A name that comes twice keeps
// its first stock.
class LABELRENDER_EXPORT StockCatalogue {
public:
  explicit StockCatalogue(
      const std::vector<std::string>& templateFolders = GlabelsTemplateFolders());

  // The system's glabels template folders.
  static std::vector<std::string> GlabelsTemplateFolders();
  // Only the built-in stocks (RenderError if one of them is broken, which a
  // test makes sure of).
  static std::vector<Stock> BuiltIn();

  const std::vector<Stock>& Stocks() const { return stocks_; }
  // Notes on the templates that were left out.
  const std::vector<std::string>& Skipped() const { return skipped_; }

  // By name, without regard to case, spaces or the letters "x" and "×"
  // told apart; null when none.
  const Stock* Find(const std::string& name) const;
  // Stocks whose labels are `width` by `height` mm within `tolerance`.
  std::vector<const Stock*> FindByLabelSize(double width, double height,
                                            double tolerance = 0.5) const;

  // `nameOrFile` as a stock file when a file of that name exists or it
  // ends in ".json", else by name; RenderError naming it when neither.
  Stock Resolve(const std::string& nameOrFile) const;
  // Resolve on the full catalogue, reading glabels' templates only when
  // neither a file nor a built-in stock has that name.
  static Stock Lookup(const std::string& nameOrFile);

private:
  void Add(const Stock& stock);

  std::vector<Stock> stocks_;
  std::vector<std::string> skipped_;
  std::unordered_map<std::string, std::size_t> index_;  // by folded name
};

}  // namespace render
