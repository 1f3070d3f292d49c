#include "labelhost/ToolkitTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>

namespace lumerak {

bool InstallToolkitTranslations() {
  // Owned by the application, so it lives as long as the texts are used.
  static QPointer<QTranslator> installed;
  QCoreApplication* app = QCoreApplication::instance();
  if (!app) return false;
  if (installed && installed->parent() == app) return true;
  const QLocale locale;
  if (locale.language() != QLocale::Chinese) return false;
  auto* translator = new QTranslator(app);
  // qtbase_zh_CN for simplified Chinese (zh_TW, zh_HK where Qt has them).
  if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

}  // namespace lumerak
