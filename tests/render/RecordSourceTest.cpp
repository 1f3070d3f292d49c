#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include "RenderTestSupport.h"
#include "SourceTestSupport.h"
#include "render/RenderError.h"
#include "render/sources/RecordSource.h"

namespace {

using namespace rendertest;
using render::RecordSource;
using Rows = std::vector<std::vector<std::string>>;

std::string Fixture(const std::string& name) {
  return std::string(LDS_SOURCE_DIR) + "/tests/data/sources/" + name;
}

// What every fixture sheet holds, as a label prints it.
const std::vector<std::string> kColumns = {"cInvCode", "cBatch", "allowQty",
                                           "price",    "made",   "note"};
const Rows kRecords = {
    {"A-10001", "B2024", "10000000", "2.50", "2024-03-09", "存货 螺丝钉"},
    {"A-10002", "", "3", "0.10", "2024-12-31T13:45:00", ""},
    {"A-10003", "B2025", "0", "-7.25", "1999-01-01", "last"},
};

std::string Message(const std::function<void()>& run) {
  try {
    run();
  } catch (const render::RenderError& e) {
    return e.what();
  }
  return "(no error)";
}

// The same sheet written by three writers that are not ours (shared
// strings, inline strings, OpenDocument) reads the same: strings, numbers
// as shown (no exponent, the format's decimals), dates as ISO dates, empty
// cells, a blank row skipped; the row numbers are the sheet's.
TEST(RecordSourceTest, SpreadsheetsReadAsTheSheetShowsThem) {
  EnsureApp();
  for (const char* file : {"items.xlsx", "items-inline.xlsx", "items.ods"}) {
    SCOPED_TRACE(file);
    auto source = RecordSource::Open(Fixture(file));
    EXPECT_EQ(source->Columns(), kColumns);
    std::vector<std::string> where;
    Rows rows;
    source->ForEach([&](const render::Record& r) {
      where.push_back(r.where);
      rows.push_back(r.values);
      EXPECT_EQ(r.number, rows.size());
      return true;
    });
    EXPECT_EQ(rows, kRecords);
    EXPECT_EQ(where, (std::vector<std::string>{"row 2", "row 3", "row 5"}));
    // A sheet by name.
    auto stock = RecordSource::Open(Fixture(file) + "?sheet=Stock");
    EXPECT_EQ(stock->Columns(), (std::vector<std::string>{"SN", "qty"}));
    EXPECT_EQ(AllValues(*stock), (Rows{{"S1", "2"}}));
    EXPECT_NE(Message([&] {
                RecordSource::Open(Fixture(file) + "?sheet=Nope");
              }).find("no sheet named Nope (sheets: Items, Stock)"),
              std::string::npos);
  }
}

TEST(RecordSourceTest, JsonLinesTakeEveryKeyInTheOrderItFirstAppears) {
  EnsureApp();
  TempFolder dir;
  const std::string path = dir.File(
      "items.jsonl",
      "{\"cInvCode\":\"A-1\",\"allowQty\":10000000,\"price\":2.5}\n"
      "\n"
      "{\"allowQty\":1e7,\"ok\":true,\"cInvCode\":\"存货\",\"none\":null,\"list\":[1,\"x\"]}\r\n");
  auto source = RecordSource::Open(path);
  EXPECT_EQ(source->Columns(),
            (std::vector<std::string>{"cInvCode", "allowQty", "price", "ok", "none", "list"}));
  EXPECT_EQ(source->Count(), 2u);
  std::vector<std::string> where;
  source->ForEach([&](const render::Record& r) {
    where.push_back(r.where);
    return true;
  });
  EXPECT_EQ(where, (std::vector<std::string>{"line 1", "line 3"}));
  auto again = RecordSource::Open(path);
  EXPECT_EQ(AllValues(*again), (Rows{{"A-1", "10000000", "2.5", "", "", ""},
                                     {"存货", "10000000", "", "true", "", "[1,\"x\"]"}}));
}

class SqliteSource : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureApp();
    path_ = dir_.File("stock.db");
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), "writer");
      db.setDatabaseName(QString::fromStdString(path_));
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(
          q.exec("CREATE TABLE \"stock items\" (cInvCode TEXT, allowQty INTEGER, "
                 "price REAL, made TEXT, bad BLOB)"));
      ASSERT_TRUE(
          q.exec("INSERT INTO \"stock items\" VALUES ('A-1', 10000000, 1e7, "
                 "'2024-03-09', NULL), ('''; DROP TABLE x; --', 3, 0.1, NULL, NULL)"));
      ASSERT_TRUE(q.exec("INSERT INTO \"stock items\" VALUES ('bytes', 1, 1, '', X'41FF')"));
      db.close();
    }
    QSqlDatabase::removeDatabase("writer");
  }
  TempFolder dir_;
  std::string path_;
};

// A table by name (quoted, so a name with a space works) or a query, values
// as text (numbers without exponent, NULL empty); the file is opened
// read-only, so a query that writes fails and the table stays as it was.
TEST_F(SqliteSource, TableOrQueryReadOnly) {
  auto query = RecordSource::Open(
      "sqlite:" + path_ +
      "?query=SELECT cInvCode, allowQty, price, made FROM \"stock items\" WHERE allowQty > 1");
  EXPECT_EQ(query->Columns(), (std::vector<std::string>{"cInvCode", "allowQty", "price", "made"}));
  EXPECT_EQ(AllValues(*query), (Rows{{"A-1", "10000000", "10000000", "2024-03-09"},
                                     {"'; DROP TABLE x; --", "3", "0.1", ""}}));
  query.reset();

  // The third row's blob is no UTF-8: the table reads up to it.
  auto table = RecordSource::Open(path_ + "?table=stock items");
  std::size_t rows = 0;
  const std::string message = Message([&] {
    table->ForEach([&](const render::Record&) {
      ++rows;
      return true;
    });
  });
  EXPECT_EQ(rows, 2u);
  EXPECT_NE(message.find("row 3: the value of bad is not valid UTF-8"), std::string::npos)
      << message;
  table.reset();

  EXPECT_NE(Message([&] {
              RecordSource::Open("sqlite:" + path_ + "?query=DELETE FROM \"stock items\"");
            }).find("sqlite:" + path_),
            std::string::npos);
  auto count =
      RecordSource::Open("sqlite:" + path_ + "?query=SELECT count(*) AS n FROM \"stock items\"");
  EXPECT_EQ(AllValues(*count), (Rows{{"3"}}));
}

struct Refusal {
  const char* name;
  std::function<std::string(const TempFolder&)> location;  // makes the source's file
  std::string message;                                     // a piece of the error
};

std::string Repeated(std::string_view piece, std::size_t times) {
  std::string s;
  s.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) s += piece;
  return s;
}

// An XLSX package around `sheet`, the sheet part's XML.
std::string Workbook(const TempFolder& dir, const std::string& sheet,
                     const std::string& strings = "<sst/>") {
  const std::string path = dir.File("book.xlsx");
  WriteZip(
      path,
      {{"xl/workbook.xml",
        "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" r:id=\"rId1\"/></sheets></workbook>"},
       {"xl/_rels/workbook.xml.rels",
        "<Relationships><Relationship Id=\"rId1\" Target=\"worksheets/sheet1.xml\"/>"
        "</Relationships>"},
       {"xl/sharedStrings.xml", strings},
       {"xl/worksheets/sheet1.xml",
        "<worksheet><sheetData>" + sheet + "</sheetData></worksheet>"}});
  return path;
}

const std::string kHeader =
    "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>code</t></is></c></row>";

class SourceRefusal : public ::testing::TestWithParam<Refusal> {};

// Each bad source is a clear error naming the source and, where it has one,
// the row; none crashes or hangs.
TEST_P(SourceRefusal, NamesTheSourceAndTheRow) {
  EnsureApp();
  TempFolder dir;
  const std::string location = GetParam().location(dir);
  const std::string message = Message([&] {
    auto source = RecordSource::Open(location);
    AllValues(*source);
  });
  EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, SourceRefusal,
    ::testing::Values(
        Refusal{"MergedXlsxHeader", [](const TempFolder&) { return Fixture("merged-header.xlsx"); },
                "merged-header.xlsx: row 1: the header has merged cells"},
        Refusal{"MergedOdsHeader", [](const TempFolder&) { return Fixture("merged-header.ods"); },
                "merged-header.ods: row 1: the header has merged cells"},
        Refusal{"NotAZip", [](const TempFolder& d) { return d.File("plain.xlsx", "code\nA-1\n"); },
                "plain.xlsx: the file is not a spreadsheet (no zip archive)"},
        Refusal{"ZipWithoutWorkbook",
                [](const TempFolder& d) {
                  WriteZip(d.File("other.ods"), {{"a.txt", "x"}});
                  return d.File("other.ods");
                },
                "other.ods: the file is a zip archive but no OpenDocument spreadsheet"},
        Refusal{"BrokenSheetXml",
                [](const TempFolder& d) {
                  return Workbook(d, kHeader + "<row r=\"2\"><c r=\"A2\"><v>1</c></row>");
                },
                "book.xlsx: the sheet's XML is broken at line 1"},
        Refusal{"ZipBomb",
                [](const TempFolder& d) {
                  return Workbook(d, kHeader + Repeated("<row><c><v>1</v></c></row>", 800000));
                },
                "refused as a zip bomb"},
        Refusal{"CellBeyondTheHeader",
                [](const TempFolder& d) {
                  return Workbook(d, kHeader + "<row r=\"4\"><c r=\"C4\"><v>1</v></c></row>");
                },
                "book.xlsx: row 4: a value in column C, beyond the header's 1 columns"},
        Refusal{"SharedStringOutOfRange",
                [](const TempFolder& d) {
                  return Workbook(d,
                                  kHeader + "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>5</v></c></row>");
                },
                "book.xlsx: row 2: cell A names shared string '5'"},
        Refusal{"CellOverOneMiB",
                [](const TempFolder& d) {
                  // Letters that do not compress, so the zip bomb limit stays away.
                  std::string big(std::size_t{2} << 20, 'a');
                  std::uint32_t state = 1;
                  for (char& c : big) {
                    state = state * 1103515245u + 12345u;
                    c = static_cast<char>('a' + (state >> 16) % 26);
                  }
                  return Workbook(d, kHeader + "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t>" +
                                         big + "</t></is></c></row>");
                },
                "book.xlsx: row 2: a cell holds more than 1 MiB"},
        Refusal{"EmptySheet", [](const TempFolder& d) { return Workbook(d, ""); },
                "book.xlsx: the sheet is empty"},
        Refusal{"JsonNotAnObject",
                [](const TempFolder& d) { return d.File("a.jsonl", "{\"a\":1}\n[1]\n"); },
                "a.jsonl: line 2: not a JSON object"},
        Refusal{"JsonBroken",
                [](const TempFolder& d) { return d.File("a.jsonl", "{\"a\":1}\n{\"a\":\n"); },
                "a.jsonl: line 2: not JSON"},
        Refusal{"JsonLineTooLong",
                [](const TempFolder& d) {
                  return d.File("a.jsonl", "{\"a\":1}\n{\"a\":\"" +
                                               std::string(std::size_t{17} << 20, 'x') + "\"}\n");
                },
                "a.jsonl: line 2: longer than 16 MiB"},
        Refusal{"JsonNul",
                [](const TempFolder& d) { return d.File("a.jsonl", "{\"a\":\"x\\u0000y\"}\n"); },
                "a.jsonl: line 1: the value of a holds a NUL byte"},
        Refusal{"JsonNotUtf8",
                [](const TempFolder& d) { return d.File("a.jsonl", "{\"a\":\"\xFF\"}\n"); },
                "a.jsonl: line 1: not JSON"},
        Refusal{"SqliteMissingFile",
                [](const TempFolder& d) { return "sqlite:" + d.File("none.db") + "?table=t"; },
                "none.db: no database file"},
        Refusal{"SqliteNotADatabase",
                [](const TempFolder& d) { return d.File("x.db", "not a database") + "?table=t"; },
                "x.db: table t cannot be read: file is not a database"},
        Refusal{"SqliteNoSuchTable",
                [](const TempFolder& d) {
                  std::ofstream(d.File("x.db"));  // SQLite's empty database
                  return "sqlite:" + d.File("x.db") + "?table=t";
                },
                "x.db: table t cannot be read: no such table: t"},
        Refusal{"SqlNeedsTableOrQuery",
                [](const TempFolder& d) { return "sqlite:" + d.File("x.db", "x"); },
                "name either a table (?table=T) or a query (?query=Q)"},
        Refusal{"PasswordInTheUrl",
                [](const TempFolder&) {
                  return std::string("postgresql://clerk:s3cret@db.example/stock?table=t");
                },
                "postgresql://clerk@db.example/stock?table=t: a password does not belong"},
        Refusal{"UnknownSetting",
                [](const TempFolder& d) { return d.File("a.xlsx", "x") + "?tabel=t"; },
                "unknown setting 'tabel'"}),
    [](const ::testing::TestParamInfo<Refusal>& p) { return p.param.name; });

// A password in a data location never shows in a message.
TEST(RecordSourceTest, PasswordsAreNeverPrinted) {
  EnsureApp();
  for (const char* location :
       {"postgresql://clerk:s3cret@db.example/stock?table=t", "mysql://u:s3cret@h/d?table=t",
        "postgresql://u@h/d?table=t&password=s3cret"}) {
    const std::string message = Message([&] { RecordSource::Open(location); });
    EXPECT_EQ(message.find("s3cret"), std::string::npos) << message;
    EXPECT_NE(message, "(no error)");
  }
}

}  // namespace
