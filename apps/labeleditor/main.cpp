// labeleditor: the barcode label editor window on a layout file.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "apps/labeleditor/EditorApplication.h"
#include "apps/labeleditor/EditorScreenshot.h"
#include "platform/automation/Error.h"
#include "platform/ui/ModalSeam.h"

namespace {

constexpr const char* kUsage =
    "Usage: labeleditor [FILE]\n"
    "       labeleditor --screenshot OUT.png [FILE]\n"
    "       labeleditor --help\n"
    "\n"
    "Opens the barcode label editor window on the layout file FILE; every save\n"
    "goes back to it. A FILE that does not exist yet is a new 300 by 150 page,\n"
    "created by the first save. Without FILE the editor opens a copy of the\n"
    "bundled sample in your data folder (the original is never changed) and\n"
    "says where the copy is.\n"
    "\n"
    "  --screenshot OUT.png  build the window as it would be shown, write its\n"
    "                        picture to OUT.png and exit; needs no display\n"
    "  --help                show this text\n"
    "\n"
    "Exit status: 0 success, 1 the file could not be opened or the picture not\n"
    "written, 2 wrong usage.\n";

struct Arguments {
  bool help = false;
  std::string screenshot;
  std::string file;
};

bool Parse(int argc, char** argv, Arguments& args) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      args.help = true;
    } else if (arg == "--screenshot") {
      if (++i >= argc) return false;
      args.screenshot = argv[i];
    } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
      return false;
    } else {
      if (arg == "--") {
        if (++i >= argc) return true;
      }
      if (!args.file.empty()) return false;
      args.file = argv[i];
    }
  }
  return true;
}

constexpr const char* NoDisplay =
    "labeleditor: no display to open the window on; run it in a desktop session, or use "
    "--screenshot OUT.png for a picture of the window\n";

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// The bundled sample, copied where the editor may save it. An earlier copy
// is kept, so edits made to it are not lost.
std::string SampleCopy() {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
  if (folder.isEmpty() || !QDir().mkpath(folder)) folder = QDir::tempPath();
  const QString copy = QDir(folder).filePath(QStringLiteral("sample.xml"));
  if (!QFileInfo::exists(copy)) {
    if (!QFile::copy(QStringLiteral(":/labeleditor/sample.xml"), copy)) return {};
    QFile::setPermissions(
        copy, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
  return copy.toStdString();
}

}  // namespace

int main(int argc, char** argv) {
  Arguments args;
  if (!Parse(argc, argv, args)) {
    std::cerr << kUsage;
    return 2;
  }
  if (args.help) {
    std::cout << kUsage;
    return 0;
  }
  const bool screenshot = !args.screenshot.empty();
  if (screenshot && !std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!screenshot && !HasDisplay()) {
    std::cerr << NoDisplay;
    return 1;
  }
  // A display that is named but cannot be reached would end Qt's start-up
  // with an abort; falling back to the offscreen platform lets us say so.
  if (!std::getenv("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM",
            std::getenv("WAYLAND_DISPLAY") ? "wayland;xcb;offscreen" : "xcb;offscreen");

  QApplication app(argc, argv);
  // Nobody could see or close a window on the offscreen platform.
  if (!screenshot && QGuiApplication::platformName() == QLatin1String("offscreen")) {
    std::cerr << NoDisplay;
    return 1;
  }
  lumerak::SetUpEditorApplication();

  std::string file = args.file;
  if (file.empty()) {
    file = SampleCopy();
    if (file.empty()) {
      std::cerr << "labeleditor: cannot copy the bundled sample to a writable folder\n";
      return 1;
    }
    std::cout << "Editing a copy of the bundled sample: " << file << "\n" << std::flush;
  }

  try {
    if (screenshot) {
      const QImage picture = lumerak::RenderEditorWindow(file, std::cerr);
      if (picture.isNull()) return 1;
      if (!picture.save(QString::fromStdString(args.screenshot), "PNG")) {
        std::cerr << "labeleditor: cannot write " << args.screenshot << "\n";
        return 1;
      }
      std::cout << "Screenshot written: " << args.screenshot << "\n";
      return 0;
    }
    // A person sees what a handler could not do, not only the terminal.
    ui::Modal().setShowsHandlerErrors(true);
    return lumerak::EditLayoutFile(file);
  } catch (const automation::Error& e) {
    std::cerr << "labeleditor: " << file << ": error " << e.Number() << ": " << e.Description()
              << "\n";
    return 1;
  }
}
