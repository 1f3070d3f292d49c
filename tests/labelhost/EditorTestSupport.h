#pragma once

#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/ui/ScopedModal.h"
#include "platform/ui/ScriptedModal.h"

namespace editortest {

// Replaces the text of a line edit the way a person does: select all, type.
// Characters without a key of their own (Chinese) come as an input method
// delivers them, as key events that carry the text.
inline void Retype(QLineEdit* edit, const std::string& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  for (const QChar ch : QString::fromStdString(text)) {
    if (ch.unicode() < 128) {
      QTest::keyClicks(edit, QString(ch));
    } else {
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(edit, &press);
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
      QCoreApplication::sendEvent(edit, &release);
    }
  }
}

// Answers the next modal show by showing the dialog and handing it to `act`;
// the dialog's own result comes back as the modal result.
template <class Dialog>
void OnModal(ui::ScriptedModal& modal, std::function<void(Dialog&)> act) {
  modal.QueueModal([act](QDialog& shown) {
    shown.show();
    if (!QTest::qWaitForWindowExposed(&shown)) return int(QDialog::Rejected);
    auto* dialog = dynamic_cast<Dialog*>(&shown);
    if (dialog) act(*dialog);
    return shown.result();
  });
}

}  // namespace editortest
