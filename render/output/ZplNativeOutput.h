// Internal header: not installed.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "render/output/LabelOutput.h"
#include "render/output/ZplOutput.h"
#include "render/paint/LabelPainter.h"

namespace render {

// ZPL in the printer's own commands: texts in its scalable font (UTF-8
// under ^CI28), the common barcodes as its barcode commands, borders as
// boxes. What it cannot draw the same (text in scripts its font lacks,
// check boxes and the other controls, coloured backgrounds, and whatever
// lies under them) is drawn into one graphic field per label, cut to the
// dots it covers, which the native fields are printed over. Pages begun
// with BeginPage are whole pictures, as ZplOutput writes them.
class ZplNativeOutput final : public LabelOutput {
public:
  explicit ZplNativeOutput(std::unique_ptr<ZplOutput> raster);
  ~ZplNativeOutput() override;

  QPainter& BeginPage(std::size_t recordNumber) override;
  void EndPage() override;
  double DevicePerTwip() const override;
  void Commit() override;
  void DrawLabel(const LabelPainter& painter, const std::vector<std::string>* record,
                 std::size_t recordNumber) override;
  std::vector<std::string> Substituted() const override;

private:
  // The text's field, empty for no text; false, with the reason, when the
  // printer cannot print it.
  bool TextField(const LabelPainter::PlacedItem& item, std::string* field,
                 std::string* reason) const;
  std::string Border(const LabelPainter::PlacedItem& item) const;
  std::string Picture(const QImage& image) const;
  void Note(const LabelPainter::PlacedItem& item, std::size_t index, const std::string& reason);

  std::unique_ptr<ZplOutput> raster_;
  std::vector<std::string> substituted_;
  std::set<std::size_t> noted_;  // the elements named, by place
};

}  // namespace render
