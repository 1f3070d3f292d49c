#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "lumerak_export.h"

class QPrinter;
class QPrintPreviewDialog;
class QWidget;

namespace tfcanvas {
class CEntityLabel;
}

namespace lumerak {

// Print preview and printing of the label being edited: the records of a
// data file (the captions without one), laid out on the stock the layout
// keeps or one chosen from the catalogue beside the preview, through the
// same render path as labelfile's render and print. Dialogs go through the
// modal seam.
class LUMERAK_EXPORT LabelPrinting : public QObject {
  Q_OBJECT

public:
  using LabelSource = std::function<std::shared_ptr<tfcanvas::CEntityLabel>()>;
  LabelPrinting(QWidget* window, LabelSource label);
  ~LabelPrinting() override;

  // The CSV file of the records; empty: one label of captions.
  const std::string& DataFile() const { return dataFile_; }
  void setDataFile(std::string path) { dataFile_ = std::move(path); }
  // A stock of the catalogue (or a stock file); empty: the layout's own
  // stock, else the label's page.
  const std::string& StockName() const { return stockName_; }
  void setStockName(std::string name) { stockName_ = std::move(name); }

  // The run onto `printer`: its pages set to the stock's, its resolution
  // kept. `progress` hears (records done, records) and stops the run by
  // returning false. Returns the pages drawn; RenderError or
  // automation::Error when the run cannot be drawn.
  int RenderTo(QPrinter& printer, const std::function<bool(std::size_t, std::size_t)>& progress);

  // The preview dialog, with page navigation, zoom and printing of its own,
  // and beside them a stock box and a data-file button.
  void Preview();
  // The print dialog, then the run with a progress dialog and Cancel; a
  // file printed to is removed when the run is cancelled or fails.
  void Print();

  // The names the stock box offers after the layout's own.
  static QStringList StockNames();

private:
  void ShowError(const std::string& message) const;

  QWidget* window_;
  LabelSource label_;
  std::string dataFile_;
  std::string stockName_;
};

}  // namespace lumerak
