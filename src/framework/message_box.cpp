#include "framework/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "framework/exceptions.h"

namespace orvessa::framework {

void MsgBox(const QString& message, const QString& title) {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
    throw IOException("no application to show a message box");
  }
  QMessageBox box;
  box.setTextFormat(Qt::PlainText);
  box.setText(message);
  box.setWindowTitle(title);
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
}

void Beep() {
  QApplication::beep();
}

}  // namespace orvessa::framework
