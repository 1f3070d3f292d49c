#include "labelhost/LabelPrinting.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProgressDialog>
#include <QToolBar>
#include <QToolButton>
#include <climits>
#include <optional>

#include "designer/model/CEntityLabel.h"
#include "platform/automation/Error.h"
#include "platform/ui/ModalSeam.h"
#include "render/RenderError.h"
#include "render/output/LabelBatch.h"
#include "render/output/PagedDeviceOutput.h"
#include "render/paint/LabelPainter.h"
#include "render/sources/CsvTable.h"
#include "render/stock/StockBatch.h"
#include "render/stock/StockCatalogue.h"

namespace lumerak {
namespace {

constexpr double TwipsPerMm = 1440 / 25.4;
constexpr double TwipsPerCanvasPixel = 15;

// Thrown out of a run whose progress dialog was cancelled.
struct Cancelled {};

QString Text(const std::string& text) {
  return QString::fromStdString(text);
}

render::Stock StockFor(const tfcanvas::CEntityLabel& label, const std::string& chosen) {
  if (!chosen.empty()) return render::StockCatalogue::Lookup(chosen);
  if (!label.Stock().empty())
    return render::Stock::FromJson(QByteArray::fromStdString(label.Stock()), "the layout's stock");
  // The label's own page, one label a page, as without a stock.
  const double width = label.BillWidth() > 0 ? label.BillWidth() : 300;
  const double height = label.BillHeight() > 0 ? label.BillHeight() : 150;
  const QSizeF page(width * TwipsPerCanvasPixel / TwipsPerMm,
                    height * TwipsPerCanvasPixel / TwipsPerMm);
  return render::Stock::Roll("the label's page", {page, 0, page.width(), 0}, "the layout");
}

}  // namespace

LabelPrinting::LabelPrinting(QWidget* window, LabelSource label)
    : QObject(window), window_(window), label_(std::move(label)) {}

LabelPrinting::~LabelPrinting() = default;

QStringList LabelPrinting::StockNames() {
  QStringList names;
  for (const render::Stock& stock : render::StockCatalogue::BuiltIn()) names << Text(stock.Name());
  return names;
}

int LabelPrinting::RenderTo(QPrinter& printer,
                            const std::function<bool(std::size_t, std::size_t)>& progress) {
  const std::shared_ptr<tfcanvas::CEntityLabel> label = label_ ? label_() : nullptr;
  if (!label) throw automation::Error(automation::err::ObjectRequired, "no label to print");
  render::LabelPainter painter(*label);
  std::optional<render::CsvTable> records;
  if (!dataFile_.empty()) {
    records = render::CsvTable::Read(dataFile_);
    render::LabelBatch::Bind(painter, *records, dataFile_);
  }
  const render::StockBatch batch(painter, render::SheetImposition(StockFor(*label, stockName_)));
  render::PagedDeviceOutput output(printer, batch.PageSizeTwips());
  const std::size_t pages = batch.Run(records ? &*records : nullptr, 1, 0, output,
                                      [&](std::size_t done, std::size_t total) {
                                        if (progress && !progress(done, total)) throw Cancelled{};
                                      });
  output.Commit();
  return static_cast<int>(pages);
}

void LabelPrinting::ShowError(const std::string& message) const {
  ui::Modal().MessageBox(message, ui::MessageBoxButtons::vbOKOnly,
                         ui::MessageBoxIcon::vbExclamation, "系统提示");
}

void LabelPrinting::Preview() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintPreviewDialog dialog(&printer, window_);
  dialog.setWindowTitle(QStringLiteral("打印预览"));
  auto* preview = dialog.findChild<QPrintPreviewWidget*>();
  std::string failure;
  connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&](QPrinter* target) {
    try {
      failure.clear();
      RenderTo(*target, {});
    } catch (const std::exception& e) {
      failure = e.what();
    }
  });
  if (auto* bar = dialog.findChild<QToolBar*>()) {
    bar->addSeparator();
    auto* stocks = new QComboBox(bar);
    stocks->setObjectName(QStringLiteral("stock"));
    stocks->setToolTip(QStringLiteral("标签纸"));
    stocks->addItem(QStringLiteral("标签自带纸张"), QString());
    for (const QString& name : StockNames()) stocks->addItem(name, name);
    if (const int at = stocks->findData(Text(stockName_)); at >= 0) stocks->setCurrentIndex(at);
    bar->addWidget(stocks);
    connect(stocks, &QComboBox::currentIndexChanged, &dialog, [this, stocks, preview](int) {
      stockName_ = stocks->currentData().toString().toStdString();
      if (preview) preview->updatePreview();
    });
    auto* data = new QToolButton(bar);
    data->setObjectName(QStringLiteral("data"));
    data->setText(QStringLiteral("数据文件…"));
    bar->addWidget(data);
    connect(data, &QToolButton::clicked, &dialog, [this, preview] {
      const auto file = ui::Modal().OpenFileName("CSV 数据文件 (*.csv)|*.csv|所有文件 (*.*)|*.*",
                                                 "", "选择数据文件");
      if (!file) return;
      dataFile_ = *file;
      if (preview) preview->updatePreview();
    });
  }
  ui::Modal().ShowModal(dialog);
  if (!failure.empty()) ShowError(failure);
}

void LabelPrinting::Print() {
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, window_);
  dialog.setWindowTitle(QStringLiteral("打印"));
  if (ui::Modal().ShowModal(dialog) != QDialog::Accepted) return;
  QProgressDialog progress(QStringLiteral("正在打印…"), QStringLiteral("取消"), 0, 0, window_);
  progress.setWindowTitle(QStringLiteral("打印"));
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  const QString file = printer.outputFileName();
  try {
    RenderTo(printer, [&](std::size_t done, std::size_t total) {
      progress.setMaximum(static_cast<int>(std::min<std::size_t>(total, INT_MAX)));
      progress.setValue(static_cast<int>(std::min<std::size_t>(done, INT_MAX)));
      QCoreApplication::processEvents();
      return !progress.wasCanceled();
    });
  } catch (const Cancelled&) {
    printer.abort();
    if (!file.isEmpty()) QFile::remove(file);
  } catch (const std::exception& e) {
    printer.abort();
    if (!file.isEmpty()) QFile::remove(file);
    ShowError(e.what());
  }
}

}  // namespace lumerak
