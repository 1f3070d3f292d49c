#include "render/stock/StockCatalogue.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>
#include <cmath>

#include "render/RenderError.h"
#include "render/stock/GlabelsTemplateReader.h"

namespace render {
namespace {

// The built-in catalogue is compiled into the library as Qt resources, so
// that it is found wherever the library is installed.
const char* const BuiltInFolder = ":/lds/stock";

std::string Key(const std::string& name) {
  QString key = QString::fromStdString(name).toCaseFolded();
  key.replace(QChar(0x00D7), QLatin1Char('x'));
  key.remove(QLatin1Char(' '));
  return key.toStdString();
}

}  // namespace

std::vector<std::string> StockCatalogue::GlabelsTemplateFolders() {
  return GlabelsTemplateReader::SystemFolders();
}

std::vector<Stock> StockCatalogue::BuiltIn() {
  std::vector<Stock> stocks;
  const QDir dir(QString::fromLatin1(BuiltInFolder));
  for (const QString& entry : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
    QFile file(dir.filePath(entry));
    const std::string source = "stock catalogue " + entry.toStdString();
    if (!file.open(QIODevice::ReadOnly)) throw RenderError(source + ": cannot read");
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isArray()) throw RenderError(source + ": not a JSON array of stocks");
    const QJsonArray array = document.array();
    for (qsizetype i = 0; i < array.size(); ++i) {
      const std::string where = source + ", entry " + std::to_string(i + 1);
      if (!array.at(i).isObject()) throw RenderError(where + ": not a stock object");
      stocks.push_back(Stock::FromJsonObject(array.at(i).toObject(), where));
    }
  }
  return stocks;
}

StockCatalogue::StockCatalogue(const std::vector<std::string>& templateFolders) {
  for (const Stock& stock : BuiltIn()) Add(stock);
  GlabelsTemplateReader glabels;
  for (const std::string& folder : templateFolders) glabels.ReadFolder(folder);
  for (const Stock& stock : glabels.Stocks()) Add(stock);
  skipped_ = glabels.Skipped();
}

void StockCatalogue::Add(const Stock& stock) {
  if (index_.emplace(Key(stock.Name()), stocks_.size()).second) stocks_.push_back(stock);
}

const Stock* StockCatalogue::Find(const std::string& name) const {
  const auto it = index_.find(Key(name));
  return it == index_.end() ? nullptr : &stocks_[it->second];
}

std::vector<const Stock*> StockCatalogue::FindByLabelSize(double width, double height,
                                                          double tolerance) const {
  std::vector<const Stock*> found;
  for (const Stock& stock : stocks_)
    if (std::abs(stock.LabelSize().width() - width) <= tolerance &&
        std::abs(stock.LabelSize().height() - height) <= tolerance)
      found.push_back(&stock);
  return found;
}

Stock StockCatalogue::Resolve(const std::string& nameOrFile) const {
  const QFileInfo info(QString::fromStdString(nameOrFile));
  if (info.exists() || info.suffix().compare(QLatin1String("json"), Qt::CaseInsensitive) == 0)
    return Stock::ReadFile(nameOrFile);
  if (const Stock* stock = Find(nameOrFile)) return *stock;
  throw RenderError("no stock named '" + nameOrFile +
                    "' and no such stock file (labelfile stock list shows the stocks)");
}

Stock StockCatalogue::Lookup(const std::string& nameOrFile) {
  const StockCatalogue builtIn(std::vector<std::string>{});
  const QFileInfo info(QString::fromStdString(nameOrFile));
  if (info.exists() || builtIn.Find(nameOrFile)) return builtIn.Resolve(nameOrFile);
  return StockCatalogue().Resolve(nameOrFile);
}

}  // namespace render
