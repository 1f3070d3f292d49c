#pragma once

#include "formsui_export.h"

#include <QBrush>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QRegion>
#include <QStaticText>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ui/Control.h"

namespace ui {

class FillPattern;

enum FillStyleCode : int {
  fsSolid = 0,
  fsTransparent = 1,
  fsHorizontalLine = 2,
  fsVerticalLine = 3,
  fsUpwardDiagonal = 4,
  fsDownwardDiagonal = 5,
  fsCross = 6,
  fsDiagonalCross = 7,
};

enum DrawStyleCode : int {
  dsSolid = 0,
  dsDash = 1,
  dsDot = 2,
  dsDashDot = 3,
  dsDashDotDot = 4,
  dsTransparent = 5,
  dsInsideSolid = 6,
};

// A drawing surface in the classic picture-box model.
//
// The surface keeps a persistent image that repaints survive. With AutoRedraw
// on, drawing goes into that image; with it off, drawing goes onto the screen
// only, and the next Refresh/Invalidate erases it back to the persistent
// image and raises Paint so that listeners can draw again. Paint is raised
// only while AutoRedraw is off (with it on there is nothing to redraw).
//
// Coordinates are in the ScaleMode unit. Lines leave out their end point;
// boxes cover both corners. Colours are the classic 32-bit colours.
class FORMSUI_EXPORT Surface : public Control {
  Q_OBJECT

public:
  explicit Surface(QWidget* parent = nullptr);
  ~Surface() override;

  bool AutoRedraw() const { return m_AutoRedraw; }
  void setAutoRedraw(bool on) { m_AutoRedraw = on; }

  uint32_t BackColor() const { return m_BackColor; }
  // Takes effect on the next Cls; existing drawing is kept.
  void setBackColor(uint32_t color);
  uint32_t ForeColor() const { return m_ForeColor; }
  void setForeColor(uint32_t color) { m_ForeColor = color; }
  uint32_t FillColor() const { return m_FillColor; }
  void setFillColor(uint32_t color) { m_FillColor = color; }
  int FillStyle() const { return m_FillStyle; }
  void setFillStyle(int style);
  int DrawStyle() const { return m_DrawStyle; }
  void setDrawStyle(int style);
  int DrawWidth() const { return m_DrawWidth; }
  void setDrawWidth(int width);
  // Text drawn by Print leaves the background alone when true (the default).
  bool FontTransparent() const { return m_FontTransparent; }
  void setFontTransparent(bool on) { m_FontTransparent = on; }

  const QFont& DrawFont() const { return m_Font; }
  void setDrawFont(const QFont& font);
  double FontSize() const;
  void setFontSize(double points);
  std::string FontName() const;
  void setFontName(const std::string& name);
  bool FontBold() const;
  void setFontBold(bool on);
  bool FontItalic() const;
  void setFontItalic(bool on);
  bool FontUnderline() const;
  void setFontUnderline(bool on);
  bool FontStrikethru() const;
  void setFontStrikethru(bool on);

  double CurrentX() const { return m_CurrentX; }
  double CurrentY() const { return m_CurrentY; }
  void setCurrentX(double x) { m_CurrentX = x; }
  void setCurrentY(double y) { m_CurrentY = y; }

  // Clears the persistent image (and the screen) to BackColor; the current
  // position goes back to (0, 0).
  void Cls();

  void Line(double x1, double y1, double x2, double y2);
  void Line(double x1, double y1, double x2, double y2, uint32_t color);
  // Outline in `color` with the inside filled after FillStyle/FillColor; with
  // `filled` the whole box is painted in `color`.
  void Box(double x1, double y1, double x2, double y2, uint32_t color, bool filled = false);
  void BoxStep(double x, double y, double dx, double dy, uint32_t color, bool filled = false);
  void Circle(double x, double y, double radius, uint32_t color);
  // Outline in `color`, inside after FillStyle/FillColor.
  void Polygon(const std::vector<QPointF>& points, uint32_t color);
  void PSet(double x, double y, uint32_t color);
  // Tiles the box (x1, y1)-(x2, y2), both corners included, with the pattern.
  void PatternFill(double x1, double y1, double x2, double y2, const FillPattern& pattern,
                   uint32_t setColor, uint32_t unsetColor);

  // Writes text at the current position in ForeColor; afterwards CurrentX is
  // the end of the text. Line breaks in the text, and `newLine`, move to the
  // start of the next line.
  void Print(const std::string& text, bool newLine = false);
  double TextWidth(const std::string& text);
  double TextHeight(const std::string& text);

  // Repaints now: erases transient drawing, raises Paint, shows the result.
  void Refresh();
  // Schedules that repaint; `erase` throws the transient drawing away at
  // once instead of at the repaint.
  void Invalidate(bool erase = true);
  // The same for part of the surface: `pixels` (client pixels) is repainted
  // and, with `erase`, loses its transient drawing at once; transient drawing
  // elsewhere stays. Paint is raised as for a whole repaint, so listeners that
  // draw the same things again need not care which part was asked for.
  void Invalidate(const QRegion& pixels, bool erase = true);

  // The persistent image (may be larger than the client area).
  const QImage& Image() const { return m_Image; }
  // What the screen shows (persistent image plus transient drawing), the size
  // of the client area.
  QImage ScreenImage() const;

  // Until the next persistent drawing (or Cls), the screen shows the part
  // `drawn` (from the top left) of the persistent image stretched over the
  // whole client area: an interim picture for a surface resized by a scale
  // change whose drawing at the new size comes later. An empty size ends it.
  void ShowStretched(const QSize& drawn);
  bool Stretched() const { return !m_Stretch.isEmpty(); }

signals:
  void Paint();

protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

private:
  QRect clientRect() const;
  void ensureImageSize();
  // The image to draw into for a drawing that touches `bounds` (device
  // pixels): the persistent image, or the screen buffer made current there.
  QImage& prepareTarget(const QRect& bounds);
  QRect clipFor(const QImage& target) const;
  void runPaintCycle();
  int devX(double x) const;
  int devY(double y) const;
  void fillDevice(QImage& target, const QRect& r, QRgb rgb);
  void lineDevice(QImage& target, int x1, int y1, int x2, int y2, QRgb rgb);
  bool thinPen() const;
  QPen thickPen(uint32_t color) const;
  QBrush fillBrush() const;
  void boxDevice(int l, int t, int r, int b, uint32_t color, bool filled);
  void fontChanged();
  const QStaticText& staticText(const QString& line);
  int lineWidthPx(const QString& line);

  bool m_AutoRedraw = false;
  uint32_t m_BackColor = 0x8000000Fu;
  uint32_t m_ForeColor = 0x80000012u;
  uint32_t m_FillColor = 0;
  int m_FillStyle = fsTransparent;
  int m_DrawStyle = dsSolid;
  int m_DrawWidth = 1;
  bool m_FontTransparent = true;
  QFont m_Font;
  int m_FontHeight = 0;  // 0: not measured yet
  double m_CurrentX = 0;
  double m_CurrentY = 0;

  QImage m_Image;     // persistent
  QImage m_Screen;    // the screen where it differs from m_Image
  QRegion m_Overlay;  // where the screen shows m_Screen
  QSize m_Stretch;    // the part of m_Image shown stretched; empty: none
  bool m_CycleDue = false;
  bool m_EraseDue = false;
  bool m_InCycle = false;

  QHash<QString, QStaticText> m_TextCache;
  QHash<QString, int> m_WidthCache;
};

}  // namespace ui
