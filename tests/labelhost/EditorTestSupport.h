#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QWidget>
#include <functional>
#include <string>

#include "platform/ui/ScopedModal.h"
#include "platform/ui/ScriptedModal.h"

namespace editortest {

// Replaces the text of a line edit the way a person does: select all, type.
inline void Retype(QLineEdit* edit, const std::string& text) {
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, QString::fromStdString(text));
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
