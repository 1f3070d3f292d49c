#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <sstream>

#include "apps/labeleditor/EditorApplication.h"
#include "apps/labeleditor/EditorScreenshot.h"
#include "designer/model/mdlCommon.h"
#include "designer/surface/DesignerInternals.h"
#include "designer/surface/layoutField.h"
#include "designer/surface/tfDesigner.h"
#include "labelhost/frmVisualStudio.h"
#include "platform/ui/ScopedModal.h"
#include "platform/ui/ScreenMetrics.h"
#include "platform/ui/ScriptedModal.h"
#include "platform/ui/Surface.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/Window.h"

namespace {

const std::string kSample = std::string(LDS_SOURCE_DIR) + "/examples/sample.xml";

struct RunResult {
  int exit = -1;
  std::string out;
  std::string err;
};

// Runs the program with the environment it would have on a machine without
// a display, plus `extra`.
RunResult RunEditor(const QStringList& args, const QStringList& extra = {}) {
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(name);
  for (const QString& pair : extra) env.insert(pair.section('=', 0, 0), pair.section('=', 1));
  process.setProcessEnvironment(env);
  process.start(QStringLiteral(LABELEDITOR_EXE), args);
  process.waitForFinished(60000);
  RunResult r;
  r.exit = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  r.out = process.readAllStandardOutput().toStdString();
  r.err = process.readAllStandardError().toStdString();
  return r;
}

TEST(labeleditor, HelpUsageAndNoDisplay) {
  const RunResult help = RunEditor({"--help"});
  EXPECT_EQ(help.exit, 0);
  EXPECT_NE(help.out.find("--screenshot OUT.png"), std::string::npos);
  EXPECT_EQ(RunEditor({"--bogus"}).exit, 2);
  EXPECT_EQ(RunEditor({"a.xml", "b.xml"}).exit, 2);
  EXPECT_EQ(RunEditor({"--screenshot"}).exit, 2);
  // Without a display: one clear line and a failure, not a toolkit abort.
  const RunResult none = RunEditor({kSample.c_str()});
  EXPECT_EQ(none.exit, 1);
  EXPECT_NE(none.err.find("no display"), std::string::npos) << none.err;
}

TEST(labeleditor, ScreenshotNeedsNoDisplayAndCopiesTheSampleWhenNoFileIsGiven) {
  QTemporaryDir dir;
  const QString png = dir.filePath("shot.png");
  const RunResult given = RunEditor({"--screenshot", png, QString::fromStdString(kSample)});
  ASSERT_EQ(given.exit, 0) << given.err;
  EXPECT_FALSE(QImage(png).isNull());

  const QString data = dir.filePath("data");
  const QString png2 = dir.filePath("shot2.png");
  const RunResult copy = RunEditor({"--screenshot", png2}, {"XDG_DATA_HOME=" + data});
  ASSERT_EQ(copy.exit, 0) << copy.err;
  const QString copied = data + "/labeleditor/sample.xml";
  EXPECT_NE(copy.out.find(copied.toStdString()), std::string::npos) << copy.out;
  QFile original(QString::fromStdString(kSample));
  QFile made(copied);
  ASSERT_TRUE(original.open(QIODevice::ReadOnly) && made.open(QIODevice::ReadOnly));
  EXPECT_EQ(original.readAll(), made.readAll());
  EXPECT_TRUE(made.permissions() & QFile::WriteOwner);
  EXPECT_FALSE(QImage(png2).isNull());

  // A file without a label: the message, no picture.
  const QString other = dir.filePath("other.xml");
  QFile f(other);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<PropertyBag><X>1</X></PropertyBag>");
  f.close();
  const RunResult bad = RunEditor({"--screenshot", dir.filePath("none.png"), other});
  EXPECT_EQ(bad.exit, 1);
  EXPECT_NE(bad.err.find("无效的标签格式文件！"), std::string::npos);
  EXPECT_FALSE(QFile::exists(dir.filePath("none.png")));
  // A malformed file names its error.
  f.open(QIODevice::WriteOnly);
  f.write("<PropertyBag><CEntityLabel");
  f.close();
  const RunResult broken = RunEditor({"--screenshot", dir.filePath("none.png"), other});
  EXPECT_EQ(broken.exit, 1);
  EXPECT_NE(broken.err.find("-2147221503"), std::string::npos) << broken.err;
}

TEST(labeleditor, TheExitStatusSaysWhetherTheFileCouldBeOpened) {
  QTemporaryDir dir;
  const QString other = dir.filePath("other.xml");
  QFile f(other);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("<PropertyBag><X>1</X></PropertyBag>");
  f.close();
  ui::ScriptedModal modal;
  ui::ScopedModal scoped(modal);
  EXPECT_EQ(lumerak::EditLayoutFile(other.toStdString()), 1);
  ASSERT_EQ(modal.Questions().size(), 1u);
  EXPECT_EQ(modal.LastQuestion().text, "无效的标签格式文件！");

  modal.ClearQuestions();
  modal.QueueModal([](QDialog&) { return int(QDialog::Rejected); });
  EXPECT_EQ(lumerak::EditLayoutFile(kSample), 0);
  ASSERT_EQ(modal.Questions().size(), 1u);
  EXPECT_EQ(modal.LastQuestion().kind, ui::ScriptedModal::Kind::ShowModal);
}

TEST(labeleditor, WindowTitlesAreTheWindowsOwnCaptions) {
  // A display name set on the application is appended by the window system
  // to every title ("标签尺寸设置 — ..."); the program sets none.
  const QString before = QGuiApplication::applicationName();
  lumerak::SetUpEditorApplication();
  EXPECT_EQ(QGuiApplication::applicationName().toStdString(), "labeleditor");
  EXPECT_EQ(QGuiApplication::applicationDisplayName(), QGuiApplication::applicationName());
  QGuiApplication::setApplicationName(before);
}

// Where things are in the window, read off a window built the same way.
struct Places {
  QRect strip, tbFile, tbNew, tbStyle, topRuler, leftRuler, page;
  std::vector<std::pair<QRect, tfcanvas::EnumBillElementType>> elements;
};

Places PlacesOfTheWindow(const std::string& file) {
  Places p;
  ui::ScriptedModal modal;
  ui::ScopedModal scoped(modal);
  modal.QueueModal([&p](QDialog& d) {
    auto& w = dynamic_cast<lumerak::frmVisualStudio&>(d);
    w.show();
    ui::DoEvents();
    const auto in = [&w](const QWidget* x) { return QRect(x->mapTo(&w, QPoint(0, 0)), x->size()); };
    p.strip = in(w.BandStrip());
    p.tbFile = in(w.tbFile());
    p.tbNew = in(w.tbNew());
    p.tbStyle = in(w.tbStyle());
    tfcanvas::layoutor* canvas = tfcanvas::CanvasOf(*w.tfDesigner1());
    p.topRuler = in(canvas->picTop());
    p.leftRuler = in(canvas->picLeft());
    p.page = in(canvas->picMain());
    for (const auto& v : *w.Label()->BillElements()) {
      auto e = std::dynamic_pointer_cast<tfcanvas::CEntityElement>(v.ToObject());
      if (tfcanvas::layoutField* c = canvas->ControlOf(e->Name()))
        p.elements.emplace_back(in(c), e->TypeCode());
    }
    w.hide();
    return int(QDialog::Rejected);
  });
  lumerak::frmVisualStudio window;
  window.ShowEditor(file);
  return p;
}

int DistinctColours(const QImage& image, const QRect& area) {
  QList<QRgb> seen;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (!seen.contains(c)) seen.append(c);
      if (seen.size() > 50) return int(seen.size());
    }
  return int(seen.size());
}

int DarkPixels(const QImage& image, const QRect& area) {
  int dark = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x)
      if (qGray(image.pixel(x, y)) < 100) ++dark;
  return dark;
}

TEST(labeleditor, ScreenshotShowsToolbarsRulersPageEdgesAndTheSamplesElements) {
  std::ostringstream messages;
  const QImage shot =
      lumerak::RenderEditorWindow(kSample, messages).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(shot.isNull()) << messages.str();
  const Places p = PlacesOfTheWindow(kSample);
  ASSERT_EQ(shot.size(), QSize(p.strip.width(), shot.height()));

  // Icons on every toolbar, the strip on top and the designer below it.
  EXPECT_EQ(p.strip.top(), 0);
  for (const QRect& bar : {p.tbFile, p.tbNew, p.tbStyle}) {
    EXPECT_GT(DistinctColours(shot, bar), 8);
    EXPECT_GT(DarkPixels(shot, bar), 20);
  }
  // Rulers hold their lettered and numbered cells.
  EXPECT_GE(p.topRuler.top(), p.strip.bottom());
  EXPECT_GT(DarkPixels(shot, p.topRuler), 30);
  EXPECT_GT(DarkPixels(shot, p.leftRuler), 30);

  // The page edges: dotted red lines at the right and bottom of the 420 by
  // 150 page, wherever no element covers them (elements are placed in twips,
  // so on a denser screen they reach further across the pixel page).
  const auto label = lumerak::LoadLabelFile(kSample);
  const auto covered = [&p](QPoint at) {
    for (const auto& e : p.elements)
      if (e.first.adjusted(-1, -1, 1, 1).contains(at)) return true;
    return false;
  };
  const auto edge = [&](QPoint from, QPoint step, int length) {
    int open = 0, red = 0;
    for (int i = 0; i < length; ++i) {
      const QPoint at = from + step * i;
      if (covered(at)) continue;
      ++open;
      for (int d = -1; d <= 1; ++d) {
        const QPoint near = at + QPoint(step.y(), step.x()) * d;
        const QColor c = shot.pixelColor(near);
        if (c.red() > 180 && c.green() < 80 && c.blue() < 80) {
          ++red;
          break;
        }
      }
    }
    return std::make_pair(open, red);
  };
  const QPoint corner = p.page.topLeft() + QPoint(label->BillWidth(), label->BillHeight());
  for (const auto& [open, red] : {edge({corner.x(), p.page.top()}, {0, 1}, label->BillHeight()),
                                  edge({p.page.left(), corner.y()}, {1, 0}, label->BillWidth())}) {
    EXPECT_GE(red * 3, open) << red << " of " << open;
  }
  const auto [openRight, redRight] = edge({corner.x(), p.page.top()}, {0, 1}, label->BillHeight());
  if (ui::ScreenTwipsPerPixelX() == 15) {
    EXPECT_GT(openRight, label->BillHeight() / 2);
  }

  // Every shown element (all but tables) sits where its control is, drawn:
  // text and border, and a field's light background.
  ASSERT_EQ(p.elements.size(), std::size_t(label->BillElements()->Count()));
  for (const auto& [rect, type] : p.elements) {
    SCOPED_TRACE(type);
    EXPECT_TRUE(p.page.contains(rect.center()));
    EXPECT_GT(DarkPixels(shot, rect), 10);
    EXPECT_GT(DistinctColours(shot, rect), 2);
  }
}

}  // namespace
