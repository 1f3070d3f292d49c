#pragma once

#include <string>
#include <vector>

#include "labelrender_export.h"
#include "render/stock/Stock.h"

namespace render {

// Reads the stock definitions of glabels' template files (XML: a
// Glabels-templates element holding Template elements, each with one label
// shape and its Layout grid). Rectangles, round labels, ellipses and CDs
// become stocks of their bounding box; a sheet with several grids keeps its
// first; continuous tapes and labels drawn as paths are skipped, as are
// templates whose sizes do not add up, each with a note in Skipped().
class LABELRENDER_EXPORT GlabelsTemplateReader {
public:
  // Every template of one file, named "BRAND PART". RenderError when the
  // file cannot be read or is not XML of that format.
  void ReadFile(const std::string& path);
  // Every *.xml file of `folder` that holds templates; files that fail are
  // noted in Skipped() and left out. A missing folder adds nothing.
  void ReadFolder(const std::string& folder);

  const std::vector<Stock>& Stocks() const { return stocks_; }
  const std::vector<std::string>& Skipped() const { return skipped_; }

  // The folders where distributions install glabels' templates.
  static std::vector<std::string> SystemFolders();

private:
  std::vector<Stock> stocks_;
  std::vector<std::string> skipped_;
};

}  // namespace render
