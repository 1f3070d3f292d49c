#include <unistd.h>

#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <regex>

#include "RenderTestSupport.h"
#include "designer/model/mdlCommon.h"
#include "render/output/LabelBatch.h"
#include "render/output/LabelOutput.h"
#include "render/output/ZplFormat.h"
#include "render/sources/CsvTable.h"
#include "tests/support/ZplReader.h"

namespace fs = std::filesystem;

namespace {

using namespace rendertest;
using namespace zpltest;

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class ZplOutputTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    dir_ = fs::temp_directory_path() / ("zpl-" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  void RenderSample(const fs::path& out, std::size_t count, int dpi) {
    std::string csv = "cInvCode,cInvName,allowQty\n";
    for (std::size_t i = 1; i <= count; ++i)
      csv += "A-" + std::to_string(10000 + i) + ",螺丝钉 " + std::to_string(i) + ",3\n";
    const render::CsvTable table = render::CsvTable::Parse(csv, "data.csv");
    auto label = lumerak::LoadLabelFile(std::string(LDS_SOURCE_DIR) + "/examples/sample.xml");
    render::LabelPainter painter(*label);
    render::LabelBatch::Bind(painter, table, "data.csv");
    auto output = render::LabelOutput::Open(out.string(), painter.PageSizeTwips(), dpi, true);
    render::LabelBatch::Run(painter, &table, 1, 0, *output);
    output->Commit();
  }

  fs::path dir_;
};

TEST(ZplFormat, CrcIsTheOneZ64FieldsCarry) {
  // The check value of CRC-16 with polynomial 0x1021 from 0 over "123456789".
  EXPECT_EQ(render::ZplFormat::Crc16("123456789"), 0x31C3);
  EXPECT_EQ(render::ZplFormat::Crc16(""), 0);
}

// Each record is one format at the printer's dots whose graphic decodes,
// by a reader of our own, to a picture whose barcode scans to the record.
TEST_F(ZplOutputTest, EachRecordIsAFormatWhoseGraphicScans) {
  for (const int dpi : {203, 300}) {
    const fs::path zpl = dir_ / ("labels-" + std::to_string(dpi) + ".zpl");
    RenderSample(zpl, 3, dpi);
    const std::string text = ReadAll(zpl);
    const std::vector<std::string> formats = Formats(text);
    ASSERT_EQ(formats.size(), 3u) << dpi;
    for (std::size_t i = 0; i < formats.size(); ++i) {
      // The sample is 300 by 150 pixels of 15 twips: 3.125 by 1.5625 inches.
      EXPECT_EQ(Command(formats[i], "^PW"), static_cast<int>(std::lround(3.125 * dpi)));
      EXPECT_EQ(Command(formats[i], "^LL"), static_cast<int>(std::lround(1.5625 * dpi)));
      const Graphic graphic = ReadGraphicField(formats[i]);
      ASSERT_TRUE(graphic.error.empty()) << graphic.error;
      EXPECT_EQ(Decode(graphic.image), "A-" + std::to_string(10001 + i)) << dpi << " " << i;
    }
  }
}

// Nothing in the text depends on the time or the machine: the same run
// gives the same bytes.
TEST_F(ZplOutputTest, TheSameRunGivesTheSameBytes) {
  RenderSample(dir_ / "a.zpl", 2, 203);
  RenderSample(dir_ / "b.zpl", 2, 203);
  EXPECT_EQ(ReadAll(dir_ / "a.zpl"), ReadAll(dir_ / "b.zpl"));
}

TEST(ZplFormat, LabelCarriesThePrinterSettingsItIsGiven) {
  QImage image(16, 8, QImage::Format_RGB32);
  image.fill(Qt::white);
  render::ZplSettings settings;
  settings.darkness = 7;
  settings.speed = 4;
  settings.mediaType = 'D';
  settings.homeX = 12;
  settings.homeY = 3;
  const std::string zpl = render::ZplFormat::Label(image, settings);
  EXPECT_NE(zpl.find("~SD07"), std::string::npos) << zpl;
  EXPECT_NE(zpl.find("^MTD"), std::string::npos) << zpl;
  EXPECT_NE(zpl.find("^PR4,4,4"), std::string::npos) << zpl;
  EXPECT_NE(zpl.find("^LH12,3"), std::string::npos) << zpl;
  EXPECT_EQ(render::ZplFormat::Label(image, {}).find("~SD"), std::string::npos);
}

}  // namespace
