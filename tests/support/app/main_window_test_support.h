#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/main_window.h"

namespace orvessa::test {

// A fresh main window, shown, with choosers that a test can drive and the kit's operations.
class MainWindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  app::MainWindow& Window() { return *window_; }

  // Clicks the button; its handler runs to its end before this returns.
  static void Click(QAbstractButton* button);

 private:
  app::MainWindow* window_ = nullptr;
};

// The next file or folder dialog is answered with the path, or cancelled when it is empty.
// `afterAccept` runs once the dialog has taken the answer, before the chooser goes on.
void ChooseInNextFileDialog(const std::filesystem::path& path,
                            std::function<void()> afterAccept = {});
void CancelNextFileDialog();

// The next modal window's message (a message dialog's or a message box's) goes into `text`,
// and its one button is pressed.
void AnswerNextMessage(QString* text);

// Answers every message that comes while it lives, keeping their texts in order.
class MessageRecorder {
 public:
  MessageRecorder();
  ~MessageRecorder();
  const QStringList& Texts() const { return *texts_; }

 private:
  std::shared_ptr<QStringList> texts_;
  std::unique_ptr<QTimer> poll_;
};

QString MessageText(QWidget& modal);

// While it lives, a window of class W fails as it is shown.
template <class W>
class FailingShow : public QObject {
 public:
  FailingShow() { qApp->installEventFilter(this); }
  ~FailingShow() override { qApp->removeEventFilter(this); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && dynamic_cast<W*>(watched) != nullptr) {
      throw std::runtime_error("the window cannot be shown");
    }
    return false;
  }
};

}  // namespace orvessa::test
