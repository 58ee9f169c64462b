/*
 * Helpers for widget tests that drive the event loop as a user would. AnswerNextModal returns at
 * once and leaves a timer behind, which the modal window's own event loop fires. WaitUntil spins
 * events itself. PressKey and ClickButton deliver input through QTest, and ProcessDeferredDeletes
 * flushes pending deleteLater requests.
 */
#include "support/modal.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <QTimer>

namespace orvessa::test {

void AnswerNextModal(std::function<void(QWidget& modal)> answer,
                     std::chrono::milliseconds watchdog) {
  // The modal already open when this is called is remembered, so that only a new one is answered.
  const QWidget* earlier = QApplication::activeModalWidget();
  auto* poll = new QTimer(qApp);
  // The timer is shared, so every copy of the lambda measures from the same start.
  auto started = std::make_shared<QElapsedTimer>();
  started->start();
  poll->setInterval(10);
  QObject::connect(poll, &QTimer::timeout, poll, [=] {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != earlier && modal->isVisible()) {
      poll->stop();
      // The timer removes itself after one answer or one failure. It is parented to qApp, so an
      // unfired one goes with the application.
      poll->deleteLater();
      answer(*modal);
    } else if (started->hasExpired(watchdog.count())) {
      poll->stop();
      poll->deleteLater();
      ADD_FAILURE() << "no modal window came to answer";
    }
  });
  poll->start();
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds watchdog) {
  QElapsedTimer started;
  started.start();
  while (!condition()) {
    if (started.hasExpired(watchdog.count())) return false;
    // Events run for at most 10 ms per pass, so the watchdog is checked often. The 1 ms sleep
    // keeps an idle loop from spinning a core.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

void PressKey(QWidget& window, Qt::Key key) {
  // With nothing focused, the key goes to the window itself.
  QWidget* target = window.focusWidget() != nullptr ? window.focusWidget() : &window;
  QTest::keyClick(target, key);
}

void ClickButton(QWidget& window, const QString& caption) {
  for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
    // The '&' that marks a keyboard shortcut is removed first, so "&Save" matches "Save". Only the
    // first visible match is clicked.
    if (button->text().remove(QLatin1Char('&')) == caption && button->isVisible()) {
      QTest::mouseClick(button, Qt::LeftButton);
      return;
    }
  }
  ADD_FAILURE() << "no button " << caption.toStdString();
}

void ProcessDeferredDeletes() {
  // Runs the pending deleteLater requests now, without waiting for the event loop to come back to
  // them.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace orvessa::test
