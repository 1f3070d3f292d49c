#include "platform/ui/FillPattern.h"

#include <cstring>

#include "platform/automation/Error.h"

namespace ui {

FillPattern::FillPattern(int width, int height) : m_Width(width), m_Height(height) {
  if (width < 1 || height < 1 || width > MaxSize || height > MaxSize)
    automation::Raise(automation::err::InvalidProcedureCall);
  m_Bits.assign(std::size_t(width) * std::size_t(height), false);
}

FillPattern FillPattern::FromRows(const std::vector<const char*>& rows) {
  if (rows.empty() || !rows.front()) automation::Raise(automation::err::InvalidProcedureCall);
  const int w = int(std::strlen(rows.front()));
  FillPattern pattern(w, int(rows.size()));
  for (int y = 0; y < int(rows.size()); ++y) {
    if (!rows[std::size_t(y)] || int(std::strlen(rows[std::size_t(y)])) != w)
      automation::Raise(automation::err::InvalidProcedureCall);
    for (int x = 0; x < w; ++x) {
      const char c = rows[std::size_t(y)][x];
      pattern.set(x, y, c != ' ' && c != '.');
    }
  }
  return pattern;
}

FillPattern FillPattern::Dot(int size) {
  FillPattern pattern(size, size);
  pattern.set(0, 0);
  return pattern;
}

bool FillPattern::isSet(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_Width || y >= m_Height) return false;
  return m_Bits[std::size_t(y) * std::size_t(m_Width) + std::size_t(x)];
}

void FillPattern::set(int x, int y, bool on) {
  if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
    automation::Raise(automation::err::SubscriptOutOfRange);
  m_Bits[std::size_t(y) * std::size_t(m_Width) + std::size_t(x)] = on;
}

QImage FillPattern::toImage(QRgb setColor, QRgb unsetColor) const {
  QImage tile(m_Width, m_Height, QImage::Format_ARGB32_Premultiplied);
  for (int y = 0; y < m_Height; ++y) {
    auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
    for (int x = 0; x < m_Width; ++x) line[x] = 0xFF000000u | (isSet(x, y) ? setColor : unsetColor);
  }
  return tile;
}

}  // namespace ui
