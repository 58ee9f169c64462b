/*
 * Support code for tests that drive the main window. The fixture points resources at the source
 * tree, turns native choosers off, fills the operation table, and shows the shared main window.
 * TearDown closes the window and processes deferred deletes. The dialog helpers hand a callback to
 * AnswerNextModal that fills and accepts a file dialog, cancels it with Escape, or records a
 * message and presses its first visible button. MessageRecorder instead polls every 10 ms for the
 * active modal and answers each one that is not a file dialog.
 */
#include "support/app/main_window_test_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "framework/file_choosers.h"
#include "framework/resources_folder.h"
#include "kit/operation_table.h"
#include "support/modal.h"
#include "support/test_paths.h"

namespace orvessa::test {

void MainWindowTest::SetUp() {
  // The folder two levels above the test data folder is taken as the source tree, whose resources
  // folder is then used.
  const std::filesystem::path sourceTree =
      std::filesystem::path(ORVESSA_TEST_DATA).parent_path().parent_path();
  framework::SetApplicationResourcesFolder(framework::FolderItem(sourceTree / "resources"));
  // With native choosers off, file dialogs are QFileDialog widgets, whose "fileNameEdit" child
  // ChooseInNextFileDialog can find and fill.
  framework::SetNativeChoosers(false);
  kit::FillOperationTable();
  window_ = &app::MainWindow::Shared();
  window_->Show();
}

void MainWindowTest::TearDown() {
  window_->Close();
  // Deletions that closing the window scheduled for later run here, before the next test starts.
  test::ProcessDeferredDeletes();
}

void MainWindowTest::Click(QAbstractButton* button) {
  // QAbstractButton::click does nothing on a disabled button. This assertion turns that silent
  // no-op into a failure naming the button.
  ASSERT_TRUE(button->isEnabled()) << button->objectName().toStdString();
  button->click();
}

void ChooseInNextFileDialog(const std::filesystem::path& path, std::function<void()> afterAccept) {
  AnswerNextModal([path, afterAccept](QWidget& modal) {
    auto* dialog = qobject_cast<QFileDialog*>(&modal);
    ASSERT_NE(dialog, nullptr) << "a file dialog";
    auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(path.string()));
    static_cast<QDialog*>(dialog)->accept();
    if (afterAccept) afterAccept();
  });
}

void CancelNextFileDialog() {
  AnswerNextModal([](QWidget& modal) {
    ASSERT_NE(qobject_cast<QFileDialog*>(&modal), nullptr) << "a file dialog";
    PressKey(modal, Qt::Key_Escape);
  });
}

// A QMessageBox gives its text directly. Any other modal gives its visible, non-empty labels,
// joined by newlines in the order findChildren returns them.
QString MessageText(QWidget& modal) {
  if (auto* box = qobject_cast<QMessageBox*>(&modal)) return box->text();
  QStringList texts;
  for (QLabel* label : modal.findChildren<QLabel*>()) {
    if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
  }
  return texts.join("\n");
}

namespace {

// Clicks the first visible button that findChildren returns, and fails the test if there is none.
void PressOnlyButton(QWidget& modal) {
  for (QAbstractButton* button : modal.findChildren<QAbstractButton*>()) {
    if (button->isVisible()) {
      button->click();
      return;
    }
  }
  ADD_FAILURE() << "no button on the message";
}

}  // namespace

void AnswerNextMessage(QString* text) {
  AnswerNextModal([text](QWidget& modal) {
    *text = MessageText(modal);
    PressOnlyButton(modal);
  });
}

MessageRecorder::MessageRecorder()
    : texts_(std::make_shared<QStringList>()), poll_(std::make_unique<QTimer>()) {
  poll_->setInterval(10);
  // The lambda holds its own shared reference to the list, so appends in the timer callback never
  // touch the recorder object itself. The timer fires only while an event loop runs, such as a
  // modal's. Destroying poll_ stops it.
  QObject::connect(poll_.get(), &QTimer::timeout, poll_.get(), [texts = texts_] {
    QWidget* modal = QApplication::activeModalWidget();
    // File dialogs are skipped, which leaves them for ChooseInNextFileDialog or
    // CancelNextFileDialog.
    if (modal == nullptr || !modal->isVisible() || qobject_cast<QFileDialog*>(modal)) return;
    texts->append(MessageText(*modal));
    PressOnlyButton(*modal);
  });
  poll_->start();
}

MessageRecorder::~MessageRecorder() = default;

}  // namespace orvessa::test
