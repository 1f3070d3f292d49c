#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/apps/labelfile/LabelfileProcess.h"

namespace fs = std::filesystem;

namespace {

using labelfiletest::ReadAll;
using labelfiletest::Result;

std::string Sample(const std::string& name) {
  return std::string(LDS_SOURCE_DIR) + "/examples/" + name;
}

class RenderCommand : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("labelrender-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "out");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  std::string Out(const std::string& name) const { return (dir_ / "out" / name).string(); }

  std::vector<std::string> OutFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "out"))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The built labelfile, under the C locale and without a display, as a
  // print server's job would run it; `more` changes the child further.
  pid_t Start(const std::vector<std::string>& args, const std::function<void()>& more = {}) const {
    return labelfiletest::StartLabelfile(dir_, args, "", [more] {
      ::setenv("LC_ALL", "C", 1);
      ::unsetenv("LANG");
      ::unsetenv("DISPLAY");
      ::unsetenv("QT_QPA_PLATFORM");
      if (more) more();
    });
  }
  Result Spawn(const std::vector<std::string>& args, const std::function<void()>& more = {}) const {
    return labelfiletest::FinishLabelfile(dir_, Start(args, more));
  }

  // Names and contents of the files in out/, links shown as "-> TARGET".
  std::map<std::string, std::string> OutContents() const {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir_ / "out"))
      files[e.path().filename().string()] = fs::is_symlink(e.symlink_status())
                                                ? "-> " + fs::read_symlink(e.path()).string()
                                                : ReadAll(e.path());
    return files;
  }

  fs::path dir_;
};

std::string PdfPages(const std::string& pdf) {
  std::string info;
  FILE* pipe = ::popen(("pdfinfo '" + pdf + "' 2>&1").c_str(), "r");
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) info.append(buffer, n);
  ::pclose(pipe);
  const auto at = info.find("Pages:");
  if (at == std::string::npos) return info;
  const auto start = info.find_first_not_of(' ', at + 6);
  return info.substr(start, info.find('\n', start) - start);
}

// What a poppler tool prints for `pdf` (`after` follows the file name).
std::string Poppler(const std::string& command, const std::string& pdf,
                    const std::string& after = "") {
  std::string text;
  FILE* pipe = ::popen((command + " '" + pdf + "' " + after + " 2>&1").c_str(), "r");
  char buffer[4096];
  while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
  ::pclose(pipe);
  return text;
}

}  // namespace

// A PDF page has the label's exact size, in fractions of a point too, and
// its Chinese text extracts as the characters drawn (Noto CJK shares the
// glyphs of 一, 人, 口 with Kangxi radicals).
TEST_F(RenderCommand, PdfHasTheExactSizeAndTextThatExtracts) {
  std::ofstream(Path("label.json"))
      << R"({"BillWidth": 301, "BillHeight": 151, "BillElements": [)"
      << R"({"Name": "t", "TypeCode": 2, "Value": "一人口 三上下 中文 存货", "Left": 150, "Top": 150,)"
      << R"( "Width": 4000, "Height": 600}, {"Name": "f", "TypeCode": 0, "DataSource": "name",)"
      << R"( "Left": 150, "Top": 900, "Width": 4000, "Height": 600},)"
      // Ten characters whose glyphs serve ten radicals of consecutive codes.
      << R"( {"Name": "r", "TypeCode": 2, "Value": "一丨丶丿乙亅二亠人儿", "Left": 150,)"
      << R"( "Top": 1500, "Width": 4000, "Height": 600}]})";
  std::ofstream(Path("data.csv")) << "name\n大小\n山水\n";
  ASSERT_EQ(Spawn({"create", Path("label.json"), Path("label.xml")}).exit, 0);
  const Result r =
      Spawn({"render", Path("label.xml"), "--data", Path("data.csv"), "-o", Out("l.pdf")});
  ASSERT_EQ(r.exit, 0) << r.err;
  const std::string info = Poppler("pdfinfo", Out("l.pdf"));
  EXPECT_NE(info.find("Page size:       225.75 x 113.25 pts"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  const std::string text = Poppler("pdftotext", Out("l.pdf"), "-");
  EXPECT_NE(text.find("一人口 三上下 中文 存货"), std::string::npos) << text;
  EXPECT_NE(text.find("大小"), std::string::npos) << text;
  EXPECT_NE(text.find("山水"), std::string::npos) << text;
  EXPECT_NE(text.find("一丨丶丿乙亅二亠人儿"), std::string::npos) << text;
}

TEST_F(RenderCommand, RendersTheSampleWithItsRecords) {
  const Result r = Spawn(
      {"render", Sample("sample.xml"), "--data", Sample("sample.csv"), "-o", Out("labels.pdf")});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "written: " + Out("labels.pdf") + " (8 labels)\n");
  EXPECT_EQ(r.err, "") << "no progress bar and no noise when stderr is not a terminal";
  EXPECT_EQ(PdfPages(Out("labels.pdf")), "8");

  const Result png = Spawn({"render", Sample("sample.xml"), "--data", Sample("sample.csv"),
                            "--records", "7-", "--dpi=96", "-o", Out("l.png")});
  ASSERT_EQ(png.exit, 0) << png.err;
  EXPECT_EQ(png.out,
            "written: " + Out("l-0007.png") + " ... " + Out("l-0008.png") + " (2 labels)\n");
  const Result one = Spawn({"render", Sample("sample.xml"), "-o", Out("captions.svg")});
  ASSERT_EQ(one.exit, 0) << one.err;
  EXPECT_EQ(OutFiles(),
            (std::vector<std::string>{"captions.svg", "l-0007.png", "l-0008.png", "labels.pdf"}));
}

// The sample's combo box has a grey button: its PNG is in colour, unless
// --mono; without the combo box the label is black and white and 1-bit.
TEST_F(RenderCommand, PngOfBlackAndWhiteOrMonoIsOneBit) {
  std::string xml = ReadAll(Sample("sample.xml"));
  const auto combo = xml.find("<BillElements10 ");
  ASSERT_NE(combo, std::string::npos);
  xml.erase(combo, xml.find("</BillElements10>") + 17 - combo);
  const auto count = xml.find("<BillElementsCount>10<");
  ASSERT_NE(count, std::string::npos);
  xml.replace(count, 22, "<BillElementsCount>9<");
  std::ofstream(Path("plain.xml"), std::ios::binary) << xml;
  struct Case {
    std::string layout;
    std::vector<std::string> options;
    int depth;
  };
  const std::vector<Case> cases = {
      {Sample("sample.xml"), {}, 8},
      {Sample("sample.xml"), {"--mono"}, 1},
      {Path("plain.xml"), {}, 1},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"render", c.layout, "--dpi", "203", "-o", Out("l.png")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Result r = Spawn(args);
    ASSERT_EQ(r.exit, 0) << r.err;
    const std::string png = ReadAll(Out("l.png"));
    ASSERT_GT(png.size(), 26u);
    EXPECT_EQ(png[24], c.depth) << c.layout << (c.options.empty() ? "" : " --mono");
  }
}

TEST_F(RenderCommand, WrongUsageIsExitTwo) {
  const std::string xml = Sample("sample.xml");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"render", xml}, "needs -o OUT"},
      {{"render", "-o", Out("x.pdf")}, "one layout file"},
      {{"render", xml, "-o", Out("x.pdf"), "--symbology", "aztec"}, "unknown symbology 'aztec'"},
      {{"render", xml, "-o", Out("x.pdf"), "--dpi", "0"}, "--dpi takes a number"},
      {{"render", xml, "-o", Out("x.pdf"), "--dpi", "300x"}, "--dpi takes a number"},
      {{"render", xml, "-o", Out("x.pdf"), "--data", Sample("sample.csv"), "--records", "5-2"},
       "--records takes"},
      {{"render", xml, "-o", Out("x.pdf"), "--records", "1-2"}, "--records needs --data"},
      {{"render", xml, "-o", Out("x.pdf"), "--colour", "red"}, "unknown option --colour"},
      {{"render", xml, "-o"}, "-o needs a value"},
      {{"render", xml, "-o", Out("x.pdf"), "--mono"}, "--mono is for PNG output"},
      {{"print", xml, "--mono"}, "unknown option --mono"},
      {{"print", xml, "-o", Out("x.pdf")}, "unknown option -o"},
      {{"render", xml, "-o", Out("x.pdf"), "--zpl-native"}, "--zpl-native needs -o OUT.zpl"},
      {{"print", xml, "--zpl-native"}, "--zpl-native needs --printer"},
      {{"print", xml, "--zpl-native", "--printer", "q", "--format", "pdf"},
       "--zpl-native needs --printer and ZPL"},
      {{"render", xml, "-o", Out("x.pdf"), "--skip-bad"}, "--skip-bad needs --data"},
  };
  for (const auto& [args, message] : cases) {
    const Result r = Spawn(args);
    EXPECT_EQ(r.exit, 2) << message;
    EXPECT_TRUE(r.err.starts_with("labelfile: error 5: command line: ")) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  EXPECT_TRUE(OutFiles().empty());
}

// Native ZPL: the barcode of each record is the printer's command with the
// record's code, and one line on stderr names what went into pictures.
TEST_F(RenderCommand, NativeZplNamesWhatItDrewAsPictures) {
  const Result r = Spawn({"render", Sample("sample.xml"), "--data", Sample("sample.csv"),
                          "--records", "1-2", "--zpl-native", "-o", Out("labels.zpl")});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(r.out, "written: " + Out("labels.zpl") + " (2 labels)\n");
  EXPECT_TRUE(r.err.starts_with("labelfile: as ZPL graphics, not printer commands: ")) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_NE(r.err.find("'螺', which the printer's font lacks"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("加急 (check box)"), std::string::npos) << r.err;
  const std::string zpl = ReadAll(Out("labels.zpl"));
  const std::size_t second = zpl.find("^XA", 1);
  ASSERT_NE(second, std::string::npos);
  EXPECT_NE(zpl.substr(0, second).find("^BCN,78,Y,N,N,A^FDA-10001^FS"), std::string::npos) << zpl;
  EXPECT_NE(zpl.substr(second).find("^BCN,78,Y,N,N,A^FDA-10002^FS"), std::string::npos) << zpl;
}

// Data faults are found before anything is written and leave no file; each
// is one line "labelfile: error N: SOURCE: message", what it quotes of the
// data with its control characters escaped.
TEST_F(RenderCommand, BadDataStopsTheRunWithoutOutput) {
  std::ofstream(Path("missing.csv")) << "cInvCode,allowQty\nA-1,3\n";
  std::ofstream(Path("ragged.csv"))
      << "cInvCode,cInvName,allowQty\nA-1,x,3\n\"A-2\nB\",y\nA-3,z,1\n";
  std::ofstream(Path("empty.csv")) << "";
  std::ofstream(Path("header.csv")) << "cInvCode,cInvName,allowQty\n";
  std::ofstream(Path("ean.csv")) << "cInvCode,cInvName,allowQty\n5901234123457,x,1\n123,y,2\n";
  std::ofstream(Path("lower.csv")) << "cInvCode,cInvName,allowQty\nabc-123,x,1\n";
  std::ofstream(Path("wide.csv")) << "cInvCode,cInvName,allowQty\n"
                                  << std::string(60, 'K') << ",x,1\n";
  std::ofstream(Path("escape.csv")) << "cInvCode,cInvName,allowQty\n\x1B]0;t\x07\x1B[2J,x,1\n";
  std::ofstream(Path("cell.csv")) << "cInvCode,cInvName,allowQty\nA,"
                                  << std::string(2 * 1024 * 1024, 'x') << ",1\n";
  const std::string sample = Sample("sample.csv");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--data", Path("missing.csv")},
       "error 5: " + Path("missing.csv") + ": no column cInvName, which the label prints"},
      {{"--data", Path("ragged.csv")},
       "error 5: " + Path("ragged.csv") + ": line 3: 2 cells where the header has 3"},
      {{"--data", Path("empty.csv")}, "error 5: " + Path("empty.csv") + ": the file is empty"},
      {{"--data", Path("header.csv")}, "error 9: " + Path("header.csv") + ": the data holds no"},
      {{"--data", sample, "--records", "9-12"},
       "error 9: " + sample + ": records 9-12 are outside the data, which holds records 1-8"},
      {{"--data", Path("nothere.csv")}, "error 53: " + Path("nothere.csv") + ": "},
      {{"--data", Path("ean.csv"), "--symbology", "ean-13"},
       "error 5: " + Path("ean.csv") +
           ": 制表元素_7, record 2: cannot encode \"123\" as EAN-13: EAN-13 takes 12 digits"},
      {{"--data", Path("lower.csv"), "--symbology", "code39"},
       "error 5: " + Path("lower.csv") +
           ": 制表元素_7, record 1: cannot encode \"abc-123\" as Code 39: Code 39 holds no "
           "lower-case letters ('a'); its extended form, code39ext, holds all of ASCII"},
      {{"--data", Path("wide.csv"), "--symbology", "code39", "--dpi", "203"},
       "error 6: " + Path("wide.csv") + ": 制表元素_7, record 1: \"KKKK"},
      {{"--data", Path("escape.csv"), "--symbology", "ean13"},
       "record 1: cannot encode \"\\x1B]0;t\\x07\\x1B[2J\" as EAN-13"},
      {{"--data", Path("cell.csv")},
       "error 6: " + Path("cell.csv") + ": line 2, column 2: a cell of more than 1 MiB"},
      {{"--data", Path("header.csv"), "-o", Out("x.bmp")},
       "error 5: " + Out("x.bmp") + ": the output must end in .pdf, .png, .svg, .zpl or .pwg"},
      {{}, "error 424: " + Path("no-label.xml") + ": no label"},
  };
  std::ofstream(Path("no-label.xml")) << "<?xml version=\"1.0\"?><PropertyBag/>";
  for (const std::string& out : {std::string("labels.pdf"), std::string("labels.png")}) {
    for (const auto& [options, message] : cases) {
      std::vector<std::string> args{
          "render", options.empty() ? Path("no-label.xml") : Sample("sample.xml"), "-o", Out(out)};
      args.insert(args.end(), options.begin(), options.end());
      const Result r = Spawn(args);
      EXPECT_EQ(r.exit, 1) << message;
      EXPECT_TRUE(r.err.starts_with("labelfile: error ")) << r.err;
      EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\x1B'), 0) << "raw escape: " << r.err;
    }
  }
  EXPECT_TRUE(OutFiles().empty());
}

// --skip-bad draws every record it can and reports the others, each with
// its row and reason, and exits 3; when it can draw none, the run fails.
TEST_F(RenderCommand, SkipBadDrawsTheOthersAndSaysWhichItLeftOut) {
  std::ofstream(Path("mixed.csv"))
      << "cInvCode,cInvName,allowQty\n5901234123457,a,1\nABC,b,2\n4006381333931,c,3\n,d,4\n";
  const Result r = Spawn({"render", Sample("sample.xml"), "--data", Path("mixed.csv"),
                          "--symbology", "ean13", "--skip-bad", "-o", Out("labels.pdf")});
  EXPECT_EQ(r.exit, 3) << r.err;
  EXPECT_EQ(r.out, "written: " + Out("labels.pdf") + " (2 labels, 2 records skipped)\n");
  const std::string skipped = "labelfile: skipped: " + Path("mixed.csv") + ": ";
  EXPECT_EQ(r.err, skipped +
                       "row 3: 制表元素_7, record 2: cannot encode \"ABC\" as EAN-13: Invalid "
                       "character in data (digits and \"+\" only)\n" +
                       skipped +
                       "row 5: 制表元素_7, record 4: cannot encode \"\" as EAN-13: "
                       "no data to encode\n");
  EXPECT_EQ(PdfPages(Out("labels.pdf")), "2");

  std::ofstream(Path("bad.csv")) << "cInvCode,cInvName,allowQty\nABC,b,2\n";
  const Result none = Spawn({"render", Sample("sample.xml"), "--data", Path("bad.csv"),
                             "--symbology", "ean13", "--skip-bad", "-o", Out("none.png")});
  EXPECT_EQ(none.exit, 1);
  EXPECT_NE(none.err.find("every record was refused"), std::string::npos) << none.err;
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"labels.pdf"});
}

// The other spellings of a symbology, and the extended Code 39 for
// lower-case data.
TEST_F(RenderCommand, SymbologySpellings) {
  std::ofstream(Path("lower.csv")) << "cInvCode,cInvName,allowQty\nabc-123,x,1\n";
  for (const char* name : {"qrcode", "QR-Code", "code39ext"}) {
    const Result r = Spawn({"render", Sample("sample.xml"), "--data", Path("lower.csv"),
                            "--symbology", name, "-o", Out(std::string(name) + ".svg")});
    EXPECT_EQ(r.exit, 0) << name << ": " << r.err;
  }
}

TEST_F(RenderCommand, PrintWithoutPrinterSaysSo) {
  const Result r = Spawn({"print", Sample("sample.xml"), "--data", Sample("sample.csv")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("no default printer"), std::string::npos) << r.err;
  const Result named = Spawn({"print", Sample("sample.xml"), "--printer", "nosuch"});
  EXPECT_EQ(named.exit, 1);
  EXPECT_NE(named.err.find("no printer named nosuch"), std::string::npos) << named.err;
}

// A file that cannot be written whole (here a file size limit, as a full disk
// would) fails the run with a numbered error for every format, and the old
// files stay as they were.
TEST_F(RenderCommand, OutputThatCannotBeWrittenWholeFailsAndKeepsTheOldFiles) {
  for (const char* name : {"l.pdf", "l-0001.png", "l-0001.svg"})
    std::ofstream(Out(name)) << "old " << name;
  const auto old = OutContents();
  for (const char* name : {"l.pdf", "l.png", "l.svg"}) {
    const Result r = Spawn(
        {"render", Sample("sample.xml"), "--data", Sample("sample.csv"), "-o", Out(name)}, [] {
          ::signal(SIGXFSZ, SIG_IGN);
          const rlimit limit{10000, 10000};
          ::setrlimit(RLIMIT_FSIZE, &limit);
        });
    EXPECT_EQ(r.exit, 1) << name;
    EXPECT_NE(r.err.find("labelfile: error 75: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(OutContents() == old) << name;
  }
}

// Every format treats what stands at the output as the PDF path does: a
// read-only file is refused, a symbolic link is written through.
TEST_F(RenderCommand, EveryFormatRefusesReadOnlyFilesAndWritesThroughLinks) {
  for (const char* name : {"l.pdf", "l-0002.png", "l-0001.svg"}) {
    std::ofstream(Out(name)) << "read-only";
    fs::permissions(Out(name), fs::perms(0444));
  }
  const auto old = OutContents();
  for (const char* name : {"l.pdf", "l.png", "l.svg"}) {
    const Result r =
        Spawn({"render", Sample("sample.xml"), "--data", Sample("sample.csv"), "-o", Out(name)});
    EXPECT_EQ(r.exit, 1) << name;
    EXPECT_NE(r.err.find("labelfile: error 75: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("read-only"), std::string::npos) << r.err;
    EXPECT_TRUE(OutContents() == old) << name;
  }
  for (const auto& e : fs::directory_iterator(dir_ / "out")) fs::remove(e.path());

  const std::vector<std::pair<std::string, std::string>> links = {
      {"link.pdf", "%PDF"}, {"link.png", "\x89PNG"}, {"link.svg", "<?xml"}};
  for (const auto& [name, start] : links) {
    std::ofstream(Path("target-" + name)) << "old";
    fs::create_symlink("../target-" + name, Out(name));
    const Result r = Spawn({"render", Sample("sample.xml"), "-o", Out(name)});
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_TRUE(fs::is_symlink(Out(name))) << name;
    EXPECT_EQ(ReadAll(Path("target-" + name)).substr(0, start.size()), start) << name;
  }
  EXPECT_EQ(OutFiles(), (std::vector<std::string>{"link.pdf", "link.png", "link.svg"}));
}

// An output that is one of the inputs, however it is named, is refused
// before anything is written.
TEST_F(RenderCommand, AnOutputThatIsAnInputIsRefused) {
  fs::copy_file(Sample("sample.xml"), Out("layout.svg"));
  fs::copy_file(Sample("sample.csv"), Out("data.pdf"));
  fs::copy_file(Sample("sample.csv"), Out("n-0003.png"));
  fs::create_symlink("layout.svg", Out("to-layout.pdf"));
  fs::create_hard_link(Out("data.pdf"), Out("hard.pdf"));
  const auto old = OutContents();
  const std::string data = Out("data.pdf");
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{Out("layout.svg"), "-o", Out("layout.svg")}, "the layout file"},
      {{Out("layout.svg"), "-o", Out("to-layout.pdf")}, "the layout file"},
      {{Out("layout.svg"), "--data", data, "-o", Path("out/../out/data.pdf")}, "the data file"},
      {{Out("layout.svg"), "--data", data, "-o", Out("hard.pdf")}, "the data file"},
      {{Out("layout.svg"), "--data", Out("n-0003.png"), "-o", Out("n.png")}, "the data file"},
  };
  for (const auto& [args, what] : cases) {
    std::vector<std::string> command{"render"};
    command.insert(command.end(), args.begin(), args.end());
    const Result r = Spawn(command);
    EXPECT_EQ(r.exit, 1) << what;
    EXPECT_NE(r.err.find("labelfile: error 75: "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("is " + what), std::string::npos) << r.err;
    EXPECT_TRUE(OutContents() == old) << r.err;
  }
}

// A run ended by SIGTERM or SIGINT removes its temporaries; those a SIGKILL
// leaves are removed by the next run into the folder.
TEST_F(RenderCommand, AnEndedRunLeavesNoTemporaries) {
  std::ofstream csv(Path("many.csv"));
  csv << "cInvCode,cInvName,allowQty\n";
  for (int i = 0; i < 5000; ++i) csv << "A-" << i << ",x," << i << "\n";
  csv.close();
  auto hidden = [&] {
    for (const std::string& name : OutFiles())
      if (name.front() == '.') return true;
    return false;
  };
  for (const int signal : {SIGTERM, SIGINT, SIGKILL}) {
    // Low, for speed, yet enough dots for a module of the barcode each.
    const pid_t pid = Start({"render", Sample("sample.xml"), "--data", Path("many.csv"), "--dpi",
                             "60", "-o", Out("l.png")});
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!hidden() && std::chrono::steady_clock::now() < until)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(hidden()) << "no temporary appeared";
    ::kill(pid, signal);
    int ended = 0;
    labelfiletest::FinishLabelfile(dir_, pid, &ended);
    EXPECT_EQ(ended, signal);
    if (signal == SIGKILL) {
      EXPECT_TRUE(hidden());
      const Result next = Spawn({"render", Sample("sample.xml"), "-o", Out("l.png")});
      EXPECT_EQ(next.exit, 0) << next.err;
      EXPECT_EQ(OutFiles(), std::vector<std::string>{"l.png"});
    } else {
      EXPECT_TRUE(OutFiles().empty()) << signal << ": " << OutFiles().size();
    }
  }
}

// Records may come through a pipe, as "-" or /dev/stdin; errors in them name
// standard input.
TEST_F(RenderCommand, DataFromAPipe) {
  auto pipeIn = [](std::string text) {
    return [text] {
      int ends[2];
      if (::pipe(ends) != 0) ::_exit(126);
      if (::fork() == 0) {
        ::close(ends[0]);
        for (std::size_t at = 0; at < text.size();) {
          const ssize_t n = ::write(ends[1], text.data() + at, text.size() - at);
          if (n <= 0) break;
          at += static_cast<std::size_t>(n);
        }
        ::_exit(0);
      }
      ::close(ends[1]);
      ::dup2(ends[0], 0);
      ::close(ends[0]);
    };
  };
  const std::string csv = ReadAll(Sample("sample.csv"));
  for (const char* data : {"-", "/dev/stdin"}) {
    const Result r =
        Spawn({"render", Sample("sample.xml"), "--data", data, "-o", Out("l.pdf")}, pipeIn(csv));
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, "written: " + Out("l.pdf") + " (8 labels)\n");
    EXPECT_EQ(PdfPages(Out("l.pdf")), "8");
  }
  const Result bad = Spawn({"render", Sample("sample.xml"), "--data", "-", "-o", Out("bad.pdf")},
                           pipeIn("cInvCode,cInvName,allowQty\nA-1,x\n"));
  EXPECT_EQ(bad.exit, 1);
  EXPECT_NE(bad.err.find("standard input: line 2: 2 cells"), std::string::npos) << bad.err;
  EXPECT_EQ(OutFiles(), std::vector<std::string>{"l.pdf"});
}
