#include "render/stock/GlabelsTemplateReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <cmath>
#include <map>
#include <optional>

#include "render/RenderError.h"

namespace render {
namespace {

// The glabels package's template files together are about 1 MB.
constexpr qint64 MaxTemplateFileBytes = 16 << 20;

// A distance: a number and a unit (pt when none), in millimetres.
std::optional<double> Distance(QStringView text) {
  text = text.trimmed();
  static const std::pair<const char*, double> units[] = {
      {"mm", 1.0}, {"cm", 10.0}, {"in", 25.4}, {"pt", 25.4 / 72}, {"pc", 25.4 / 6}};
  double factor = 25.4 / 72;
  for (const auto& [unit, mm] : units) {
    if (text.endsWith(QLatin1String(unit))) {
      factor = mm;
      text.chop(2);
      break;
    }
  }
  bool ok = false;
  const double value = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value * factor;
}

// The paper names of glabels' paper-sizes list that label sheets use.
std::optional<QSizeF> PaperSize(const QString& id) {
  static const std::map<QString, QSizeF> papers = {
      {QStringLiteral("A3"), {297, 420}},           {QStringLiteral("A4"), {210, 297}},
      {QStringLiteral("A5"), {148, 210}},           {QStringLiteral("A6"), {105, 148}},
      {QStringLiteral("B5"), {176, 250}},           {QStringLiteral("US-Letter"), {215.9, 279.4}},
      {QStringLiteral("US-Legal"), {215.9, 355.6}}, {QStringLiteral("Executive"), {184.15, 266.7}},
  };
  const auto it = papers.find(id);
  if (it == papers.end()) return std::nullopt;
  return it->second;
}

struct Shape {
  QSizeF size;
  double radius = 0;
  bool known = false;
  std::optional<std::string> unsupported;
  bool hasLayout = false;
  int nx = 1, ny = 1;
  double x0 = 0, y0 = 0, dx = 0, dy = 0;
};

struct Template {
  QString brand, part, size, equiv;
  QString width, height;
};

class FileReader {
public:
  FileReader(const std::string& path, std::map<std::string, Stock>& byName,
             std::vector<Stock>& stocks, std::vector<std::string>& skipped)
      : path_(path), byName_(byName), stocks_(stocks), skipped_(skipped) {}

  void Read(QXmlStreamReader& xml) {
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("Glabels-templates"))
      throw RenderError(path_ + ": not a glabels template file (no Glabels-templates element)");
    while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("Template"))
        ReadTemplate(xml);
      else
        xml.skipCurrentElement();
    }
    if (xml.hasError())
      throw RenderError(path_ + ": not valid XML at line " + std::to_string(xml.lineNumber()) +
                        ": " + xml.errorString().toStdString());
  }

private:
  static double Attribute(const QXmlStreamAttributes& a, const char* name, bool& ok) {
    const auto text = a.value(QLatin1String(name));
    if (text.isEmpty()) return 0;
    const auto mm = Distance(text);
    if (!mm) ok = false;
    return mm.value_or(0);
  }

  void ReadShape(QXmlStreamReader& xml, Shape& shape) {
    const QXmlStreamAttributes a = xml.attributes();
    const auto name = xml.name();
    bool ok = true;
    if (name == QLatin1String("Label-rectangle")) {
      shape.size = QSizeF(Attribute(a, "width", ok), Attribute(a, "height", ok));
      shape.radius = Attribute(a, "round", ok);
    } else if (name == QLatin1String("Label-ellipse")) {
      shape.size = QSizeF(Attribute(a, "width", ok), Attribute(a, "height", ok));
      shape.radius = std::min(shape.size.width(), shape.size.height()) / 2;
    } else if (name == QLatin1String("Label-round") || name == QLatin1String("Label-cd")) {
      const double r = Attribute(a, "radius", ok);
      shape.size = QSizeF(2 * r, 2 * r);
      // A business-card CD is clipped to its width and height.
      if (a.hasAttribute(QLatin1String("width"))) shape.size.setWidth(Attribute(a, "width", ok));
      if (a.hasAttribute(QLatin1String("height"))) shape.size.setHeight(Attribute(a, "height", ok));
      shape.radius = r;
    } else {
      shape.unsupported = name.toString().toStdString() + " labels are not supported";
    }
    if (!ok) shape.unsupported = "a distance of " + name.toString().toStdString() + " is no number";
    shape.known = true;
    while (xml.readNextStartElement()) {
      if (xml.name() == QLatin1String("Layout") && !shape.hasLayout) {
        const QXmlStreamAttributes l = xml.attributes();
        bool nOk = true, dOk = true;
        shape.nx = l.value(QLatin1String("nx")).toInt(&nOk);
        bool nyOk = true;
        shape.ny = l.value(QLatin1String("ny")).toInt(&nyOk);
        shape.x0 = Attribute(l, "x0", dOk);
        shape.y0 = Attribute(l, "y0", dOk);
        shape.dx = Attribute(l, "dx", dOk);
        shape.dy = Attribute(l, "dy", dOk);
        if (!nOk || !nyOk || !dOk) shape.unsupported = "its Layout holds a value that is no number";
        shape.hasLayout = true;
      }
      xml.skipCurrentElement();
    }
  }

  void ReadTemplate(QXmlStreamReader& xml) {
    const QXmlStreamAttributes a = xml.attributes();
    Template t{
        a.value(QLatin1String("brand")).toString(), a.value(QLatin1String("part")).toString(),
        a.value(QLatin1String("size")).toString(),  a.value(QLatin1String("equiv")).toString(),
        a.value(QLatin1String("width")).toString(), a.value(QLatin1String("height")).toString()};
    Shape shape;
    while (xml.readNextStartElement()) {
      if (!shape.known && xml.name().startsWith(QLatin1String("Label-")))
        ReadShape(xml, shape);
      else
        xml.skipCurrentElement();
    }
    const std::string name = (t.brand + QLatin1Char(' ') + t.part).trimmed().toStdString();
    if (t.part.trimmed().isEmpty()) return Skip(name, "it has no part");
    if (!t.equiv.isEmpty()) {
      // A clone of an earlier template of the same brand.
      const auto it = byName_.find((t.brand + QLatin1Char(' ') + t.equiv).trimmed().toStdString());
      if (it == byName_.end())
        return Skip(name, "its equivalent " + t.equiv.toStdString() + " comes later or not at all");
      QJsonObject object = it->second.ToJsonObject();
      object.insert(QLatin1String("name"), QString::fromStdString(name));
      return Add(Stock::FromJsonObject(object, Where(name)));
    }
    if (!shape.known) return Skip(name, "it has no label shape");
    if (shape.unsupported) return Skip(name, *shape.unsupported);
    try {
      if (t.size.compare(QLatin1String("roll"), Qt::CaseInsensitive) == 0) {
        const auto width = Distance(t.width);
        if (!width) return Skip(name, "its roll width is no distance");
        const double gap = shape.hasLayout ? std::max(0.0, shape.dy - shape.size.height()) : 0;
        return Add(Stock::Roll(name, {shape.size, shape.radius, *width, gap}, Where(name)));
      }
      std::optional<QSizeF> page = PaperSize(t.size);
      if (t.size.compare(QLatin1String("other"), Qt::CaseInsensitive) == 0) {
        const auto w = Distance(t.width), h = Distance(t.height);
        if (w && h) page = QSizeF(*w, *h);
      }
      if (!page) return Skip(name, "its paper size " + t.size.toStdString() + " is not known");
      Stock::SheetLayout layout;
      layout.page = *page;
      layout.label = shape.size;
      layout.radius = shape.radius;
      layout.columns = shape.hasLayout ? shape.nx : 1;
      layout.rows = shape.hasLayout ? shape.ny : 1;
      layout.margin = QPointF(shape.x0, shape.y0);
      layout.pitch = QPointF(layout.columns > 1 ? shape.dx : shape.size.width(),
                             layout.rows > 1 ? shape.dy : shape.size.height());
      Add(Stock::Sheet(name, layout, Where(name)));
    } catch (const RenderError& e) {
      skipped_.push_back(e.what());
    }
  }

  std::string Where(const std::string& name) const { return path_ + ": template " + name; }
  void Skip(const std::string& name, const std::string& why) {
    skipped_.push_back(Where(name) + ": skipped: " + why);
  }
  void Add(Stock stock) {
    if (byName_.contains(stock.Name()))
      return Skip(stock.Name(), "a template of that name came earlier");
    byName_.emplace(stock.Name(), stock);
    stocks_.push_back(std::move(stock));
  }

  std::string path_;
  std::map<std::string, Stock>& byName_;
  std::vector<Stock>& stocks_;
  std::vector<std::string>& skipped_;
};

}  // namespace

void GlabelsTemplateReader::ReadFile(const std::string& path) {
  const QString name = QString::fromStdString(path);
  const QFileInfo info(name);
  if (!info.isFile()) throw RenderError(path + ": not a regular file");
  if (info.size() > MaxTemplateFileBytes)
    throw RenderError(path + ": larger than a template file can be (16 MiB)");
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly))
    throw RenderError(path + ": cannot read: " + file.errorString().toStdString());
  QXmlStreamReader xml(&file);
  std::map<std::string, Stock> byName;
  for (const Stock& stock : stocks_) byName.emplace(stock.Name(), stock);
  std::vector<Stock> stocks;
  std::vector<std::string> skipped;
  FileReader(path, byName, stocks, skipped).Read(xml);
  // A file that fails half-way adds nothing.
  stocks_.insert(stocks_.end(), stocks.begin(), stocks.end());
  skipped_.insert(skipped_.end(), skipped.begin(), skipped.end());
}

void GlabelsTemplateReader::ReadFolder(const std::string& folder) {
  const QDir dir(QString::fromStdString(folder));
  if (!dir.exists()) return;
  // glabels' own lists of papers and categories share the folder.
  for (const QFileInfo& file :
       dir.entryInfoList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
    static const QStringList others = {QStringLiteral("paper-sizes.xml"),
                                       QStringLiteral("categories.xml"),
                                       QStringLiteral("vendors.xml")};
    if (others.contains(file.fileName())) continue;
    try {
      ReadFile(file.filePath().toStdString());
    } catch (const RenderError& e) {
      skipped_.push_back(e.what());
    }
  }
}

std::vector<std::string> GlabelsTemplateReader::SystemFolders() {
  return {"/usr/share/glabels-qt/templates", "/usr/share/glabels/templates"};
}

}  // namespace render
