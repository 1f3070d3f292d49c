#include "render/sources/CellText.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cmath>

namespace render::celltext {

std::string Number(double value, int decimals) {
  if (!std::isfinite(value))
    return std::isnan(value) ? "NaN" : (value > 0 ? "Infinity" : "-Infinity");
  if (decimals >= 0) return QString::number(value, 'f', std::min(decimals, 30)).toStdString();
  if (value == 0) return "0";
  // 'f' with the shortest digits that read back as the same double.
  return QString::number(value, 'f', QLocale::FloatingPointShortest).toStdString();
}

std::optional<std::string> SerialDate(double serial, bool from1904) {
  if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return std::nullopt;
  // Whole seconds, rounded, so that 0.999999 of a day stays in its day only
  // when it is not a full second short of the next.
  const auto seconds = static_cast<long long>(std::llround(serial * 86400.0));
  const long long days = seconds / 86400, rest = seconds % 86400;
  // Day 60 of the 1900 system is the 29 February 1900 that never was; day
  // numbers past it count from 1899-12-30, those before from 1899-12-31.
  QDate base = from1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
  if (!from1904 && days < 61) base = QDate(1899, 12, 31);
  const QDate date = base.addDays(days);
  if (!date.isValid() || date.year() < 1 || date.year() > 9999) return std::nullopt;
  std::string text = date.toString(Qt::ISODate).toStdString();
  if (rest != 0)
    text += "T" + QTime(0, 0).addSecs(static_cast<int>(rest)).toString(Qt::ISODate).toStdString();
  return text;
}

std::string IsoDate(std::string_view dateTime) {
  std::string text(dateTime);
  const auto dot = text.find('.');
  if (dot != std::string::npos && text.find('T') != std::string::npos && dot > text.find('T'))
    text.erase(dot);
  for (const char* midnight : {"T00:00:00", "T00:00"})
    if (text.ends_with(midnight)) text.erase(text.size() - std::string_view(midnight).size());
  return text;
}

}  // namespace render::celltext
