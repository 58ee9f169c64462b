#include "framework/message_box.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>

#include "framework/exceptions.h"

namespace orvessa::framework {

namespace {

bool HasGraphicalApplication() {
  return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

}  // namespace

void MsgBox(const QString& message, const QString& title) {
  if (!HasGraphicalApplication()) throw IOException("no application to show a message box");
  QMessageBox box;
  box.setTextFormat(Qt::PlainText);
  box.setText(message);
  box.setWindowTitle(title);
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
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
