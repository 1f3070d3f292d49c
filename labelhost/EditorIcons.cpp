#include "labelhost/EditorIcons.h"

#include <QFont>
#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "platform/automation/Rounding.h"

namespace lumerak {
namespace {

const QColor kInk(0x30, 0x30, 0x30);
const QColor kBlue(0x2a, 0x5d, 0xb0);
const QColor kPaper(0xff, 0xff, 0xff);

void Line(QPainter& p, double x1, double y1, double x2, double y2) {
  p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// A letter drawn as an outline path so that it fills its cell whatever font
// metrics the machine has.
void Letter(QPainter& p, const QString& text, bool bold, bool italic, bool serif,
            const QRectF& cell = QRectF(2.5, 1.5, 11, 13)) {
  QFont font(serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
  font.setStyleHint(serif ? QFont::Serif : QFont::SansSerif);
  font.setBold(bold);
  font.setItalic(italic);
  font.setPixelSize(100);
  QPainterPath path;
  path.addText(0, 0, font, text);
  const QRectF box = path.boundingRect();
  const double scale = std::min(cell.width() / box.width(), cell.height() / box.height());
  p.save();
  p.translate(cell.center());
  p.scale(scale, scale);
  p.translate(-box.center());
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawPath(path);
  p.restore();
}

void Arrow(QPainter& p, QPointF from, QPointF to, double head) {
  Line(p, from.x(), from.y(), to.x(), to.y());
  const double angle = std::atan2(to.y() - from.y(), to.x() - from.x());
  for (double side : {-0.5, 0.5}) {
    const double a = angle + M_PI + side * 1.4;
    Line(p, to.x(), to.y(), to.x() + head * std::cos(a), to.y() + head * std::sin(a));
  }
}

void DrawSave(QPainter& p) {
  // A floppy disk: blue body, metal shutter on top, white label below.
  p.setPen(QPen(QColor(0x1c, 0x3f, 0x7a), 1));
  p.setBrush(kBlue);
  QPainterPath body;
  body.moveTo(1.5, 1.5);
  body.lineTo(12.5, 1.5);
  body.lineTo(14.5, 3.5);
  body.lineTo(14.5, 14.5);
  body.lineTo(1.5, 14.5);
  body.closeSubpath();
  p.drawPath(body);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xd8, 0xdc, 0xe2));
  p.drawRect(QRectF(4, 2, 7, 4.5));
  p.setBrush(QColor(0x1c, 0x3f, 0x7a));
  p.drawRect(QRectF(8.5, 2.8, 1.6, 3));
  p.setBrush(kPaper);
  p.drawRect(QRectF(3.5, 9, 9, 5));
  p.setPen(QPen(QColor(0x9a, 0xa4, 0xb4), 0.8));
  Line(p, 5, 11, 11, 11);
  Line(p, 5, 12.8, 11, 12.8);
}

void DrawProperties(QPainter& p) {
  // A page with arrows along its width and height: the page size.
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 4.5, 10, 10));
  p.setPen(QPen(kBlue, 1.2));
  Arrow(p, {5, 2}, {14, 2}, 2);
  Arrow(p, {14, 2}, {5, 2}, 2);
  Arrow(p, {2, 5}, {2, 14}, 2);
  Arrow(p, {2, 14}, {2, 5}, 2);
  p.setPen(QPen(QColor(0xa0, 0xa0, 0xa0), 0.8));
  Line(p, 6.5, 7.5, 12.5, 7.5);
  Line(p, 6.5, 10, 12.5, 10);
  Line(p, 6.5, 12.5, 10.5, 12.5);
}

void DrawExit(QPainter& p) {
  // An open door with an arrow leaving through it.
  p.setPen(QPen(kInk, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(1.5, 1.5, 8, 13));
  p.setBrush(QColor(0xa8, 0x6a, 0x32));
  QPainterPath door;
  door.moveTo(1.5, 1.5);
  door.lineTo(6.5, 3);
  door.lineTo(6.5, 15.5);
  door.lineTo(1.5, 14.5);
  door.closeSubpath();
  p.drawPath(door);
  p.setPen(QPen(QColor(0xc0, 0x20, 0x20), 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  Arrow(p, {8.5, 8}, {15, 8}, 3);
}

void DrawText(QPainter& p) {
  Letter(p, QStringLiteral("A"), true, false, true);
}

void DrawDataField(QPainter& p) {
  // A database drum in front of a field box: a value taken from data.
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(0xff, 0xfb, 0xe6));
  p.drawRect(QRectF(5.5, 7.5, 10, 6));
  p.setPen(QPen(kInk, 1));
  Line(p, 12, 9.5, 12, 11.5);
  p.setPen(QPen(QColor(0x1c, 0x3f, 0x7a), 0.9));
  p.setBrush(QColor(0x5b, 0x8f, 0xd8));
  QPainterPath drum;
  drum.moveTo(0.8, 3);
  drum.lineTo(0.8, 11);
  drum.arcTo(QRectF(0.8, 9.5, 7.4, 3), 180, 180);
  drum.lineTo(8.2, 3);
  drum.closeSubpath();
  p.drawPath(drum);
  p.setBrush(QColor(0x9c, 0xc0, 0xf0));
  p.drawEllipse(QRectF(0.8, 1.5, 7.4, 3));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(0.8, 4.5, 7.4, 3), 180 * 16, 180 * 16);
  p.drawArc(QRectF(0.8, 7, 7.4, 3), 180 * 16, 180 * 16);
}

void DrawPointer(QPainter& p) {
  // The selection arrow.
  QPainterPath arrow;
  arrow.moveTo(4, 1.5);
  arrow.lineTo(4, 13);
  arrow.lineTo(6.8, 10.4);
  arrow.lineTo(9, 15);
  arrow.lineTo(10.8, 14.1);
  arrow.lineTo(8.6, 9.6);
  arrow.lineTo(12.3, 9.6);
  arrow.closeSubpath();
  p.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  p.setBrush(kPaper);
  p.drawPath(arrow);
}

void DrawBarcode(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  // Bars of one, two and three units, as in a real symbol.
  const double bars[][2] = {{1, 1}, {3, 2}, {6, 1}, {8, 1}, {10, 3}, {14, 1}};
  for (const auto& bar : bars) p.drawRect(QRectF(bar[0], 2, bar[1], 12));
}

void DrawBold(QPainter& p) {
  Letter(p, QStringLiteral("B"), true, false, false);
}
void DrawItalic(QPainter& p) {
  Letter(p, QStringLiteral("I"), false, true, true);
}

void DrawAlign(QPainter& p, Qt::Alignment side) {
  p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::FlatCap));
  const double widths[] = {13, 9, 13, 7};
  for (int i = 0; i < 4; ++i) {
    const double w = widths[i];
    const double left = side == Qt::AlignLeft ? 1.5 : side == Qt::AlignRight ? 14.5 - w : 8 - w / 2;
    const double y = 2.75 + i * 3.5;
    Line(p, left, y, left + w, y);
  }
}

void DrawBorders(QPainter& p, bool all) {
  // The cell grid in dots; with all borders its outline drawn solid.
  p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  Line(p, 8, 1.5, 8, 14.5);
  Line(p, 1.5, 8, 14.5, 8);
  if (all) {
    p.setPen(QPen(kInk, 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  }
  p.drawRect(QRectF(1.75, 1.75, 12.5, 12.5));
}

void DrawUndoRedo(QPainter& p, bool redo) {
  // A half turn with its head at the start: back for undo, mirrored for redo.
  if (redo) {
    p.translate(16, 0);
    p.scale(-1, 1);
  }
  p.setPen(QPen(kBlue, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPainterPath turn;
  turn.moveTo(3, 7);
  turn.lineTo(10, 7);
  turn.cubicTo(15, 7, 15, 14, 10, 14);
  turn.lineTo(6, 14);
  p.drawPath(turn);
  Line(p, 3, 7, 6.5, 3.5);
  Line(p, 3, 7, 6.5, 10.5);
}

// Two boxes and the line they are put against, drawn for the left, the
// centre and the right; the vertical kinds are the same turned a quarter.
void DrawArrange(QPainter& p, EditorIcon which) {
  const auto index = static_cast<int>(which) - static_cast<int>(EditorIcon::ArrangeLeft);
  const bool vertical = index >= 3 && index < 6;
  if (vertical || which == EditorIcon::SpreadDown || which == EditorIcon::SameHeight) {
    p.translate(16, 0);
    p.rotate(90);
  }
  p.setPen(QPen(kInk, 1));
  p.setBrush(QColor(0x9c, 0xc0, 0xec));
  const int side = index % 3;  // 0 left, 1 centre, 2 right
  switch (which) {
    case EditorIcon::SpreadAcross:
    case EditorIcon::SpreadDown:
      for (double x : {1.5, 6.5, 11.5}) p.drawRect(QRectF(x, 4.5, 3, 7));
      return;
    case EditorIcon::SameWidth:
    case EditorIcon::SameHeight:
      p.drawRect(QRectF(2.5, 2.5, 11, 4));
      p.drawRect(QRectF(2.5, 9.5, 11, 4));
      return;
    case EditorIcon::ToFront:
    case EditorIcon::ToBack: {
      const bool front = which == EditorIcon::ToFront;
      p.setBrush(front ? kPaper : QColor(0x9c, 0xc0, 0xec));
      p.drawRect(QRectF(1.5, 1.5, 9, 8));
      p.setBrush(front ? QColor(0x9c, 0xc0, 0xec) : kPaper);
      p.drawRect(QRectF(5.5, 6.5, 9, 8));
      if (!front) {
        p.setBrush(QColor(0x9c, 0xc0, 0xec));
        p.drawRect(QRectF(1.5, 1.5, 9, 8));
      }
      return;
    }
    default:
      break;
  }
  const double line = side == 0 ? 2 : side == 1 ? 8 : 14;
  const double wide = 10, narrow = 6;
  const auto at = [&](double w) { return side == 0 ? line : side == 1 ? line - w / 2 : line - w; };
  p.drawRect(QRectF(at(wide), 3.5, wide, 3.5));
  p.drawRect(QRectF(at(narrow), 9.5, narrow, 3.5));
  p.setPen(QPen(kBlue, 1.5));
  Line(p, line, 1, line, 15);
}

// The colour bar under the two colour buttons' pictures.
void ColourBar(QPainter& p, const QColor& colour) {
  p.setPen(QPen(kInk, 0.6));
  p.setBrush(colour);
  p.drawRect(QRectF(1.5, 12, 13, 3));
}

void DrawFontColor(QPainter& p) {
  // The letter of the text tool over a red bar: the text's colour.
  Letter(p, QStringLiteral("A"), true, false, true, QRectF(3.5, 1, 9, 9.5));
  ColourBar(p, QColor(0xd0, 0x20, 0x20));
}

void DrawBackColor(QPainter& p) {
  // A paint pot tipped over a yellow bar: the colour behind the text.
  p.save();
  p.translate(7, 6);
  p.rotate(-35);
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(-3.5, -3, 7, 6.5));
  p.setBrush(QColor(0xf2, 0xc1, 0x1d));
  p.drawRect(QRectF(-3.5, -3, 7, 1.8));
  p.restore();
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xf2, 0xc1, 0x1d));
  p.drawEllipse(QRectF(11.2, 6.5, 2.6, 3.4));
  ColourBar(p, QColor(0xff, 0xe0, 0x40));
}

void DrawPrint(QPainter& p, bool preview) {
  // A printer with a sheet coming out; the preview's sheet under a lens.
  p.setPen(QPen(kInk, 1));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 1.5, 7, 5));
  p.setBrush(QColor(0xb8, 0xc4, 0xd4));
  p.drawRect(QRectF(1.5, 6.5, 13, 5.5));
  p.setBrush(kPaper);
  p.drawRect(QRectF(4.5, 10.5, 7, 4.5));
  p.setPen(QPen(kBlue, 1));
  Line(p, 5.5, 12.5, 10.5, 12.5);
  if (!preview) return;
  p.setPen(QPen(kInk, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(QColor(0xe8, 0xf0, 0xfc));
  p.drawEllipse(QRectF(7.5, 6.5, 5.5, 5.5));
  Line(p, 12.2, 11.2, 15, 14.5);
}

void DrawApplication(QPainter& p) {
  // A price tag with a barcode on it.
  QPainterPath tag;
  tag.moveTo(1, 4);
  tag.lineTo(4, 1);
  tag.lineTo(15, 1);
  tag.lineTo(15, 15);
  tag.lineTo(4, 15);
  tag.lineTo(1, 12);
  tag.closeSubpath();
  p.setPen(QPen(QColor(0xa0, 0x50, 0x00), 0.8));
  p.setBrush(QColor(0xff, 0xb3, 0x3c));
  p.drawPath(tag);
  p.setBrush(kPaper);
  p.setPen(Qt::NoPen);
  p.drawEllipse(QRectF(2.3, 7, 2, 2));
  p.drawRect(QRectF(5.5, 3, 8, 10));
  p.setBrush(Qt::black);
  const double bars[][2] = {{6.2, 0.7}, {7.4, 1.2}, {9.1, 0.6}, {10.2, 1.3}, {12, 0.7}};
  for (const auto& bar : bars) p.drawRect(QRectF(bar[0], 4, bar[1], 8));
}

class EditorIconEngine : public QIconEngine {
public:
  explicit EditorIconEngine(EditorIcon which) : which_(which) {}

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate(rect.topLeft());
    painter->scale(rect.width() / 16.0, rect.height() / 16.0);
    if (mode == QIcon::Disabled) painter->setOpacity(0.35);
    switch (which_) {
      case EditorIcon::Save:
        DrawSave(*painter);
        break;
      case EditorIcon::Properties:
        DrawProperties(*painter);
        break;
      case EditorIcon::Exit:
        DrawExit(*painter);
        break;
      case EditorIcon::Text:
        DrawText(*painter);
        break;
      case EditorIcon::DataField:
        DrawDataField(*painter);
        break;
      case EditorIcon::Pointer:
        DrawPointer(*painter);
        break;
      case EditorIcon::Barcode:
        DrawBarcode(*painter);
        break;
      case EditorIcon::Bold:
        DrawBold(*painter);
        break;
      case EditorIcon::Italic:
        DrawItalic(*painter);
        break;
      case EditorIcon::AlignLeft:
        DrawAlign(*painter, Qt::AlignLeft);
        break;
      case EditorIcon::AlignCenter:
        DrawAlign(*painter, Qt::AlignHCenter);
        break;
      case EditorIcon::AlignRight:
        DrawAlign(*painter, Qt::AlignRight);
        break;
      case EditorIcon::BorderNone:
        DrawBorders(*painter, false);
        break;
      case EditorIcon::BorderAll:
        DrawBorders(*painter, true);
        break;
      case EditorIcon::FontColor:
        DrawFontColor(*painter);
        break;
      case EditorIcon::BackColor:
        DrawBackColor(*painter);
        break;
      case EditorIcon::Application:
        DrawApplication(*painter);
        break;
      case EditorIcon::Undo:
        DrawUndoRedo(*painter, false);
        break;
      case EditorIcon::Print:
      case EditorIcon::PrintPreview:
        DrawPrint(*painter, which_ == EditorIcon::PrintPreview);
        break;
      case EditorIcon::Redo:
        DrawUndoRedo(*painter, true);
        break;
      default:
        DrawArrange(*painter, which_);
        break;
    }
    painter->restore();
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
    QPixmap pm(size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    paint(&p, QRect(QPoint(0, 0), size), mode, state);
    return pm;
  }

  QIconEngine* clone() const override { return new EditorIconEngine(which_); }

private:
  EditorIcon which_;
};

}  // namespace

QIcon MakeEditorIcon(EditorIcon which) {
  return QIcon(new EditorIconEngine(which));
}

QSize ToolbarIconSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  const int side = automation::RoundToInt32(16.0 * std::max(dpi, 96.0) / 96.0);
  return {side, side};
}

}  // namespace lumerak
