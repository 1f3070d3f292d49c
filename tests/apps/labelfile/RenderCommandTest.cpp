#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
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
  // print server's job would run it.
  Result Spawn(const std::vector<std::string>& args) const {
    return labelfiletest::RunLabelfile(dir_, args, "", [] {
      ::setenv("LC_ALL", "C", 1);
      ::unsetenv("LANG");
      ::unsetenv("DISPLAY");
      ::unsetenv("QT_QPA_PLATFORM");
    });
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

}  // namespace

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
      {{"print", xml, "-o", Out("x.pdf")}, "unknown option -o"},
  };
  for (const auto& [args, message] : cases) {
    const Result r = Spawn(args);
    EXPECT_EQ(r.exit, 2) << message;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  EXPECT_TRUE(OutFiles().empty());
}

// Data faults are found before anything is written and leave no file.
TEST_F(RenderCommand, BadDataStopsTheRunWithoutOutput) {
  std::ofstream(Path("missing.csv")) << "cInvCode,allowQty\nA-1,3\n";
  std::ofstream(Path("ragged.csv"))
      << "cInvCode,cInvName,allowQty\nA-1,x,3\n\"A-2\nB\",y\nA-3,z,1\n";
  std::ofstream(Path("empty.csv")) << "";
  std::ofstream(Path("header.csv")) << "cInvCode,cInvName,allowQty\n";
  std::ofstream(Path("ean.csv")) << "cInvCode,cInvName,allowQty\n5901234123457,x,1\n123,y,2\n";
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"--data", Path("missing.csv")}, "missing.csv: no column cInvName, which the label prints"},
      {{"--data", Path("ragged.csv")}, "ragged.csv: line 3: 2 cells where the header has 3"},
      {{"--data", Path("empty.csv")}, "empty.csv: the file is empty"},
      {{"--data", Path("header.csv")}, "no records"},
      {{"--data", Path("nothere.csv")}, "nothere.csv"},
      {{"--data", Path("ean.csv"), "--symbology", "ean-13"},
       "制表元素_7, record 2: cannot encode \"123\" as EAN-13: EAN-13 takes 12 digits"},
      {{"--data", Path("header.csv"), "-o", Out("x.bmp")},
       "must end in .pdf, .png, .svg, .zpl or .pwg"},
  };
  for (const std::string& out : {std::string("labels.pdf"), std::string("labels.png")}) {
    for (const auto& [options, message] : cases) {
      std::vector<std::string> args{"render", Sample("sample.xml"), "-o", Out(out)};
      args.insert(args.end(), options.begin(), options.end());
      const Result r = Spawn(args);
      EXPECT_EQ(r.exit, 1) << message;
      EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
      EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
  }
  EXPECT_TRUE(OutFiles().empty());
}

TEST_F(RenderCommand, PrintWithoutPrinterSaysSo) {
  const Result r = Spawn({"print", Sample("sample.xml"), "--data", Sample("sample.csv")});
  EXPECT_EQ(r.exit, 1);
  EXPECT_NE(r.err.find("no default printer"), std::string::npos) << r.err;
  const Result named = Spawn({"print", Sample("sample.xml"), "--printer", "nosuch"});
  EXPECT_EQ(named.exit, 1);
  EXPECT_NE(named.err.find("no printer named nosuch"), std::string::npos) << named.err;
}
