/*
 * Makes a step inside each of three button handlers fail, and checks that the last message shown
 * is that handler's own report text. Each row changes something for one click and then puts it
 * back: it renames a field, or replaces a conversion operation and makes the log window fail to
 * show. The fixture keeps a copy of the operation table so that a replaced operation is restored
 * when the test ends.
 */
#include <QApplication>
#include <QImage>
#include <filesystem>
#include <functional>

#include "dialogs/text_result_window.h"
#include "kit/operation_table.h"
#include "support/app/main_window_test_support.h"
#include "support/modal.h"
#include "support/temp_folder.h"

namespace orvessa::app {
namespace {

using test::ChooseInNextFileDialog;
using test::FailingShow;
using test::MainWindowTest;
using test::MessageRecorder;

namespace fs = std::filesystem;

// The fixture saves the shared operation table in SetUp and restores it in TearDown. It also
// closes any leftover TextResultWindow, so neither outlives the test.
class FailureReportsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The copy is taken after the base SetUp and restored before the base TearDown, so the restore
    // covers every row that replaces an operation.
    saved_ = kit::Operations();
  }
  void TearDown() override {
    kit::Operations() = saved_;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* log = dynamic_cast<dialogs::TextResultWindow*>(widget)) log->Close();
    }
    MainWindowTest::TearDown();
  }

  test::TempFolder temp_;
  kit::OperationTable saved_;
};

// A step of the handler fails; the handler reports the failure under its own text and ends.
TEST_F(FailureReportsTest, EachHandlerReportsAFailureOfItsStepsWithItsText) {
  MainWindow& window = Window();
  QLineEdit* const targetField = window.TargetDirectoryField();
  QLineEdit* const sourceField = window.SourceFileField();
  const struct {
    const char* handler;
    std::function<void()> run;
    const char* report;
  } rows[] = {
      {"target folder chooser",
       [&] {
         fs::create_directories(temp_ / "out");
         // With its object name changed, the field can no longer be reached by that name. The
         // handler's step fails; the name is restored right after the click so later rows still
         // find the field.
         targetField->setObjectName("lost");
         ChooseInNextFileDialog(temp_ / "out");
         window.TargetDirSelectBtn()->click();
         targetField->setObjectName("TargetDirectoryField");
       },
       "Exception in SetTargetFolderButton"},
      {"source file chooser",
       [&] {
         const fs::path file = temp_.WriteFile("any.jpg", "x");
         sourceField->setObjectName("lost");
         ChooseInNextFileDialog(file);
         window.SourceFileSelectBtn()->click();
         sourceField->setObjectName("SourceFileField");
       },
       "Exception in SoruceFileSelectBtn"},
      {"single conversion, its log window failing",
       [&] {
         QImage picture(6, 4, QImage::Format_RGB32);
         picture.fill(Qt::red);
         ASSERT_TRUE(picture.save(QString::fromStdString((temp_ / "pic.jpg").string()), "JPG"));
         ChooseInNextFileDialog(temp_ / "pic.jpg");
         window.SourceFileSelectBtn()->click();
         window.MirrorCB()->setChecked(true);
         // The mirror operation now reports failure, so the conversion ends with errors and wants
         // its log window. While `failing` lives, showing that window fails as well.
         kit::Operations().HMirrorPictureMBS = [](framework::Picture&) { return false; };
         const FailingShow<dialogs::TextResultWindow> failing;
         window.ConvertSingleBtn()->click();
       },
       "ConvertBtn.Action"},
  };
  // A source folder is chosen on the batch page first. The target chooser starts disabled in the
  // first-state table, and the first row clicks it.
  window.TabPanel1()->SetValue(1);
  fs::create_directories(temp_ / "in");
  ChooseInNextFileDialog(temp_ / "in");
  Click(window.SourceDirSelectBtn());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.handler);
    MessageRecorder messages;
    row.run();
    // Other messages may come before the report, so only the last one is compared.
    ASSERT_FALSE(messages.Texts().isEmpty());
    EXPECT_EQ(messages.Texts().back(), row.report);
  }
}

}  // namespace
}  // namespace orvessa::app
