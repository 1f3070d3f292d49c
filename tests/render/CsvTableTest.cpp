#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "render/RenderError.h"
#include "render/sources/CsvTable.h"

namespace fs = std::filesystem;

namespace {

using render::CsvTable;
using Rows = std::vector<std::vector<std::string>>;

struct ReadCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> columns;
  Rows records;
  std::vector<std::size_t> lines;
  ReadCase(const char* n, std::string b, std::vector<std::string> c, Rows r,
           std::vector<std::size_t> l = {})
      : name(n),
        bytes(std::move(b)),
        columns(std::move(c)),
        records(std::move(r)),
        lines(std::move(l)) {}
};

class CsvRead : public ::testing::TestWithParam<ReadCase> {};

std::string Repeat(const std::string& piece, std::size_t times) {
  std::string out;
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

Rows AllRecords(const CsvTable& table) {
  Rows rows;
  table.ForEach(1, table.RecordCount(), [&](std::size_t number, const std::vector<std::string>& r) {
    EXPECT_EQ(number, rows.size() + 1);
    rows.push_back(r);
  });
  return rows;
}

// From memory and from a file alike.
TEST_P(CsvRead, GivesColumnsAndRecords) {
  const ReadCase& c = GetParam();
  const fs::path file = fs::temp_directory_path() / ("csv-" + std::to_string(::getpid()) + ".csv");
  std::ofstream(file, std::ios::binary) << c.bytes;
  for (const CsvTable& table :
       {CsvTable::Parse(c.bytes, "data.csv"), CsvTable::Read(file.string())}) {
    EXPECT_EQ(table.Columns(), c.columns);
    EXPECT_EQ(table.RecordCount(), c.records.size());
    EXPECT_EQ(AllRecords(table), c.records);
  }
  fs::remove(file);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvRead,
    ::testing::Values(
        ReadCase{"Plain",
                 "cInvCode,cInvName\nA1,螺丝\nA2,垫片\n",
                 {"cInvCode", "cInvName"},
                 {{"A1", "螺丝"}, {"A2", "垫片"}}},
        ReadCase{"QuotesAndCommas",
                 "a,b\n\"x, y\",\"say \"\"hi\"\"\"\n",
                 {"a", "b"},
                 {{"x, y", "say \"hi\""}}},
        ReadCase{"LineBreakInQuotes",
                 "a,b\n\"one\ntwo\",z\nlast,row\n",
                 {"a", "b"},
                 {{"one\ntwo", "z"}, {"last", "row"}}},
        ReadCase{
            "CrLfAndNoFinalNewline", "a,b\r\n1,2\r\n3,4", {"a", "b"}, {{"1", "2"}, {"3", "4"}}},
        ReadCase{"SpacesAndEmptyCellsKept", "a,b,c\n x ,,\n", {"a", "b", "c"}, {{" x ", "", ""}}},
        ReadCase{"ByteOrderMark",
                 "\xEF\xBB\xBF"
                 "cInvCode,qty\nA,1\n",
                 {"cInvCode", "qty"},
                 {{"A", "1"}}},
        // 存货 in GBK: not valid UTF-8, so the file is read as GBK.
        ReadCase{"Gbk", "code,name\nA,\xB4\xE6\xBB\xF5\n", {"code", "name"}, {{"A", "存货"}}},
        ReadCase{"HeaderOnly", "a,b\n", {"a", "b"}, {}},
        // Long lines are read in pieces, which cut characters of both codes.
        ReadCase{"LongUtf8Line",
                 "a,b\nx," + Repeat("存", 70000) + "\n",
                 {"a", "b"},
                 {{"x", Repeat("存", 70000)}}},
        ReadCase{"LongGbkLine",
                 "a,b\nx,y" + Repeat("\xB4\xE6", 70000) + "\n",
                 {"a", "b"},
                 {{"x", "y" + Repeat("存", 70000)}}},
        ReadCase{"CellAtTheLimit",
                 "a\n" + std::string(CsvTable::kMaxCellBytes, 'x') + "\n",
                 {"a"},
                 {{std::string(CsvTable::kMaxCellBytes, 'x')}}},
        ReadCase{"BlankLinesSkipped", "a\n\n1\n\n2\n", {"a"}, {{"1"}, {"2"}}}),
    [](const auto& test) { return std::string(test.param.name); });

struct FailCase {
  const char* name;
  std::string bytes;
  std::string message;
};

class CsvRefusal : public ::testing::TestWithParam<FailCase> {};

TEST_P(CsvRefusal, SaysWhatIsWrongAndWhere) {
  try {
    CsvTable::Parse(GetParam().bytes, "data.csv");
    FAIL() << "no error";
  } catch (const render::RenderError& e) {
    EXPECT_NE(std::string(e.what()).find(GetParam().message), std::string::npos) << e.what();
    EXPECT_EQ(std::string(e.what()).rfind("data.csv: ", 0), 0u) << e.what();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CsvRefusal,
    ::testing::Values(
        FailCase{"Empty", "", "empty"}, FailCase{"OnlyBom", "\xEF\xBB\xBF", "empty"},
        FailCase{"TooFewCells", "a,b,c\n1,2,3\n4,5\n", "line 3: 2 cells where the header has 3"},
        FailCase{"TooManyCells", "a,b\n\"x\ny\",2\n1,2,3\n",
                 "line 4: 3 cells where the header has 2"},
        FailCase{"AfterBlankLines", "a,b\n\n\n1\n", "line 4: 1 cell where the header has 2"},
        FailCase{"UnclosedQuote", "a,b\n1,\"open\n", "line 2"},
        FailCase{"StrayQuote", "a,b\n1,x\"y\"z\n", "line 2"},
        FailCase{"NeitherUtf8NorGbk", "a\n\xFF\xFF\n", "neither UTF-8 nor GBK"},
        FailCase{"CellAboveTheLimit",
                 "a,b,c\n1,2,3\n4,5,\"" + std::string(CsvTable::kMaxCellBytes, 'x') + "\ny\"\n",
                 "line 3, column 3: a cell of more than 1 MiB"},
        FailCase{"HugeCellAtTheEnd", "a,b\n1," + std::string(3 * CsvTable::kMaxCellBytes, 'x'),
                 "line 2, column 2: a cell of more than 1 MiB"}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(CsvTableTest, FindsColumnsWithoutRegardToCase) {
  const CsvTable table = CsvTable::Parse("cInvCode,名称\n1,2\n", "x");
  EXPECT_EQ(table.ColumnIndex("CINVCODE"), 0);
  EXPECT_EQ(table.ColumnIndex("名称"), 1);
  EXPECT_EQ(table.ColumnIndex("cInvName"), -1);
}

}  // namespace
