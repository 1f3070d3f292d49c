#include <gtest/gtest.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <fstream>
#include <set>

#include "designer/model/mdlCommon.h"
#include "render/RenderError.h"
#include "render/output/PagedDeviceOutput.h"
#include "render/paint/LabelPainter.h"
#include "render/sources/CsvTable.h"
#include "render/stock/GlabelsTemplateReader.h"
#include "render/stock/SheetImposition.h"
#include "render/stock/Stock.h"
#include "render/stock/StockBatch.h"
#include "render/stock/StockCatalogue.h"
#include "tests/render/RenderTestSupport.h"

namespace {

using render::RenderError;
using render::Stock;

std::string ErrorOf(const std::string& json) {
  try {
    Stock::FromJson(QByteArray::fromStdString(json), "s.json");
  } catch (const RenderError& e) {
    return e.what();
  }
  return "no error";
}

const char* const kSheet =
    R"({"name": "A4 3x8 70x37", "page": {"width": 210, "height": 297},
        "label": {"width": 70, "height": 37, "radius": 0}, "columns": 3, "rows": 8,
        "margin": {"left": 0, "top": 0.5}, "pitch": {"x": 70, "y": 37}})";

TEST(Stock, ReadsSheetsAndRollsAndWritesThemBackAsStockFiles) {
  const Stock sheet = Stock::FromJson(kSheet, "s.json");
  EXPECT_EQ(sheet.Kind(), render::StockKind::Sheet);
  EXPECT_EQ(sheet.LabelsPerPage(), 24);
  // Row by row: position 4 is the second label of the second row.
  EXPECT_EQ(sheet.LabelRect(4), QRectF(70, 37.5, 70, 37));
  EXPECT_EQ(sheet.LabelRect(23), QRectF(140, 259.5, 70, 37));

  const Stock roll = Stock::FromJson(
      R"({"name": "Roll 60x40", "roll": {"width": 64, "gap": 3},
          "label": {"width": 60, "height": 40}})",
      "r.json");
  EXPECT_EQ(roll.Kind(), render::StockKind::Roll);
  EXPECT_EQ(roll.PageSize(), QSizeF(60, 40));  // one label a page of its size
  EXPECT_EQ(roll.LabelsPerPage(), 1);

  for (const Stock& stock : {sheet, roll}) {
    const Stock again = Stock::FromJson(QByteArray::fromStdString(stock.ToJson(true)), "again");
    EXPECT_EQ(again.ToJson(false), stock.ToJson(false));
  }
}

TEST(Stock, AWrongValueIsAnErrorNamingTheFileAndTheKey) {
  const struct {
    const char* json;
    const char* expected;
  } cases[] = {
      {"{\"name\": \"x\", ", "s.json: not valid JSON at byte"},
      {"[1, 2]", "s.json: a stock file holds one JSON object"},
      {R"({"name": "x", "roll": {"width": 64}})", "s.json: missing key label"},
      {R"({"name": "x", "roll": {"width": "wide"}, "label": {"width": 60, "height": 40}})",
       "key roll.width must be a number of millimetres, not \"wide\""},
      {R"({"name": "x", "roll": {"width": 64}, "label": {"width": 60, "height": -40}})",
       "key label.height must be above 0"},
      {R"({"name": "x", "roll": {"width": 50}, "label": {"width": 60, "height": 40}})",
       "key label.width 60 is wider than the roll"},
      {R"({"name": "x", "page": {"width": 210, "height": 297}, "label": {"width": 70,
           "height": 37}, "columns": 3.5, "rows": 8, "margin": {"left": 0, "top": 0}})",
       "key columns must be a whole number"},
      {R"({"name": "x", "page": {"width": 200, "height": 297}, "label": {"width": 70,
           "height": 37}, "columns": 3, "rows": 8, "margin": {"left": 0, "top": 0},
           "pitch": {"x": 70, "y": 37}})",
       "3 columns end at 210 mm, the page (key page.width) is 200 mm wide"},
      {R"({"name": "x", "page": {"width": 210, "height": 297}, "label": {"width": 70,
           "height": 37}, "columns": 3, "rows": 8, "margin": {"left": 0, "top": 0},
           "pitch": {"x": 0, "y": 37}})",
       "key pitch.x must be above 0"},
      {R"({"name": "x", "page": {"width": 210, "height": 297}, "label": {"width": 70,
           "height": 37}, "columns": 3, "rows": 8, "margin": {"left": 0, "top": 0},
           "pitch": {"x": 60, "y": 37}})",
       "key pitch.x 60 is less than the label width 70"},
      {R"({"name": "", "roll": {"width": 64}, "label": {"width": 60, "height": 40}})",
       "key name must be a text"},
  };
  for (const auto& c : cases)
    EXPECT_NE(ErrorOf(c.json).find(c.expected), std::string::npos) << c.json << "\n"
                                                                   << ErrorOf(c.json);
}

TEST(StockCatalogue, HoldsTheCommonStocksAndEveryEntryIsValid) {
  const std::vector<Stock> builtIn = render::StockCatalogue::BuiltIn();
  EXPECT_GE(builtIn.size(), 40u);
  std::set<std::string> names;
  for (const Stock& stock : builtIn) {
    EXPECT_TRUE(names.insert(stock.Name()).second) << "twice: " << stock.Name();
    // Every entry is a valid stock file of its own.
    EXPECT_NO_THROW(Stock::FromJson(QByteArray::fromStdString(stock.ToJson(false)), stock.Name()));
  }
  const render::StockCatalogue catalogue(std::vector<std::string>{});
  for (const char* name : {"A4 3x8 70x37", "A4 3x7 70x42.3", "A4 2x7 99.1x38.1",
                           "A4 4x10 48.5x25.4", "Letter 3x10 2.625x1in", "Roll 100x150",
                           "Roll 4x6in", "Roll 2x1in", "Roll 60x40", "Roll 50x30", "Roll 40x30"})
    EXPECT_NE(catalogue.Find(name), nullptr) << name;
  // Names are found as people type them.
  ASSERT_NE(catalogue.Find("a4 3×8 70 x 37"), nullptr);
  EXPECT_EQ(catalogue.Find("a4 3×8 70 x 37")->Name(), "A4 3x8 70x37");
  const auto bySize = catalogue.FindByLabelSize(101.6, 152.4);
  ASSERT_EQ(bySize.size(), 1u);
  EXPECT_EQ(bySize[0]->Name(), "Roll 4x6in");
  EXPECT_EQ(catalogue.Find("A4 3x8 70x37")->LabelRect(1).x(), 70);
}

// A small file in glabels' template format: a Letter sheet in inches, a
// clone of it, an A4 sheet of round labels in mm, a roll, and templates the
// reader leaves out.
const char* const kTemplates = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Acme" part="100" size="US-Letter" description="Address labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="2.625in" height="1in" round="0.0625in">
      <Markup-margin size="5pt"/>
      <Layout nx="3" ny="10" x0="0.1875in" y0="0.5in" dx="2.75in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="100B" equiv="100"/>
  <Template brand="Acme" part="R40" size="A4" description="Round labels">
    <Label-round id="0" radius="20mm">
      <Layout nx="4" ny="6" x0="13mm" y0="16.5mm" dx="48mm" dy="45mm"/>
    </Label-round>
  </Template>
  <Template brand="Acme" part="ROLL62" size="roll" width="62mm">
    <Label-rectangle id="0" width="58mm" height="40mm">
      <Layout nx="1" ny="1" x0="2mm" y0="0" dx="58mm" dy="43mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Acme" part="TAPE" size="roll" width="62mm">
    <Label-continuous id="0" width="62mm" min_height="10mm" max_height="1000mm"/>
  </Template>
  <Template brand="Acme" part="BIG" size="A4">
    <Label-rectangle id="0" width="300mm" height="10mm"><Layout nx="1" ny="1" x0="0" y0="0"
      dx="0" dy="0"/></Label-rectangle>
  </Template>
  <Template brand="Acme" part="B9" size="Tabloid">
    <Label-rectangle id="0" width="10mm" height="10mm"/>
  </Template>
</Glabels-templates>
)";

TEST(GlabelsTemplateReader, ReadsTheTemplatesOfAFileAndNotesThoseItLeavesOut) {
  QTemporaryDir dir;
  const std::string path = dir.filePath(QStringLiteral("acme-templates.xml")).toStdString();
  std::ofstream(path) << kTemplates;
  std::ofstream(dir.filePath(QStringLiteral("broken.xml")).toStdString()) << "<Glabels-templates><";

  render::GlabelsTemplateReader reader;
  reader.ReadFolder(dir.path().toStdString());
  ASSERT_EQ(reader.Stocks().size(), 4u);
  const Stock& letter = reader.Stocks()[0];
  EXPECT_EQ(letter.Name(), "Acme 100");
  EXPECT_NEAR(letter.PageSize().width(), 215.9, 1e-9);
  EXPECT_NEAR(letter.LabelSize().width(), 66.675, 1e-9);
  EXPECT_NEAR(letter.Radius(), 1.5875, 1e-9);
  EXPECT_EQ(letter.LabelsPerPage(), 30);
  EXPECT_NEAR(letter.LabelRect(29).x(), 4.7625 + 2 * 69.85, 1e-9);
  EXPECT_NEAR(letter.LabelRect(29).y(), 12.7 + 9 * 25.4, 1e-9);
  EXPECT_EQ(reader.Stocks()[1].Name(), "Acme 100B");
  EXPECT_EQ(reader.Stocks()[1].ToJsonObject().value("pitch"), letter.ToJsonObject().value("pitch"));
  const Stock& round = reader.Stocks()[2];
  EXPECT_EQ(round.LabelSize(), QSizeF(40, 40));
  EXPECT_EQ(round.Radius(), 20);
  const Stock& roll = reader.Stocks()[3];
  EXPECT_EQ(roll.Kind(), render::StockKind::Roll);
  EXPECT_EQ(roll.RollWidth(), 62);
  EXPECT_NEAR(roll.Gap(), 3, 1e-9);

  std::string skipped;
  for (const std::string& s : reader.Skipped()) skipped += s + "\n";
  EXPECT_NE(skipped.find("template Acme TAPE: skipped: Label-continuous"), std::string::npos)
      << skipped;
  EXPECT_NE(skipped.find("template Acme BIG"), std::string::npos) << skipped;
  EXPECT_NE(skipped.find("paper size Tabloid"), std::string::npos) << skipped;
  EXPECT_NE(skipped.find("broken.xml: not valid XML"), std::string::npos) << skipped;

  // The catalogue adds them after its own stocks.
  const render::StockCatalogue catalogue({dir.path().toStdString()});
  ASSERT_NE(catalogue.Find("acme r40"), nullptr);
  EXPECT_EQ(catalogue.Stocks().size(), render::StockCatalogue::BuiltIn().size() + 4);
}

TEST(SheetImposition, FillsRowsFromTheStartPositionWithCopiesNextToEachOther) {
  const Stock sheet = Stock::FromJson(kSheet, "s.json");
  const render::SheetImposition plain(sheet);
  EXPECT_EQ(plain.PageCount(24), 1u);
  EXPECT_EQ(plain.PageCount(25), 2u);
  EXPECT_EQ(plain.PlaceOf(24).page, 1u);
  EXPECT_EQ(plain.PlaceOf(24).position, 0);

  const render::SheetImposition used(sheet, 5, 2);
  // Record 1 twice at positions 5 and 6, record 2 at 7 and 8, ...
  EXPECT_EQ(used.PlaceOf(0).position, 4);
  EXPECT_EQ(used.PlaceOf(0).label, QRectF(70, 37.5, 70, 37));
  EXPECT_EQ(used.PlaceOf(3).position, 7);
  EXPECT_EQ(used.PlaceOf(19).page, 0u);
  EXPECT_EQ(used.PlaceOf(20).page, 1u);
  EXPECT_EQ(used.PlaceOf(20).position, 0);
  EXPECT_EQ(used.PageCount(10), 1u);  // 20 labels from position 5 fill the sheet
  EXPECT_EQ(used.PageCount(11), 2u);

  for (const auto& [start, copies] : {std::pair{0, 1}, {25, 1}, {1, 0}, {1, -3}})
    EXPECT_THROW(render::SheetImposition(sheet, start, copies), RenderError)
        << start << " " << copies;
}

// The path a print preview takes: a run on a sheet into a paged device of
// the caller's, its pages the sheet's, as many as the labels fill.
TEST(StockBatch, LaysARunOutOnAPagedDevice) {
  rendertest::EnsureApp();
  auto label = lumerak::LoadLabelFile(std::string(LDS_SOURCE_DIR) + "/examples/sample.xml");
  const render::CsvTable table =
      render::CsvTable::Read(std::string(LDS_SOURCE_DIR) + "/examples/sample.csv");
  render::LabelPainter painter(*label);
  painter.BindColumns(table.Columns());
  const render::StockBatch batch(
      painter,
      render::SheetImposition(
          *render::StockCatalogue(std::vector<std::string>{}).Find("A4 2x7 105x42.3"), 9, 1));
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  QPdfWriter writer(&pdf);
  writer.setResolution(300);
  render::PagedDeviceOutput output(writer, batch.PageSizeTwips());
  EXPECT_EQ(batch.Run(&table, 1, 0, output), 2u);  // positions 9-14, then two more
  output.Commit();
  EXPECT_EQ(pdf.data().count("/Type /Page\n") + pdf.data().count("/Type /Page\r"), 2)
      << pdf.data().count("/Type /Page");
  EXPECT_NEAR(writer.pageLayout().fullRect(QPageLayout::Millimeter).width(), 210, 0.1);
}

}  // namespace
