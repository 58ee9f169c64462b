/*
 * Shows a plain modal message box, or throws IOException when the running application is not a
 * graphical QApplication; MsgBoxElseBeep turns any failure into Beep, which rings the terminal
 * bell without a GUI.
 */
#include "framework/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <cstdio>

#include "framework/dialog_owner.h"
#include "framework/empty_title.h"
#include "framework/exceptions.h"

namespace orvessa::framework {

namespace {

bool HasGraphicalApplication() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

void MsgBox(const QString& message, const QString& title) {
  if (!HasGraphicalApplication()) throw IOException("no application to show a message box");
  // Its owner may be closed while the box waits; the box then goes with it.
  const QPointer<QMessageBox> box = new QMessageBox(DialogOwner());
  box->setTextFormat(Qt::PlainText);
  box->setText(message);
  box->setWindowTitle(title);
  box->setStandardButtons(QMessageBox::Ok);
  // Makes the native window exist before ShowEmptyTitle works on the box.
  box->winId();
  ShowEmptyTitle(*box);
  box->exec();
  // The QPointer reads null when the owner was closed during exec and took the box along, and
  // deleting null does nothing.
  delete box.data();
}

void MsgBoxElseBeep(const QString& message) {
  try {
    MsgBox(message, QString());
  } catch (...) {
    Beep();
  }
}

void Beep() {
  if (HasGraphicalApplication()) {
    QApplication::beep();
  } else {
    std::fputc('\a', stderr);
  }
}

}  // namespace orvessa::framework
