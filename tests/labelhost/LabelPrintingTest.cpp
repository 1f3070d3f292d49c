#include <unistd.h>

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolButton>
#include <cstdio>
#include <filesystem>
#include <regex>

#include "designer/model/CEntityLabel.h"
#include "designer/model/mdlCommon.h"
#include "labelhost/LabelPrinting.h"
#include "platform/ui/ScopedModal.h"
#include "platform/ui/ScriptedModal.h"

namespace fs = std::filesystem;

namespace {

std::string Sample(const std::string& name) {
  return std::string(LDS_SOURCE_DIR) + "/examples/" + name;
}

int PdfPages(const fs::path& pdf) {
  std::string info;
  if (FILE* pipe = ::popen(("pdfinfo '" + pdf.string() + "' 2>/dev/null").c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) info.append(buffer, n);
    ::pclose(pipe);
  }
  std::smatch m;
  return std::regex_search(info, m, std::regex("Pages:\\s*(\\d+)")) ? std::stoi(m[1]) : -1;
}

class LabelPrintingTest : public ::testing::Test {
protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("printing-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    label_ = lumerak::LoadLabelFile(Sample("sample.xml"));
    ASSERT_TRUE(label_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  lumerak::LabelPrinting::LabelSource Source() {
    return [this] { return label_; };
  }

  fs::path dir_;
  std::shared_ptr<tfcanvas::CEntityLabel> label_;
};

// The preview draws the run the print would: the same pages, on the stock
// chosen beside it (eight records on one sheet of fourteen, or eight pages
// of the label's size), and the picture holds the labels.
TEST_F(LabelPrintingTest, ThePreviewShowsThePagesThePrintHas) {
  lumerak::LabelPrinting printing(nullptr, Source());
  printing.setDataFile(Sample("sample.csv"));
  for (const std::string stock : {"", "A4 2x7 105x42.3"}) {
    printing.setStockName(stock);
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const fs::path pdf = dir_ / "print.pdf";
    printer.setOutputFileName(QString::fromStdString(pdf.string()));
    const int pages = printing.RenderTo(printer, {});
    EXPECT_EQ(pages, stock.empty() ? 8 : 1) << stock;
    EXPECT_EQ(PdfPages(pdf), pages) << stock;

    ui::ScriptedModal modal;
    ui::ScopedModal scoped(modal);
    int previewPages = -1;
    QImage picture;
    modal.QueueModal([&](QDialog& dialog) {
      auto* preview = dialog.findChild<QPrintPreviewWidget*>();
      if (!preview) return int(QDialog::Rejected);
      preview->updatePreview();
      previewPages = preview->pageCount();
      dialog.resize(900, 700);
      picture = dialog.grab().toImage();
      return int(QDialog::Accepted);
    });
    printing.Preview();
    EXPECT_EQ(previewPages, pages) << stock;
    if (!stock.empty()) picture.save(QString::fromStdString((dir_ / "preview.png").string()));
    ASSERT_FALSE(picture.isNull());
    int dark = 0;
    for (int y = 0; y < picture.height(); y += 2)
      for (int x = 0; x < picture.width(); x += 2) dark += qGray(picture.pixel(x, y)) < 60;
    EXPECT_GT(dark, 200) << "the preview shows no labels";
  }
}

// Beside the preview: a box of the catalogue's stocks and a data-file button,
// both of which redraw the preview.
TEST_F(LabelPrintingTest, ThePreviewOffersTheStocksAndADataFile) {
  lumerak::LabelPrinting printing(nullptr, Source());
  ui::ScriptedModal modal;
  ui::ScopedModal scoped(modal);
  modal.QueueOpenFileName(Sample("sample.csv"));
  int before = -1, after = -1;
  modal.QueueModal([&](QDialog& dialog) {
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    auto* stocks = dialog.findChild<QComboBox*>("stock");
    auto* data = dialog.findChild<QToolButton*>("data");
    if (!preview || !stocks || !data) return int(QDialog::Rejected);
    EXPECT_GE(stocks->count(), 41);
    preview->updatePreview();
    before = preview->pageCount();  // one label of captions
    data->click();
    after = preview->pageCount();  // a page a record
    stocks->setCurrentIndex(stocks->findData(QStringLiteral("A4 2x7 105x42.3")));
    EXPECT_EQ(preview->pageCount(), 1);
    return int(QDialog::Accepted);
  });
  printing.Preview();
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 8);
  EXPECT_EQ(printing.StockName(), "A4 2x7 105x42.3");
  EXPECT_EQ(printing.DataFile(), Sample("sample.csv"));
}

// A print that fails part-way leaves no file of it behind and says why.
TEST_F(LabelPrintingTest, AFailedPrintToAFileLeavesNoFile) {
  const fs::path bad = dir_ / "bad.csv";
  {
    std::FILE* f = std::fopen(bad.c_str(), "w");
    std::fputs("cInvCode,cInvName,allowQty\nA-1,x,1\n,,\n", f);  // an empty code
    std::fclose(f);
  }
  lumerak::LabelPrinting printing(nullptr, Source());
  printing.setDataFile(bad.string());
  const fs::path pdf = dir_ / "out.pdf";
  ui::ScriptedModal modal;
  ui::ScopedModal scoped(modal);
  modal.QueueModal([&](QDialog& dialog) {
    auto* print = qobject_cast<QPrintDialog*>(&dialog);
    if (!print) return int(QDialog::Rejected);
    print->printer()->setOutputFormat(QPrinter::PdfFormat);
    print->printer()->setOutputFileName(QString::fromStdString(pdf.string()));
    return int(QDialog::Accepted);
  });
  modal.QueueMessageBoxResult(ui::MessageBoxResult::vbOK);
  printing.Print();
  EXPECT_FALSE(fs::exists(pdf));
  ASSERT_FALSE(modal.Questions().empty());
  EXPECT_EQ(modal.LastQuestion().kind, ui::ScriptedModal::Kind::MessageBox);
  EXPECT_NE(modal.LastQuestion().text.find("record 2"), std::string::npos)
      << modal.LastQuestion().text;
}

}  // namespace

#include <QTest>

#include "labelhost/frmVisualStudio.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/ToolButton.h"

namespace {

// In the editor: the preview button and Ctrl+Shift+P preview the label being
// edited, text typed in place included; Ctrl+P asks the print dialog.
TEST_F(LabelPrintingTest, TheEditorPreviewsAndPrintsTheLabelItHas) {
  const fs::path file = dir_ / "label.xml";
  fs::copy_file(Sample("sample.xml"), file);
  lumerak::frmVisualStudio window;
  ASSERT_TRUE(window.OpenFile(file.string()));
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  ui::ScriptedModal modal;
  ui::ScopedModal scoped(modal);
  int pages = -1;
  modal.QueueModal([&](QDialog& dialog) {
    auto* preview = dialog.findChild<QPrintPreviewWidget*>();
    if (!preview) return int(QDialog::Rejected);
    preview->updatePreview();
    pages = preview->pageCount();
    return int(QDialog::Accepted);
  });
  window.tbEdit()->Buttons("tbPrintPreview")->click();
  EXPECT_EQ(pages, 1);  // one label of captions on the label's own page
  EXPECT_EQ(modal.LastQuestion().text, "打印预览");

  bool printDialog = false;
  modal.QueueModal([&](QDialog& dialog) {
    printDialog = qobject_cast<QPrintDialog*>(&dialog) != nullptr;
    return int(QDialog::Rejected);
  });
  QTest::keyClick(&window, Qt::Key_P, Qt::ControlModifier);
  EXPECT_TRUE(printDialog);
}

}  // namespace
