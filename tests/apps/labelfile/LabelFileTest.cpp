#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/labelfile/LabelFileCommands.h"
#include "apps/labelfile/LabelJson.h"
#include "apps/labelfile/LabelSummary.h"
#include "platform/system/FileAccess.h"
#include "tests/apps/labelfile/LabelfileProcess.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

using labelfiletest::ReadAll;
using labelfiletest::Result;

std::string Fixture(const std::string& name) {
  return std::string(LDS_TEST_DATA_DIR) + "/layouts/" + name;
}

Result RunInProcess(const std::vector<std::string>& args, const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out, err;
  Result r;
  r.exit = lumerak::RunLabelFile(args, in, out, err);
  r.out = out.str();
  r.err = err.str();
  return r;
}

class LabelFileTool : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("labelfile-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // Runs the built executable with `input` on its standard input.
  Result Spawn(const std::vector<std::string>& args, const std::string& input = "") const {
    return labelfiletest::RunLabelfile(dir_, args, input);
  }

  fs::path dir_;
};

const json kWorkedExample = json::parse(R"({
  "BillWidth": 300, "BillHeight": 150,
  "ColScales": ["-1", "54", "109"], "RowScales": ["-1", "22"],
  "BillElements": [{
    "Name": "制表元素_1", "TypeCode": 2, "Value": "数量", "DataSource": "",
    "Left": 150, "Top": 150, "Width": 1500, "Height": 345, "Align": 0, "Border": 1, "TabIndex": 0,
    "FontName": "宋体", "FontSize": 9, "FontBold": false, "FontItalic": false,
    "FontColor": 0, "BackColor": 16777215}]
})");

const json kRich = json::parse(R"({
  "BillWidth": 400, "BillHeight": 200,
  "ColScales": ["-1", "80", "160"], "RowScales": ["-1", "30", "60"],
  "BillElements": [
    {"Name": "品名", "TypeCode": 0, "Value": "品名: <名称> & 們", "DataSource": "ItemName",
     "Left": 0, "Top": -15, "Width": 3000, "Height": 450, "Align": 2, "Border": 2, "TabIndex": 3,
     "FontName": "黑体", "FontSize": 10.5, "FontBold": true, "FontItalic": true,
     "FontColor": 255, "BackColor": -2147483633},
    {"Name": "条码", "TypeCode": 7, "Value": "00123", "DataSource": "ItemCode",
     "Left": 150, "Top": 600, "Width": 3000, "Height": 900, "Align": 0, "Border": 0, "TabIndex": 0,
     "FontName": "宋体", "FontSize": 9, "FontBold": false, "FontItalic": false,
     "FontColor": 0, "BackColor": 0}]
})");

}  // namespace

TEST_F(LabelFileTool, ShowJsonGivesTheWholeShape) {
  const Result r = RunInProcess({"show", "--json", Fixture("worked-example.xml")});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(json::parse(r.out), kWorkedExample);
}

TEST_F(LabelFileTool, CreateThenShowJsonGivesTheSameJson) {
  std::ofstream(Path("in.json")) << kRich.dump();
  ASSERT_EQ(RunInProcess({"create", Path("in.json"), Path("out.xml")}).exit, 0);
  const Result shown = RunInProcess({"show", "--json", Path("out.xml")});
  ASSERT_EQ(shown.exit, 0) << shown.err;
  EXPECT_EQ(json::parse(shown.out), kRich);
}

// An absent key means what the absent key of a layout file means.
TEST_F(LabelFileTool, AbsentKeysMeanWhatTheyMeanInAFile) {
  const auto label = lumerak::LabelFromJson(json::parse(R"({"BillElements": [{"Name": "x"}]})"));
  const auto j = lumerak::LabelToJson(*label);
  EXPECT_EQ(j["BillWidth"], 0);
  EXPECT_TRUE(j["ColScales"].empty());
  const auto& e = j["BillElements"][0];
  EXPECT_EQ(e["Name"], "x");
  EXPECT_EQ(e["TypeCode"], 0);
  EXPECT_EQ(e["Value"], "");
  EXPECT_EQ(e["Border"], 0);
  EXPECT_EQ(e["FontName"], "宋体");
  EXPECT_EQ(e["FontSize"], 9);
  EXPECT_EQ(e["FontBold"], false);
  EXPECT_EQ(e["FontItalic"], false);
  EXPECT_EQ(e["BackColor"], 0xFFFFFF) << "a file without BackColor means white";
  EXPECT_EQ(lumerak::LabelToJson(*lumerak::LabelFromJson(json::object()))["BillElements"].size(),
            0u);
}

TEST_F(LabelFileTool, JsonOfTheWrongShapeIsRefusedNamingTheKey) {
  struct Case {
    const char* json;
    const char* message;
  };
  // Each message carries the error's number and names the source.
  const Case cases[] = {
      {R"([1, 2])", "error 13: standard input: the label must be a JSON object"},
      {R"({"BillWidth": "300"})", "error 13: standard input: BillWidth: expected an integer"},
      {R"({"BillWidth": 3000000000})", "error 6: standard input: BillWidth: out of range"},
      {R"({"BillWidht": 300})", "error 5: standard input: BillWidht: unknown key"},
      {R"({"ColScales": ["-1", 54]})", "error 13: standard input: ColScales[1]: expected a text"},
      {R"({"BillElements": {}})", "error 13: standard input: BillElements: expected a list"},
      {R"({"BillElements": [{}, 5]})",
       "error 13: standard input: BillElements[1]: expected an object"},
      {R"({"BillElements": [{"Left": 1.5}]})",
       "error 13: standard input: BillElements[0].Left: expected an integer"},
      {R"({"BillElements": [{"Border": 256}]})",
       "error 6: standard input: BillElements[0].Border: out of range"},
      {R"({"BillElements": [{"FontSize": 0}]})", "standard input: BillElements[0].FontSize:"},
      {R"({"BillElements": [{"FontName": ""}]})", "standard input: BillElements[0].FontName:"},
      {R"({"BillElements": [{"FontBold": 1}]})",
       "error 13: standard input: BillElements[0].FontBold: expected true or false"},
      {R"({"BillWidth": )",
       "error 5: standard input: not valid JSON at line 1, column 15 (byte 14): the text ends "
       "early\n"},
      {"{\n \"BillWidth\": x}",
       "error 5: standard input: not valid JSON at line 2, column 15 (byte 16): unexpected 'x'\n"},
      {R"({"BillWidth": 1e400})",
       "error 6: standard input: a number beyond the range of a double (about 1.8e308)\n"},
  };
  for (const Case& c : cases) {
    const Result r = RunInProcess({"create", "-", Path("out.xml")}, c.json);
    EXPECT_EQ(r.exit, 1) << c.json;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.json << " gave: " << r.err;
    EXPECT_EQ(r.err.find("json.exception"), std::string::npos) << "the library's own text";
    EXPECT_FALSE(fs::exists(Path("out.xml"))) << c.json;
  }
}

TEST_F(LabelFileTool, CheckNamesEveryFailureWithItsErrorNumber) {
  struct Case {
    std::string file;
    const char* message;
  };
  const Case cases[] = {
      {Path("missing.xml"), "error 53: "},
      {Fixture("not-well-formed.xml"), "error -2147221503: "},
      {Fixture("no-label.xml"), "error 424: "},
      {Fixture("unregistered-class.xml"), "error -2147221005: "},
      {Fixture("bad-gbk.xml"), "error 5: "},
  };
  // "labelfile: error N: FILE: message", the file named once.
  for (const Case& c : cases) {
    const Result r = RunInProcess({"check", c.file});
    EXPECT_EQ(r.exit, 1) << c.file;
    EXPECT_TRUE(r.out.empty()) << c.file;
    const std::string head = std::string("labelfile: ") + c.message + c.file + ": ";
    EXPECT_TRUE(r.err.starts_with(head)) << c.file << " gave: " << r.err;
    EXPECT_EQ(r.err.find(c.file, head.size()), std::string::npos) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << "one line: " << r.err;
  }
  EXPECT_EQ(RunInProcess({"check", Fixture("worked-example.xml")}).out, "ok: 1 elements\n");
}

TEST_F(LabelFileTool, ShowSummaryListsPageScalesAndElements) {
  const Result r = RunInProcess({"show", Fixture("worked-example.xml")});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_NE(r.out.find("300 x 150"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("-1, 54, 109"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("制表元素_1"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("数量"), std::string::npos) << r.out;
  EXPECT_EQ(lumerak::DisplayWidth("制表元素_1"), 10u);
}

TEST_F(LabelFileTool, ExecutableCreatesFromStdinChecksAndResavesUnchanged) {
  Result r = Spawn({"create", "-", Path("a.xml")}, kRich.dump());
  ASSERT_EQ(r.exit, 0) << r.err;
  r = Spawn({"check", Path("a.xml")});
  EXPECT_EQ(r.exit, 0);
  EXPECT_EQ(r.out, "ok: 2 elements\n");
  r = Spawn({"resave", Path("a.xml"), Path("b.xml")});
  ASSERT_EQ(r.exit, 0) << r.err;
  EXPECT_EQ(sys::FileAccess::ReadWholeFile(Path("a.xml")),
            sys::FileAccess::ReadWholeFile(Path("b.xml")));
}

// Standard input is held to the limit of a file read whole (an endless one
// too), and a JSON file is not replaced by the layout made from it.
TEST_F(LabelFileTool, CreateHoldsStandardInputToTheFileLimitAndKeepsItsInput) {
  const Result endless = labelfiletest::RunLabelfile(
      dir_, {"create", "-", Path("a.xml")}, "", [] { ::dup2(::open("/dev/zero", O_RDONLY), 0); });
  EXPECT_EQ(endless.exit, 1);
  EXPECT_NE(endless.err.find("labelfile: error 75: standard input: larger than the 64 MiB"),
            std::string::npos)
      << endless.err;
  EXPECT_FALSE(fs::exists(Path("a.xml")));

  std::ofstream(Path("in.json")) << kWorkedExample.dump();
  const Result same = Spawn({"create", Path("in.json"), dir_.string() + "/./in.json"});
  EXPECT_EQ(same.exit, 1);
  EXPECT_NE(same.err.find("labelfile: error 75: "), std::string::npos) << same.err;
  EXPECT_NE(same.err.find("is the JSON file"), std::string::npos) << same.err;
  EXPECT_EQ(ReadAll(Path("in.json")), kWorkedExample.dump());
}

TEST_F(LabelFileTool, ExecutableExitCodes) {
  struct Case {
    std::vector<std::string> args;
    std::string input;
    int exit;
    const char* expected;  // in stdout for 0, in stderr otherwise
  };
  const Case cases[] = {
      {{"--help"}, "", 0, "show --json FILE"},
      {{}, "", 2, "no command"},
      {{"frobnicate"}, "", 2, "unknown command"},
      {{"check"}, "", 2, "takes 1 argument"},
      {{"show", "--yaml", "x"}, "", 2, "takes 1 argument"},
      {{"check", Fixture("no-label.xml")}, "", 1, "error 424"},
      {{"create", "-", "out.xml"},
       "{\"BillWidth\": ",
       1,
       "error 5: standard input: not valid JSON"},
      {{"create", "missing.json", "out.xml"}, "", 1, "error 53"},
  };
  for (const Case& c : cases) {
    const Result r = Spawn(c.args, c.input);
    EXPECT_EQ(r.exit, c.exit) << (c.args.empty() ? "" : c.args[0]) << ": " << r.err;
    const std::string& text = c.exit == 0 ? r.out : r.err;
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
  }
}
