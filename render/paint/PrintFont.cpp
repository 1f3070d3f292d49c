#include "render/paint/PrintFont.h"

#include <QFontDatabase>
#include <QStringList>
#include <cmath>

#include "platform/automation/Font.h"
#include "platform/ui/Fonts.h"

namespace render {
namespace {

const QString& HanFallback() {
  static const QString family = [] {
    const QStringList families = QFontDatabase::families();
    for (const char* name : {"Noto Sans CJK SC", "Noto Serif CJK SC", "WenQuanYi Zen Hei"})
      if (families.contains(QString::fromUtf8(name), Qt::CaseInsensitive))
        return QString::fromUtf8(name);
    return QString();
  }();
  return family;
}

}  // namespace

QFont PrintFont(const automation::Font& font) {
  ui::InstallFontSubstitutions();
  QFont q = ui::ToQFont(font);
  double points = font.Size().toDouble();
  if (!(points > 0)) points = automation::Font::DefaultSizePoints;
  q.setPixelSize(std::max(1, static_cast<int>(std::lround(points * TwipsPerPoint))));
  q.setHintingPreference(QFont::PreferNoHinting);
  QStringList families{q.family()};
  const QStringList substitutes = QFont::substitutes(q.family());
  families += substitutes;
  if (!HanFallback().isEmpty() && !families.contains(HanFallback())) families << HanFallback();
  q.setFamilies(families);
  return q;
}

}  // namespace render
