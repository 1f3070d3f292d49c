// widgetgallery: every widget of the designer library to try by hand, and
// the drag engine with its three layouts. With --screenshot OUT.png it
// renders every page into one picture and quits (no display needed).
#include <QApplication>
#include <QTimer>
#include <cstdio>

#include "GalleryWindow.h"

int main(int argc, char** argv) {
  QStringList args;
  for (int i = 1; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  const qsizetype at = args.indexOf("--screenshot");
  const bool screenshot = at >= 0;
  if (screenshot && at + 1 >= args.size()) {
    std::fprintf(stderr, "usage: widgetgallery [--screenshot OUT.png]\n");
    return 2;
  }
  if (screenshot && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  gallery::GalleryWindow window;
  window.resize(760, 420);
  window.show();
  int status = 0;
  if (screenshot) {
    QTimer::singleShot(0, &window, [&window, &status, file = args[at + 1]] {
      if (!window.Screenshot().save(file)) {
        std::fprintf(stderr, "widgetgallery: cannot write %s\n", qPrintable(file));
        status = 1;
      }
      QApplication::exit(status);
    });
  }
  return app.exec();
}
