// dragdemo: a page with column and row rulers and a few controls. Press a
// control to select it and drag it; drag its handles to resize it; drag a
// border in a ruler to resize a column or row. Everything snaps to cells.
#include <QApplication>
#include <QPainter>
#include <QTimer>
#include <cstdio>
#include <string>

#include "designer/drag/CDraggerCellLayoutEx.h"
#include "designer/drag/CDraggerDriver.h"
#include "designer/drag/IDragTarget.h"
#include "platform/automation/Display.h"
#include "platform/ui/Colors.h"
#include "platform/ui/Surface.h"

namespace {

constexpr int kRulerWidth = 30;
constexpr int kRulerHeight = 20;

class DemoControl : public ui::Control, public tfcanvas::IDragTarget {
public:
  DemoControl(QWidget* parent, QString caption, QColor color)
      : ui::Control(parent), m_Caption(std::move(caption)), m_Color(color) {
    setScaleMode(ui::ScaleModeCode::smPixels);
  }
  ui::Control* DragControl() override { return this; }
  void BindStyleToolBar(ui::ToolBar*) override {}

protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), m_Color);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    p.drawText(rect(), Qt::AlignCenter, m_Caption);
  }

private:
  QString m_Caption;
  QColor m_Color;
};

// The page and its rulers, kept in place when the window is resized.
class DemoCanvas : public QWidget {
public:
  DemoCanvas() {
    m_Top = new ui::Surface(this);
    m_Left = new ui::Surface(this);
    m_Page = new ui::Surface(this);
    m_Layout.SetDriver(m_Page, &m_Driver);
    m_Layout.SetScaleHeader(m_Top, m_Left);
    placeSurfaces();
    m_Layout.Start();

    struct Item {
      const char* caption;
      QColor color;
      int col, row, cols, rows;
    } items[] = {{"Item code", QColor(0xcc, 0xe5, 0xff), 1, 1, 2, 1},
                 {"Item name", QColor(0xd5, 0xf5, 0xd5), 1, 3, 3, 1},
                 {"Batch", QColor(0xff, 0xe8, 0xc0), 5, 2, 1, 2},
                 {"Quantity", QColor(0xf0, 0xd8, 0xf0), 3, 6, 2, 1}};
    for (const auto& item : items) {
      auto* c = new DemoControl(m_Page, item.caption, item.color);
      c->Move(-1 + 55 * item.col, -1 + 22 * item.row, 55 * item.cols + 1, 22 * item.rows + 1);
      connect(c, &ui::Control::MouseDown, this, [this, c](int, int, float x, float y) {
        m_Driver.BindTarget(c, x * float(automation::TwipsPerPixelX()), y * float(automation::TwipsPerPixelY()));
      });
    }
    // A press on empty page drops the selection, unless it grabs a handle.
    connect(m_Page, &ui::Control::MouseDown, this, [this](int, int, float x, float y) {
      if (m_Driver.Target() && !m_Driver.IsResizeCtrlVertex(x, y)) m_Driver.UnBindTarget();
    });
    connect(&m_Layout, &tfcanvas::CDraggerCellLayoutEx::OnCellResized, this, [this] {
      std::string borders;
      for (const auto& v : *m_Layout.ColScales()) borders += v.ToString() + " ";
      std::printf("columns resized: %s\n", borders.c_str());
      std::fflush(stdout);
    });
  }

protected:
  void resizeEvent(QResizeEvent*) override { placeSurfaces(); }

private:
  void placeSurfaces() {
    m_Top->setGeometry(kRulerWidth, 0, std::max(1, width() - kRulerWidth), kRulerHeight);
    m_Left->setGeometry(0, kRulerHeight, kRulerWidth, std::max(1, height() - kRulerHeight));
    m_Page->setGeometry(kRulerWidth, kRulerHeight, std::max(1, width() - kRulerWidth),
                        std::max(1, height() - kRulerHeight));
  }

  ui::Surface* m_Top;
  ui::Surface* m_Left;
  ui::Surface* m_Page;
  tfcanvas::CDraggerDriver m_Driver;
  tfcanvas::CDraggerCellLayoutEx m_Layout;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  DemoCanvas canvas;
  canvas.setWindowTitle("Drag demo");
  canvas.resize(800, 500);
  canvas.show();
  // --snapshot FILE saves the window as an image and quits (for a quick look
  // on a machine without a display).
  const QStringList args = app.arguments();
  const qsizetype at = args.indexOf("--snapshot");
  if (at >= 0 && at + 1 < args.size()) {
    QTimer::singleShot(0, &canvas, [&canvas, file = args[at + 1]] {
      canvas.grab().save(file);
      QApplication::quit();
    });
  }
  return app.exec();
}
