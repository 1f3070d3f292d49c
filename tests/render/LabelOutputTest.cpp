#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include <QBuffer>

#include <QImage>
#include <QSvgRenderer>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <regex>

#include "RenderTestSupport.h"
#include "designer/model/mdlCommon.h"
#include "platform/automation/Error.h"
#include "platform/system/FileSystemOps.h"
#include "render/RenderError.h"
#include "render/output/LabelBatch.h"
#include "render/output/LabelOutput.h"
#include "render/output/PdfPatchDevice.h"
#include "render/sources/CsvTable.h"

namespace fs = std::filesystem;

namespace {

using namespace rendertest;

std::string Shell(const std::string& command) {
  std::string output;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return output;
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  ::pclose(pipe);
  return output;
}

std::string Field(const std::string& info, const std::string& name) {
  std::smatch m;
  return std::regex_search(info, m, std::regex(name + ":\\s*([^\\n]*)")) ? m[1].str()
                                                                         : std::string();
}

std::string ReadAll(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

class LabelOutputTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    dir_ = fs::temp_directory_path() /
           ("render-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The bundled sample with `count` records of its three columns.
  void RenderSample(const fs::path& out, std::size_t count, int dpi, std::size_t first = 1,
                    std::size_t last = 0) {
    std::string csv = "cInvCode,cInvName,allowQty\n";
    for (std::size_t i = 1; i <= count; ++i)
      csv += "A-" + std::to_string(10000 + i) + ",螺丝钉 " + std::to_string(i) + "," +
             std::to_string(i * 3) + "\n";
    const render::CsvTable table = render::CsvTable::Parse(csv, "data.csv");
    auto label = lumerak::LoadLabelFile(std::string(LDS_SOURCE_DIR) + "/examples/sample.xml");
    render::LabelPainter painter(*label);
    render::LabelBatch::Bind(painter, table, "data.csv");
    auto output = render::LabelOutput::Open(out.string(), painter.PageSizeTwips(), dpi, true);
    render::LabelBatch::Run(painter, &table, first, last, *output);
    output->Commit();
  }

  fs::path dir_;
};

// One page per record at the label's size (300 by 150 canvas pixels is
// 225 by 112.5 points; a PDF page is a whole number of points), and every
// barcode in it scans back to its record's code.
TEST_F(LabelOutputTest, PdfHasAPagePerRecordThatScans) {
  const fs::path pdf = dir_ / "labels.pdf";
  RenderSample(pdf, 3, 1200);
  const std::string info = Shell("pdfinfo '" + pdf.string() + "'");
  EXPECT_EQ(Field(info, "Pages"), "3") << info;
  std::smatch size;
  const std::string pageSize = Field(info, "Page size");
  ASSERT_TRUE(std::regex_search(pageSize, size, std::regex("([0-9.]+) x ([0-9.]+) pts"))) << info;
  EXPECT_NEAR(std::stod(size[1]), 225, 1);
  EXPECT_NEAR(std::stod(size[2]), 112.5, 1);
  Shell("pdftoppm -r 300 -png '" + pdf.string() + "' '" + (dir_ / "page").string() + "'");
  for (int page = 1; page <= 3; ++page) {
    const QImage image(
        QString::fromStdString((dir_ / ("page-" + std::to_string(page) + ".png")).string()));
    ASSERT_FALSE(image.isNull()) << page;
    EXPECT_EQ(Decode(image), "A-" + std::to_string(10000 + page)) << page;
  }
}

// Fonts are embedded once for the document, not once per page: a long run
// grows by about a kilobyte a page.
TEST_F(LabelOutputTest, PdfEmbedsEachFontOnce) {
  const fs::path small = dir_ / "small.pdf", large = dir_ / "large.pdf";
  RenderSample(small, 10, 1200);
  RenderSample(large, 210, 1200);
  const std::string fonts = Shell("pdffonts '" + large.string() + "'");
  std::istringstream lines(fonts);
  std::string line;
  int count = -2;  // two header lines
  while (std::getline(lines, line)) ++count;
  EXPECT_GE(count, 1) << fonts;
  EXPECT_LE(count, 4) << fonts;
  const double perPage = static_cast<double>(fs::file_size(large) - fs::file_size(small)) / 200;
  EXPECT_LT(perPage, 3000) << "bytes a page";
}

TEST_F(LabelOutputTest, ImagesAndSvgAreNumberedByRecordAtTheirResolution) {
  RenderSample(dir_ / "l.png", 5, 192, 2, 4);
  RenderSample(dir_ / "l.svg", 2, 300);
  EXPECT_EQ(Files(), (std::vector<std::string>{"l-0001.svg", "l-0002.png", "l-0002.svg",
                                               "l-0003.png", "l-0004.png"}));
  const QImage image(QString::fromStdString((dir_ / "l-0003.png").string()));
  EXPECT_EQ(image.size(), QSize(600, 300));
  EXPECT_EQ(Decode(image), "A-10003");
  QSvgRenderer svg(QString::fromStdString((dir_ / "l-0002.svg").string()));
  EXPECT_TRUE(svg.isValid());
  EXPECT_EQ(svg.viewBoxF().size().toSize(), QSize(938, 469));
}

// A run that fails half-way (the third record cannot be an EAN-13) leaves no
// file under the output's name, no temporary, and the old output as it was.
TEST_F(LabelOutputTest, FailedRunLeavesNothingBehind) {
  std::ofstream(dir_ / "labels.pdf") << "old";
  const render::CsvTable table =
      render::CsvTable::Parse("code\n5901234123457\n4006381333931\nABC\n", "data.csv");
  ElementDesc barcode;
  barcode.type = tfcanvas::betBarcode;
  barcode.source = "code";
  barcode.width = 4320;
  auto label = MakeLabel(300, 150, {barcode});
  render::LabelPainter painter(*label, {render::Symbology::Ean13, {}});
  render::LabelBatch::Bind(painter, table, "data.csv");
  for (const char* name : {"labels.pdf", "labels.png", "labels.svg"}) {
    auto output =
        render::LabelOutput::Open((dir_ / name).string(), painter.PageSizeTwips(), 96, true);
    EXPECT_THROW(render::LabelBatch::Run(painter, &table, 1, 0, *output), render::RenderError)
        << name;
  }
  EXPECT_EQ(Files(), std::vector<std::string>{"labels.pdf"});
  EXPECT_EQ(ReadAll(dir_ / "labels.pdf"), "old");
}

// A page in black and white is a 1-bit PNG of the pixels drawn in whole dots,
// and scans; a colour page stays 24-bit with its smoothed pixels, unless
// made mono, which turns what is lighter than mid grey white.
TEST_F(LabelOutputTest, BlackAndWhitePagesAreOneBitPngs) {
  using Ink = render::LabelOutput::Ink;
  ElementDesc text, barcode;
  text.value = "品名 Label 123";
  text.width = 3000;
  text.border = 1;
  barcode.type = tfcanvas::betBarcode, barcode.value = "A-10001";
  barcode.top = 900, barcode.width = 4320, barcode.height = 1200;
  ElementDesc red = text;
  red.fontColor = 0x0000FF;
  const auto blackWhite = MakeLabel(300, 150, {text, barcode});
  const auto colour = MakeLabel(300, 150, {red, barcode});
  struct Case {
    const char* what;
    std::shared_ptr<tfcanvas::CEntityLabel> label;
    Ink ink;
    int depth, colourType;  // as the PNG header gives them: 3 indexed, 2 RGB
  };
  const std::vector<Case> cases = {
      {"black and white", blackWhite, Ink::BlackWhite, 1, 3},
      {"colour", colour, Ink::Colour, 8, 2},
      {"colour made mono", colour, Ink::Mono, 1, 3},
  };
  for (const Case& c : cases) {
    const render::LabelPainter painter(*c.label);
    const fs::path png = dir_ / (std::string(c.what) + ".png");
    auto output =
        render::LabelOutput::Open(png.string(), painter.PageSizeTwips(), 203, false, c.ink);
    render::LabelBatch::Run(painter, nullptr, 1, 0, *output);
    output->Commit();
    const std::string header = ReadAll(png);
    ASSERT_GT(header.size(), 26u) << c.what;
    EXPECT_EQ(header[24], c.depth) << c.what;
    EXPECT_EQ(header[25], c.colourType) << c.what;

    const bool oneBit = c.depth == 1;
    QImage drawn = RenderImage(painter, 203, nullptr, 0, !oneBit);
    if (c.ink == Ink::Mono)
      for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
          drawn.setPixel(x, y, IsInk(drawn.pixel(x, y)) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    const QImage read =
        QImage(QString::fromStdString(png.string())).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(read, drawn) << c.what;
    EXPECT_EQ(Decode(read), "A-10001") << c.what;
  }
}

// Whatever step of writing or committing fails (the disk full part-way, a
// sync or close that reports an I/O error, a rename refused at the second
// page), the run raises the numbered error and leaves the old files as they
// were and none of its own.
TEST_F(LabelOutputTest, AFailedWriteOrCommitLeavesTheOldFilesAndNoneOfTheRun) {
  const struct {
    const char* step;
    long number;
    std::function<void(sys::FileSystemOps&, std::size_t room)> fail;
  } steps[] = {
      {"the disk full part-way", 61,
       [](sys::FileSystemOps& ops, std::size_t room) {
         ops.write = [real = ops.write, left = std::make_shared<std::size_t>(room)](
                         int fd, const void* buf, std::size_t n) -> ssize_t {
           if (*left == 0) return errno = ENOSPC, -1;
           const std::size_t part = std::min(n, *left);
           *left -= part;
           return real(fd, buf, part);
         };
       }},
      {"a sync", 57,
       [](sys::FileSystemOps& ops, std::size_t) {
         ops.fsync = [](int) { return errno = EIO, -1; };
       }},
      {"a close", 57,
       [](sys::FileSystemOps& ops, std::size_t) {
         ops.close = [real = ops.close](int fd) { return real(fd), errno = EIO, -1; };
       }},
      {"the last rename", 75,
       [](sys::FileSystemOps& ops, std::size_t) {
         ops.rename = [real = ops.rename](const char* from, const char* to) {
           const std::string target(to);
           for (const char* last : {"-0003.png", "-0003.svg", "l.pdf", "l.zpl", "l.pwg"})
             if (target.ends_with(last)) return errno = EXDEV, -1;
           return real(from, to);
         };
       }},
  };
  const std::vector<std::string> old{"l-0001.png", "l-0002.svg", "l.pdf"};
  // The disk fills half-way through the document, or in the second page.
  const fs::path whole = dir_.string() + "-whole";
  fs::create_directories(whole);
  std::map<std::string, std::size_t> room;
  for (const char* name : {"l.pdf", "l.png", "l.svg", "l.zpl", "l.pwg"}) {
    RenderSample(whole / name, 3, 300);
    room[name] = !fs::exists(whole / render::LabelOutput::NumberedName(name, 1))
                     ? fs::file_size(whole / name) / 2
                     : fs::file_size(whole / render::LabelOutput::NumberedName(name, 1)) + 100;
  }
  fs::remove_all(whole);
  for (const auto& step : steps) {
    for (const char* name : {"l.pdf", "l.png", "l.svg", "l.zpl", "l.pwg"}) {
      for (const std::string& file : old) std::ofstream(dir_ / file) << "old " << file;
      long number = 0;
      {
        sys::FileSystemOps ops = sys::FileSystemOps::System();
        step.fail(ops, room[name]);
        sys::FileSystemOps::Scoped scope(ops);
        try {
          RenderSample(dir_ / name, 3, 300);
        } catch (const automation::Error& e) {
          number = e.Number();
        }
      }
      EXPECT_EQ(number, step.number) << step.step << ", " << name;
      EXPECT_EQ(Files(), old) << step.step << ", " << name;
      for (const std::string& file : old)
        EXPECT_TRUE(ReadAll(dir_ / file) == "old " + file)
            << step.step << ", " << name << ", " << file;
    }
  }
}

TEST_F(LabelOutputTest, RefusesWhatItCannotWrite) {
  EXPECT_THROW(render::LabelOutput::Open((dir_ / "x.bmp").string(), QSizeF(4500, 2250), 300, false),
               render::RenderError);
  // A page from a hostile file: 2^31 canvas pixels fit no image, PDF or SVG.
  for (const char* name : {"x.png", "x.pdf", "x.svg"})
    EXPECT_THROW(render::LabelOutput::Open((dir_ / name).string(), QSizeF(15.0 * 2147483647, 2250),
                                           300, false),
                 render::RenderError)
        << name;
  // Within the page limit but too many pixels for an image at that resolution.
  EXPECT_THROW(
      render::LabelOutput::Open((dir_ / "x.png").string(), QSizeF(200000, 200000), 4800, false),
      render::RenderError);
  EXPECT_THROW(render::LabelOutput::Open((dir_ / "missing" / "x.pdf").string(), QSizeF(4500, 2250),
                                         300, false),
               automation::Error);
  const render::CsvTable table = render::CsvTable::Parse("a\n1\n2\n", "data.csv");
  auto label = MakeLabel(300, 150, {});
  render::LabelPainter painter(*label);
  auto output =
      render::LabelOutput::Open((dir_ / "x.pdf").string(), painter.PageSizeTwips(), 300, true);
  EXPECT_THROW(render::LabelBatch::Run(painter, &table, 2, 3, *output), render::RenderError);
  const render::CsvTable empty = render::CsvTable::Parse("a\n", "data.csv");
  EXPECT_THROW(render::LabelBatch::Run(painter, &empty, 1, 0, *output), render::RenderError);
  EXPECT_TRUE(Files().empty());
}

// What Qt's PDF writer writes, in its shape: a page, a text map, one more
// object, the table of their offsets.
QByteArray WriterOutput(const QByteArray& map) {
  QByteArray pdf = "%PDF-1.4\n";
  std::vector<qsizetype> offsets;
  auto object = [&](const QByteArray& body) {
    offsets.push_back(pdf.size());
    pdf += QByteArray::number(offsets.size()) + " 0 obj\n" + body + "endobj\n";
  };
  object("<<\n/Type /Page\n/MediaBox [0 0 225.000000 113.000000]\n>>\n");
  object("<< /Length " + QByteArray::number(map.size()) + " >>\nstream\n" + map + "\nendstream\n");
  object("<< /Type /Font\n/ToUnicode 2 0 R>>\n");
  const qsizetype xref = pdf.size();
  pdf += "xref\n0 4\n0000000000 65535 f \n";
  for (qsizetype at : offsets)
    pdf += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
  pdf += "trailer\n<<\n/Size 4\n>>\nstartxref\n" + QByteArray::number(xref) + " \n%%EOF\n";
  return pdf;
}

// The page's box takes its exact size, the text map names ideographs for
// radicals (a run of characters that holds some becomes a list), and every
// offset in the table still finds its object, however the writes cut them.
TEST(PdfPatchDeviceTest, MendsBoxesTextMapsAndOffsetsWhereverWritesCutThem) {
  const QByteArray map =
      "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
      "1 begincodespacerange\n<2F00> <FFFF>\nendcodespacerange\n"
      "2 beginbfchar\n<2F00> <2F00>\n<0002> <4E2D>\nendbfchar\n"
      "3 beginbfrange\n<0003> <0005> [<2F08> <0041> <2E9F>]\n<0006> <0008> <2F00>\n"
      "<0009> <000A> <0041>\nendbfrange\nendcmap\nend\nend\n";
  const QByteArray written = WriterOutput(map);
  for (qsizetype step : {qsizetype(1), qsizetype(5), qsizetype(64), written.size()}) {
    SCOPED_TRACE(step);
    QByteArray out;
    QBuffer file(&out);
    file.open(QIODevice::WriteOnly);
    render::PdfPatchDevice patch(file, QSizeF(225.75, 113.25));
    patch.open(QIODevice::WriteOnly);
    for (qsizetype at = 0; at < written.size(); at += step)
      ASSERT_EQ(patch.write(written.mid(at, step)), std::min(step, written.size() - at));
    patch.close();
    EXPECT_TRUE(patch.Ok());
    const std::string pdf = out.toStdString();
    EXPECT_NE(pdf.find("/MediaBox [0 -0.25 225.75 113       ]\n"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("<2F00> <FFFF>\n"), std::string::npos) << "not a character";
    EXPECT_NE(pdf.find("<2F00> <4E00>\n<0002> <4E2D>\n"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("<0003> <0005> [<4EBA> <0041> <6BCD>]\n"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("<0006> <0008> [<4E00> <4E28> <4E36>]\n"), std::string::npos) << pdf;
    EXPECT_NE(pdf.find("<0009> <000A> <0041>\n"), std::string::npos) << pdf;
    // The map's length, and the table, as the file now is.
    const std::size_t start = pdf.find("/CIDInit");
    const std::size_t end = pdf.find("\nendstream");
    EXPECT_NE(pdf.find("<< /Length " + std::to_string(end - start) + " >>"), std::string::npos);
    const std::size_t xref = std::stoul(pdf.substr(pdf.find("startxref\n") + 10));
    ASSERT_EQ(pdf.substr(xref, 10), "xref\n0 4\n0");
    for (int i = 1; i <= 3; ++i) {
      const std::size_t offset =
          std::stoul(pdf.substr(xref + 9 + 20 * static_cast<std::size_t>(i), 10));
      EXPECT_EQ(pdf.substr(offset, 8), std::to_string(i) + " 0 obj\n") << i;
    }
  }
}

}  // namespace
