#include "platform/ui/QtModal.h"

#include <QColorDialog>
#include <QCursor>
#include <QDialog>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QHash>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>

#include "platform/ui/Colors.h"
#include "platform/ui/MenuEntry.h"

namespace ui {
namespace {

void Fill(QMenu& menu, const MenuEntry& entry, QHash<QAction*, MenuEntry*>& actions) {
  for (MenuEntry* child : entry.Entries()) {
    if (!child->Visible()) continue;
    const QString caption = QString::fromStdString(child->Caption());
    if (child->IsSeparator()) {
      menu.addSeparator();
    } else if (child->HasSubmenu()) {
      QMenu* sub = menu.addMenu(caption);
      sub->setEnabled(child->Enabled());
      Fill(*sub, *child, actions);
    } else {
      QAction* action = menu.addAction(caption);
      action->setCheckable(child->Checked());
      action->setChecked(child->Checked());
      action->setEnabled(child->Enabled());
      actions.insert(action, child);
    }
  }
}

std::optional<std::string> PathOrNone(const QString& path) {
  if (path.isEmpty()) return std::nullopt;
  return path.toStdString();
}

}  // namespace

MenuEntry* QtModal::PopupMenu(MenuEntry& menu, QWidget* owner, std::optional<QPoint> at) {
  QMenu qmenu(owner);
  QHash<QAction*, MenuEntry*> actions;
  Fill(qmenu, menu, actions);
  const QPoint where = at && owner ? owner->mapToGlobal(*at) : QCursor::pos();
  QAction* chosen = qmenu.exec(where);
  return chosen ? actions.value(chosen, nullptr) : nullptr;
}

std::optional<QFont> QtModal::ChooseFont(const QFont& initial) {
  // The dialog lists installed families only. A layout's font name that this
  // machine maps to another face (宋体) would open on the toolkit's default
  // family and lose its style there; the dialog opens on the face the name
  // is drawn with instead, and a family left as it opened keeps the name it
  // came with.
  QFont shown = initial;
  if (!QFontDatabase::families().contains(initial.family(), Qt::CaseInsensitive))
    shown.setFamily(QFontInfo(initial).family());
  QFontDialog dialog(shown);
  const QString openedOn = dialog.currentFont().family();
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  QFont chosen = dialog.selectedFont();
  if (chosen.family() == openedOn) chosen.setFamily(initial.family());
  return chosen;
}

std::optional<uint32_t> QtModal::ChooseColor(uint32_t initial) {
  const QColor color = QColorDialog::getColor(ToQColor(initial));
  if (!color.isValid()) return std::nullopt;
  return FromQColor(color);
}

std::optional<std::string> QtModal::OpenFileName(const std::string& filter,
                                                 const std::string& initialDir,
                                                 const std::string& title) {
  return PathOrNone(QFileDialog::getOpenFileName(nullptr, QString::fromStdString(title),
                                                 QString::fromStdString(initialDir),
                                                 QString::fromStdString(ToQtFilter(filter))));
}

std::optional<std::string> QtModal::SaveFileName(const std::string& filter,
                                                 const std::string& initialDir,
                                                 const std::string& title) {
  return PathOrNone(QFileDialog::getSaveFileName(nullptr, QString::fromStdString(title),
                                                 QString::fromStdString(initialDir),
                                                 QString::fromStdString(ToQtFilter(filter))));
}

MessageBoxResult QtModal::MessageBox(const std::string& text, MessageBoxButtons buttons,
                                     MessageBoxIcon icon, const std::string& title) {
  QMessageBox::Icon qicon = QMessageBox::NoIcon;
  switch (icon) {
    using enum MessageBoxIcon;
    case vbCritical:
      qicon = QMessageBox::Critical;
      break;
    case vbQuestion:
      qicon = QMessageBox::Question;
      break;
    case vbExclamation:
      qicon = QMessageBox::Warning;
      break;
    case vbInformation:
      qicon = QMessageBox::Information;
      break;
    default:
      break;
  }
  QMessageBox::StandardButtons set;
  switch (buttons) {
    using enum MessageBoxButtons;
    case vbOKCancel:
      set = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case vbAbortRetryIgnore:
      set = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
      break;
    case vbYesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
    case vbYesNo:
      set = QMessageBox::Yes | QMessageBox::No;
      break;
    case vbRetryCancel:
      set = QMessageBox::Retry | QMessageBox::Cancel;
      break;
    default:
      set = QMessageBox::Ok;
      break;
  }
  QMessageBox box(qicon, QString::fromStdString(title), QString::fromStdString(text), set);
  box.exec();
  switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Ok:
      return MessageBoxResult::vbOK;
    case QMessageBox::Cancel:
      return MessageBoxResult::vbCancel;
    case QMessageBox::Abort:
      return MessageBoxResult::vbAbort;
    case QMessageBox::Retry:
      return MessageBoxResult::vbRetry;
    case QMessageBox::Ignore:
      return MessageBoxResult::vbIgnore;
    case QMessageBox::Yes:
      return MessageBoxResult::vbYes;
    case QMessageBox::No:
      return MessageBoxResult::vbNo;
    default:
      return MessageBoxCancelResult(buttons);
  }
}

int QtModal::ShowModal(QDialog& dialog) {
  return dialog.exec();
}

std::string QtModal::ToQtFilter(const std::string& filter) {
  const QStringList parts = QString::fromStdString(filter).split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString& p : patterns) {
      p = p.trimmed();
      if (p == QLatin1String("*.*")) p = QStringLiteral("*");
    }
    out << parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
               QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;")).toStdString();
}

}  // namespace ui
