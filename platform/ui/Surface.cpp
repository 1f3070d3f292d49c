#include "platform/ui/Surface.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/automation/Error.h"
#include "platform/automation/Rounding.h"
#include "platform/ui/Colors.h"
#include "platform/ui/EventDispatch.h"
#include "platform/ui/FillPattern.h"

namespace ui {
namespace {

QRgb Rgb(uint32_t color) {
  const uint32_t c = ResolveColor(color);
  return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

void CopyRect(QImage& dst, const QImage& src, const QRect& r) {
  const QRect c = r & dst.rect() & src.rect();
  if (c.isEmpty()) return;
  const std::size_t bytes = std::size_t(c.width()) * 4;
  for (int y = c.top(); y <= c.bottom(); ++y)
    std::memcpy(reinterpret_cast<QRgb*>(dst.scanLine(y)) + c.left(),
                reinterpret_cast<const QRgb*>(src.constScanLine(y)) + c.left(), bytes);
}

// On/off runs of the thin dashed pens, in pixels.
struct DashPattern {
  std::array<int, 6> runs{};
  int count = 0;
};

DashPattern PatternOf(int style) {
  switch (style) {
    case dsDash:
      return {{18, 6}, 2};
    case dsDot:
      return {{3, 3}, 2};
    case dsDashDot:
      return {{9, 6, 3, 6}, 4};
    case dsDashDotDot:
      return {{9, 3, 3, 3, 3, 3}, 6};
    default:
      return {};
  }
}

QRect Normalized(int x1, int y1, int x2, int y2) {
  return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)),
               QPoint(std::max(x1, x2), std::max(y1, y2)));
}

}  // namespace

Surface::Surface(QWidget* parent) : Control(parent), m_Font(font()) {
  setAttribute(Qt::WA_OpaquePaintEvent);
}

Surface::~Surface() = default;

QRect Surface::clientRect() const {
  return QRect(0, 0, width(), height());
}

void Surface::setBackColor(uint32_t color) {
  m_BackColor = color;
}

void Surface::setFillStyle(int style) {
  if (style < fsSolid || style > fsDiagonalCross)
    automation::Raise(automation::err::InvalidPropertyValue);
  m_FillStyle = style;
}

void Surface::setDrawStyle(int style) {
  if (style < dsSolid || style > dsInsideSolid)
    automation::Raise(automation::err::InvalidPropertyValue);
  m_DrawStyle = style;
}

void Surface::setDrawWidth(int width) {
  if (width < 1 || width > 32767) automation::Raise(automation::err::InvalidPropertyValue);
  m_DrawWidth = width;
}

void Surface::fontChanged() {
  m_FontHeight = 0;
  m_TextCache.clear();
  m_WidthCache.clear();
}

void Surface::setDrawFont(const QFont& font) {
  m_Font = font;
  fontChanged();
}

double Surface::FontSize() const {
  return m_Font.pointSizeF();
}

void Surface::setFontSize(double points) {
  if (!(points > 0 && points <= 2160)) automation::Raise(automation::err::InvalidPropertyValue);
  m_Font.setPointSizeF(points);
  fontChanged();
}

std::string Surface::FontName() const {
  return m_Font.family().toStdString();
}

void Surface::setFontName(const std::string& name) {
  if (name.empty()) automation::Raise(automation::err::InvalidPropertyValue);
  m_Font.setFamily(QString::fromStdString(name));
  fontChanged();
}

bool Surface::FontBold() const {
  return m_Font.bold();
}
void Surface::setFontBold(bool on) {
  m_Font.setBold(on);
  fontChanged();
}
bool Surface::FontItalic() const {
  return m_Font.italic();
}
void Surface::setFontItalic(bool on) {
  m_Font.setItalic(on);
  fontChanged();
}
bool Surface::FontUnderline() const {
  return m_Font.underline();
}
void Surface::setFontUnderline(bool on) {
  m_Font.setUnderline(on);
  fontChanged();
}
bool Surface::FontStrikethru() const {
  return m_Font.strikeOut();
}
void Surface::setFontStrikethru(bool on) {
  m_Font.setStrikeOut(on);
  fontChanged();
}

// The persistent image only grows, so that drawing survives a shrink and
// grow of the window, as the screen would keep it.
void Surface::ensureImageSize() {
  const int w = std::max(width(), m_Image.width());
  const int h = std::max(height(), m_Image.height());
  if (w == m_Image.width() && h == m_Image.height() && !m_Image.isNull()) return;
  QImage grown(std::max(w, 1), std::max(h, 1), QImage::Format_RGB32);
  grown.fill(Rgb(m_BackColor));
  if (!m_Image.isNull()) CopyRect(grown, m_Image, m_Image.rect());
  m_Image = std::move(grown);
  if (!m_Screen.isNull()) {
    QImage screen(m_Image.size(), QImage::Format_RGB32);
    CopyRect(screen, m_Screen, m_Screen.rect());
    m_Screen = std::move(screen);
  }
}

QImage& Surface::prepareTarget(const QRect& bounds) {
  ensureImageSize();
  if (m_AutoRedraw) {
    m_Stretch = QSize();
    // As on the screen of old, persistent drawing invalidates the window: the
    // next repaint shows the image and raises Paint for the transient parts.
    m_CycleDue = true;
    m_EraseDue = true;
    update();
    return m_Image;
  }
  if (m_Screen.size() != m_Image.size()) m_Screen = QImage(m_Image.size(), QImage::Format_RGB32);
  const QRect r = bounds & clientRect();
  // A subtraction, not QRegion::contains (which means "overlaps"): a drawing
  // that partly overlaps earlier transient drawing must still be shown whole.
  if (!r.isEmpty()) {
    const QRegion fresh = QRegion(r) - m_Overlay;
    if (!fresh.isEmpty()) {
      for (const QRect& f : fresh) CopyRect(m_Screen, m_Image, f);
      m_Overlay += r;
    }
  }
  if (!m_InCycle && !r.isEmpty()) update(r);
  return m_Screen;
}

// Transient drawing is only worth keeping inside the client area; persistent
// drawing may use the whole image.
QRect Surface::clipFor(const QImage& target) const {
  return &target == &m_Image ? m_Image.rect() : (clientRect() & m_Screen.rect());
}

// Device coordinates are kept within +-2^26 (the range of the old drawing
// layer too), so that widths and Bresenham terms cannot overflow an int.
constexpr int kDeviceLimit = 1 << 26;

int Surface::devX(double x) const {
  const double px = ToPixelX(x);
  if (!std::isfinite(px)) automation::Raise(automation::err::Overflow);
  return std::clamp(automation::RoundToInt32(px), -kDeviceLimit, kDeviceLimit);
}

int Surface::devY(double y) const {
  const double py = ToPixelY(y);
  if (!std::isfinite(py)) automation::Raise(automation::err::Overflow);
  return std::clamp(automation::RoundToInt32(py), -kDeviceLimit, kDeviceLimit);
}

void Surface::fillDevice(QImage& target, const QRect& r, QRgb rgb) {
  const QRect c = r & clipFor(target);
  if (c.isEmpty()) return;
  if (c == target.rect()) {
    target.fill(rgb);
    return;
  }
  // One detach for the whole fill: scanLine() would check on every row.
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  QRgb* row = reinterpret_cast<QRgb*>(bits + c.top() * stride) + c.left();
  if (c.width() == 1) {
    for (int y = c.top(); y <= c.bottom(); ++y) {
      *row = rgb;
      row = reinterpret_cast<QRgb*>(reinterpret_cast<uchar*>(row) + stride);
    }
    return;
  }
  for (int y = c.top(); y <= c.bottom(); ++y) {
    std::fill_n(row, c.width(), rgb);
    row = reinterpret_cast<QRgb*>(reinterpret_cast<uchar*>(row) + stride);
  }
}

// A one-pixel line without its end point. Horizontal and vertical solid lines
// are row fills; the rest is Bresenham with the pen's dash runs.
void Surface::lineDevice(QImage& target, int x1, int y1, int x2, int y2, QRgb rgb) {
  if (x1 == x2 && y1 == y2) return;
  const DashPattern dash = PatternOf(m_DrawStyle);
  if (dash.count == 0) {
    if (y1 == y2) {
      fillDevice(target, x1 < x2 ? QRect(x1, y1, x2 - x1, 1) : QRect(x2 + 1, y1, x1 - x2, 1), rgb);
      return;
    }
    if (x1 == x2) {
      fillDevice(target, y1 < y2 ? QRect(x1, y1, 1, y2 - y1) : QRect(x1, y2 + 1, 1, y1 - y2), rgb);
      return;
    }
  }
  const QRect clip = clipFor(target);
  if (!Normalized(x1, y1, x2, y2).intersects(clip)) return;
  if (dash.count == 0 &&
      std::max(std::abs(x2 - x1), std::abs(y2 - y1)) > 4 * (clip.width() + clip.height())) {
    // Mostly outside: let Qt clip it rather than walk every step, and put
    // back the end point that Qt draws.
    const bool endInside = clip.contains(x2, y2);
    const QRgb end = endInside ? target.pixel(x2, y2) : 0;
    {
      QPainter p(&target);
      p.setClipRect(clip);
      p.setPen(QPen(QColor(rgb), 0));
      p.drawLine(x1, y1, x2, y2);
    }
    if (endInside) target.setPixel(x2, y2, end);
    return;
  }
  uchar* bits = target.bits();
  const qsizetype stride = target.bytesPerLine();
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  int x = x1, y = y1;
  int run = 0, left = dash.count ? dash.runs[0] : 0;
  const int steps = std::max(dx, -dy);
  for (int i = 0; i < steps; ++i) {
    const bool on = dash.count == 0 || run % 2 == 0;
    if (on && clip.contains(x, y)) reinterpret_cast<QRgb*>(bits + y * stride)[x] = rgb;
    if (dash.count && --left == 0) {
      run = (run + 1) % dash.count;
      left = dash.runs[std::size_t(run)];
    }
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

bool Surface::thinPen() const {
  return m_DrawWidth == 1;
}

QPen Surface::thickPen(uint32_t color) const {
  QPen pen(QColor(Rgb(color)));
  pen.setWidth(m_DrawWidth);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

QBrush Surface::fillBrush() const {
  const QColor color(Rgb(m_FillColor));
  switch (m_FillStyle) {
    case fsSolid:
      return QBrush(color);
    case fsHorizontalLine:
      return QBrush(color, Qt::HorPattern);
    case fsVerticalLine:
      return QBrush(color, Qt::VerPattern);
    case fsUpwardDiagonal:
      return QBrush(color, Qt::BDiagPattern);
    case fsDownwardDiagonal:
      return QBrush(color, Qt::FDiagPattern);
    case fsCross:
      return QBrush(color, Qt::CrossPattern);
    case fsDiagonalCross:
      return QBrush(color, Qt::DiagCrossPattern);
    default:
      return QBrush();
  }
}

void Surface::Cls() {
  ensureImageSize();
  if (m_AutoRedraw) {
    m_Stretch = QSize();
    m_Image.fill(Rgb(m_BackColor));
    m_CycleDue = true;
  }
  // Without AutoRedraw only what was drawn on the screen goes; the
  // persistent image stays.
  m_Overlay = QRegion();
  update();
  m_CurrentX = 0;
  m_CurrentY = 0;
}

void Surface::Line(double x1, double y1, double x2, double y2) {
  Line(x1, y1, x2, y2, m_ForeColor);
}

void Surface::Line(double x1, double y1, double x2, double y2, uint32_t color) {
  m_CurrentX = x2;
  m_CurrentY = y2;
  if (m_DrawStyle == dsTransparent) return;
  const int a = devX(x1), b = devY(y1), c = devX(x2), d = devY(y2);
  const int margin = m_DrawWidth;
  QImage& target = prepareTarget(Normalized(a, b, c, d).adjusted(-margin, -margin, margin, margin));
  if (thinPen()) {
    lineDevice(target, a, b, c, d, Rgb(color));
    return;
  }
  QPainter p(&target);
  p.setClipRect(clipFor(target));
  p.setPen(thickPen(color));
  p.drawLine(a, b, c, d);
}

void Surface::boxDevice(int l, int t, int r, int b, uint32_t color, bool filled) {
  const QRect box(QPoint(l, t), QPoint(r, b));
  const int margin = m_DrawWidth;
  QImage& target = prepareTarget(box.adjusted(-margin, -margin, margin, margin));
  const QRgb rgb = Rgb(color);
  if (filled) {
    fillDevice(target, box, rgb);
    return;
  }
  if (m_FillStyle == fsSolid) {
    fillDevice(target, box.adjusted(1, 1, -1, -1), Rgb(m_FillColor));
  } else if (m_FillStyle != fsTransparent) {
    QPainter p(&target);
    p.setClipRect(clipFor(target));
    p.fillRect(box.adjusted(1, 1, -1, -1), fillBrush());
  }
  if (m_DrawStyle == dsTransparent) return;
  if (thinPen()) {
    if (m_DrawStyle == dsSolid || m_DrawStyle == dsInsideSolid) {
      fillDevice(target, QRect(l, t, r - l + 1, 1), rgb);
      fillDevice(target, QRect(l, b, r - l + 1, 1), rgb);
      fillDevice(target, QRect(l, t, 1, b - t + 1), rgb);
      fillDevice(target, QRect(r, t, 1, b - t + 1), rgb);
    } else if (l == r || t == b) {
      lineDevice(target, l, t, r + (l == r ? 0 : 1), b + (t == b ? 0 : 1), rgb);
      if (l == r && t == b) fillDevice(target, QRect(l, t, 1, 1), rgb);
    } else {
      lineDevice(target, l, t, r, t, rgb);
      lineDevice(target, r, t, r, b, rgb);
      lineDevice(target, r, b, l, b, rgb);
      lineDevice(target, l, b, l, t, rgb);
    }
    return;
  }
  QPainter p(&target);
  p.setClipRect(clipFor(target));
  p.setPen(thickPen(color));
  p.setBrush(Qt::NoBrush);
  if (m_DrawStyle == dsInsideSolid) {
    const int in = m_DrawWidth / 2;
    p.drawRect(box.adjusted(in, in, -in, -in));
  } else {
    p.drawRect(QRect(l, t, r - l, b - t));
  }
}

void Surface::Box(double x1, double y1, double x2, double y2, uint32_t color, bool filled) {
  m_CurrentX = x2;
  m_CurrentY = y2;
  const QRect box = Normalized(devX(x1), devY(y1), devX(x2), devY(y2));
  boxDevice(box.left(), box.top(), box.right(), box.bottom(), color, filled);
}

void Surface::BoxStep(double x, double y, double dx, double dy, uint32_t color, bool filled) {
  Box(x, y, x + dx, y + dy, color, filled);
}

void Surface::Circle(double x, double y, double radius, uint32_t color) {
  m_CurrentX = x;
  m_CurrentY = y;
  const int cx = devX(x), cy = devY(y);
  // The radius is a horizontal extent, as in the classic model.
  const double rx = std::abs(ToPixelX(radius));
  const int margin = int(std::ceil(rx)) + m_DrawWidth + 1;
  QImage& target = prepareTarget(QRect(cx - margin, cy - margin, 2 * margin + 1, 2 * margin + 1));
  QPainter p(&target);
  p.setClipRect(clipFor(target));
  if (m_DrawStyle == dsTransparent)
    p.setPen(Qt::NoPen);
  else if (thinPen())
    p.setPen(QPen(QColor(Rgb(color)), 0));
  else
    p.setPen(thickPen(color));
  p.setBrush(fillBrush());
  p.drawEllipse(QPointF(cx, cy), rx, rx);
}

void Surface::Polygon(const std::vector<QPointF>& points, uint32_t color) {
  if (points.empty()) return;
  QPolygon poly;
  poly.reserve(int(points.size()));
  for (const QPointF& pt : points) poly << QPoint(devX(pt.x()), devY(pt.y()));
  const int margin = m_DrawWidth + 1;
  QImage& target = prepareTarget(poly.boundingRect().adjusted(-margin, -margin, margin, margin));
  QPainter p(&target);
  p.setClipRect(clipFor(target));
  if (m_DrawStyle == dsTransparent)
    p.setPen(Qt::NoPen);
  else if (thinPen())
    p.setPen(QPen(QColor(Rgb(color)), 0));
  else
    p.setPen(thickPen(color));
  p.setBrush(fillBrush());
  p.drawPolygon(poly);
}

void Surface::PSet(double x, double y, uint32_t color) {
  m_CurrentX = x;
  m_CurrentY = y;
  const int px = devX(x), py = devY(y);
  QImage& target = prepareTarget(QRect(px, py, 1, 1));
  fillDevice(target, QRect(px, py, 1, 1), Rgb(color));
}

void Surface::PatternFill(double x1, double y1, double x2, double y2, const FillPattern& pattern,
                          uint32_t setColor, uint32_t unsetColor) {
  const QRect box = Normalized(devX(x1), devY(y1), devX(x2), devY(y2));
  QImage& target = prepareTarget(box);
  QPainter p(&target);
  p.setClipRect(clipFor(target));
  // The tiles are anchored at the client origin, so that a dot pattern puts
  // its dots on the multiples of its size wherever the fill starts.
  p.setBrushOrigin(0, 0);
  p.fillRect(box, QBrush(pattern.toImage(Rgb(setColor), Rgb(unsetColor))));
}

const QStaticText& Surface::staticText(const QString& line) {
  auto it = m_TextCache.find(line);
  if (it == m_TextCache.end()) {
    if (m_TextCache.size() > 4096) m_TextCache.clear();
    QStaticText text(line);
    text.setTextFormat(Qt::PlainText);
    text.setPerformanceHint(QStaticText::AggressiveCaching);
    text.prepare(QTransform(), m_Font);
    it = m_TextCache.insert(line, text);
  }
  return *it;
}

int Surface::lineWidthPx(const QString& line) {
  auto it = m_WidthCache.find(line);
  if (it == m_WidthCache.end()) {
    if (m_WidthCache.size() > 4096) m_WidthCache.clear();
    it = m_WidthCache.insert(line, QFontMetrics(m_Font).horizontalAdvance(line));
  }
  return *it;
}

namespace {

QStringList SplitLines(const std::string& text) {
  QString s = QString::fromStdString(text);
  s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return s.split(QLatin1Char('\n'));
}

}  // namespace

void Surface::Print(const std::string& text, bool newLine) {
  if (m_FontHeight == 0) m_FontHeight = QFontMetrics(m_Font).height();
  const QStringList lines = SplitLines(text);
  for (qsizetype i = 0; i < lines.size(); ++i) {
    if (i > 0) {
      m_CurrentX = 0;
      m_CurrentY += ToUnitY(m_FontHeight);
    }
    const QString& line = lines[i];
    if (line.isEmpty()) continue;
    const int x = devX(m_CurrentX), y = devY(m_CurrentY);
    const int w = lineWidthPx(line);
    // Italic and some CJK glyphs reach past the advance; keep a margin so the
    // transient layer covers them.
    const int slack = m_FontHeight / 2 + 2;
    const QRect cell(x, y, w, m_FontHeight);
    QImage& target = prepareTarget(cell.adjusted(-slack, 0, slack, 1));
    if (!m_FontTransparent) fillDevice(target, cell, Rgb(m_BackColor));
    QPainter p(&target);
    p.setClipRect(clipFor(target));
    p.setFont(m_Font);
    p.setPen(QColor(Rgb(m_ForeColor)));
    p.drawStaticText(QPoint(x, y), staticText(line));
    m_CurrentX += ToUnitX(w);
  }
  if (newLine) {
    m_CurrentX = 0;
    m_CurrentY += ToUnitY(m_FontHeight);
  }
}

double Surface::TextWidth(const std::string& text) {
  int widest = 0;
  for (const QString& line : SplitLines(text)) widest = std::max(widest, lineWidthPx(line));
  return ToUnitX(widest);
}

double Surface::TextHeight(const std::string& text) {
  if (m_FontHeight == 0) m_FontHeight = QFontMetrics(m_Font).height();
  return ToUnitY(double(m_FontHeight) * double(SplitLines(text).size()));
}

void Surface::runPaintCycle() {
  if (m_Stretch.isEmpty()) ensureImageSize();
  m_CycleDue = false;
  if (m_EraseDue) {
    m_Overlay = QRegion();
    m_EraseDue = false;
  }
  if (!m_AutoRedraw) {
    m_InCycle = true;
    struct Reset {
      bool& flag;
      ~Reset() { flag = false; }
    } reset{m_InCycle};
    emit Paint();
  }
}

void Surface::Refresh() {
  m_EraseDue = true;
  runPaintCycle();
  if (isVisible() && updatesEnabled())
    repaint();
  else
    update();
}

void Surface::Invalidate(bool erase) {
  if (erase) m_Overlay = QRegion();
  m_CycleDue = true;
  update();
}

void Surface::Invalidate(const QRegion& pixels, bool erase) {
  if (erase) m_Overlay -= pixels;
  m_CycleDue = true;
  update(pixels);
}

void Surface::ShowStretched(const QSize& drawn) {
  const QSize part = drawn.isValid() ? drawn : QSize();
  if (part == m_Stretch) return;
  m_Stretch = part;
  update();
}

QImage Surface::ScreenImage() const {
  QImage shown(std::max(width(), 1), std::max(height(), 1), QImage::Format_RGB32);
  shown.fill(Rgb(m_BackColor));
  if (!m_Stretch.isEmpty()) {
    QPainter p(&shown);
    p.drawImage(shown.rect(), m_Image, QRect(QPoint(), m_Stretch.boundedTo(m_Image.size())));
  } else {
    CopyRect(shown, m_Image, shown.rect());
  }
  if (!m_Screen.isNull())
    for (const QRect& r : m_Overlay) CopyRect(shown, m_Screen, r);
  return shown;
}

void Surface::paintEvent(QPaintEvent* event) {
  if (m_CycleDue) DispatchEvent(this, "Paint", [this] { runPaintCycle(); });
  if (m_Stretch.isEmpty()) ensureImageSize();
  QPainter p(this);
  const QRegion region = event->region() & clientRect();
  const QRegion over = region & m_Overlay;
  if (!m_Stretch.isEmpty()) {
    // Nearest pixels, not smoothed: the picture is a stand-in for a moment,
    // and smoothing thousands of them would cost what drawing them does.
    p.setClipRegion(region - over);
    p.drawImage(clientRect(), m_Image, QRect(QPoint(), m_Stretch.boundedTo(m_Image.size())));
    p.setClipping(false);
  } else {
    for (const QRect& r : region - over) p.drawImage(r.topLeft(), m_Image, r);
  }
  if (!m_Screen.isNull())
    for (const QRect& r : over) p.drawImage(r.topLeft(), m_Screen, r);
}

void Surface::resizeEvent(QResizeEvent* event) {
  // A stretched picture needs no larger image until it is drawn again.
  if (m_Stretch.isEmpty()) ensureImageSize();
  Control::resizeEvent(event);
  Invalidate(true);
}

void Surface::showEvent(QShowEvent* event) {
  Control::showEvent(event);
  Invalidate(true);
}

}  // namespace ui
