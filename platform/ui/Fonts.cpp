#include "platform/ui/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

#include "platform/automation/Currency.h"
#include "platform/automation/Font.h"

namespace ui {
namespace {

QString Installed(const QStringList& families, std::initializer_list<const char*> wanted) {
  for (const char* name : wanted)
    if (families.contains(QString::fromUtf8(name), Qt::CaseInsensitive))
      return QString::fromUtf8(name);
  return {};
}

}  // namespace

void InstallFontSubstitutions() {
  static bool done = false;
  if (done) return;
  done = true;
  const QStringList families = QFontDatabase::families();
  QString serif =
      Installed(families, {"Noto Serif CJK SC", "Noto Sans CJK SC", "WenQuanYi Zen Hei"});
  QString sans =
      Installed(families, {"Noto Sans CJK SC", "Noto Serif CJK SC", "WenQuanYi Zen Hei"});
  if (serif.isEmpty() || sans.isEmpty()) return;  // no CJK font: Qt's own fallback has to do
  // Song/Ming faces are serif; Hei/YaHei faces are sans.
  for (const char* name :
       {"宋体", "新宋体", "SimSun", "NSimSun", "楷体", "仿宋", "KaiTi", "FangSong"})
    QFont::insertSubstitution(QString::fromUtf8(name), serif);
  for (const char* name : {"黑体", "SimHei", "微软雅黑", "Microsoft YaHei"})
    QFont::insertSubstitution(QString::fromUtf8(name), sans);
}

QFont ToQFont(const automation::Font& font) {
  QFont q(QString::fromStdString(font.Name()));
  const double points = font.Size().toDouble();
  if (points > 0) q.setPointSizeF(points);
  q.setWeight(QFont::Weight(std::clamp<int>(font.Weight(), 1, 1000)));
  q.setItalic(font.Italic());
  q.setUnderline(font.Underline());
  q.setStrikeOut(font.Strikethrough());
  return q;
}

void AssignFromQFont(automation::Font& font, const QFont& from) {
  if (!from.family().isEmpty()) font.setName(from.family().toStdString());
  double points = from.pointSizeF();
  if (points <= 0 && from.pixelSize() > 0) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    points = from.pixelSize() * 72.0 / dpi;
  }
  if (points > 0) font.setSize(automation::Currency::fromDouble(points));
  font.setWeight(std::int16_t(std::clamp<int>(from.weight(), 1, 1000)));
  font.setItalic(from.italic());
  font.setUnderline(from.underline());
  font.setStrikethrough(from.strikeOut());
}

}  // namespace ui
