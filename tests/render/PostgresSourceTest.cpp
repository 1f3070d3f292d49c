#include <gtest/gtest.h>

#include <ZXing/BarcodeFormat.h>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <cstdio>
#include <memory>

#include "PostgresServer.h"
#include "RenderTestSupport.h"
#include "SourceTestSupport.h"
#include "render/RenderError.h"
#include "render/output/RecordRun.h"
#include "render/sources/RecordSource.h"

namespace {

using namespace rendertest;

class PostgresSource : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    EnsureApp();
    server_ = new PostgresServer;
    if (!server_->Skip().empty()) return;
    {
      QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), "writer");
      db.setHostName(QString::fromStdString(server_->SocketFolder()));
      db.setUserName(QStringLiteral("postgres"));
      db.setDatabaseName(QStringLiteral("postgres"));
      ASSERT_TRUE(db.open());
      QSqlQuery q(db);
      ASSERT_TRUE(q.exec("CREATE TABLE items (code text, qty integer, made date)"));
      ASSERT_TRUE(
          q.exec("INSERT INTO items SELECT 'P' || lpad(g::text, 5, '0'), g % 3, "
                 "date '2024-01-01' + g FROM generate_series(1, 10000) g"));
    }
    QSqlDatabase::removeDatabase("writer");
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }
  void SetUp() override {
    if (!server_->Skip().empty()) GTEST_SKIP() << server_->Skip();
  }
  static std::string Url(const std::string& what) {
    return "postgresql://postgres@localhost/postgres?host=" + server_->SocketFolder() + "&" + what;
  }
  static std::string Message(const std::string& location) {
    try {
      render::RecordSource::Open(location);
    } catch (const render::RenderError& e) {
      return e.what();
    }
    return "(no error)";
  }
  static PostgresServer* server_;
};

PostgresServer* PostgresSource::server_ = nullptr;

// Every row of a 10,000-row table drawn on a label whose Code 128 scans
// back to that row's code; the rows stream through one at a time.
TEST_F(PostgresSource, TenThousandRowsPrintWithTheirOwnCodes) {
  ElementDesc barcode;
  barcode.type = tfcanvas::betBarcode;
  barcode.source = "code";
  barcode.width = 2880;
  barcode.height = 720;
  barcode.align = 2;
  auto label = MakeLabel(200, 60, {barcode});
  render::LabelPainter painter(*label);
  auto source = render::RecordSource::Open(Url("table=items"));
  EXPECT_EQ(source->Columns(), (std::vector<std::string>{"code", "qty", "made"}));
  render::RecordRun run(*source, {});
  run.Bind(painter);
  std::size_t pages = 0, wrong = 0;
  ImageOutput output(painter.PageSizeTwips(), 150, [&](std::size_t number, const QImage& page) {
    ++pages;
    char expected[16];
    std::snprintf(expected, sizeof expected, "P%05zu", number);
    const QImage gray = page.convertToFormat(QImage::Format_Grayscale8);
    const ZXing::ImageView view(gray.constBits(), gray.width(), gray.height(),
                                ZXing::ImageFormat::Lum, static_cast<int>(gray.bytesPerLine()));
    const ZXing::Result result = ZXing::ReadBarcode(
        view, ZXing::DecodeHints().setFormats(ZXing::BarcodeFormat::Code128).setTryHarder(false));
    if (result.text() != expected && wrong++ < 5)
      ADD_FAILURE() << "page " << number << " reads '" << result.text() << "'";
  });
  run.Run(painter, output);
  EXPECT_EQ(pages, 10000u);
  EXPECT_EQ(wrong, 0u);
}

// A query runs in a read-only transaction: one that writes fails, and the
// table keeps its rows. A missing table or database is named.
TEST_F(PostgresSource, ReadOnlyAndClearAboutWhatIsMissing) {
  auto query = render::RecordSource::Open(
      Url("query=SELECT code, made FROM items WHERE qty = 0 ORDER BY code LIMIT 2"));
  EXPECT_EQ(AllValues(*query), (std::vector<std::vector<std::string>>{{"P00003", "2024-01-04"},
                                                                      {"P00006", "2024-01-07"}}));
  query.reset();
  EXPECT_NE(Message(Url("query=DELETE FROM items RETURNING code")).find("read-only transaction"),
            std::string::npos);
  EXPECT_NE(Message(Url("table=nope")).find("table nope cannot be read"), std::string::npos);
  EXPECT_NE(Message("postgresql://postgres@localhost/nodb?host=" + server_->SocketFolder() +
                    "&table=items")
                .find("the database cannot be opened"),
            std::string::npos);
  auto count = render::RecordSource::Open(Url("query=SELECT count(*) FROM items"));
  EXPECT_EQ(AllValues(*count), (std::vector<std::vector<std::string>>{{"10000"}}));
}

}  // namespace
