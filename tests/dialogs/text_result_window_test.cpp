/*
 * Tests TextResultWindow, which shows a log in an editable field and writes it to a file in Mac
 * Roman through "Save as...". The fixture opens one window with a UTF-8 log before each test and
 * closes it afterwards. Save queues a callback with AnswerNextModal, then clicks the button, so
 * the callback deals with Qt's non-native chooser while that modal is up. Questions and error
 * boxes that come after the chooser are answered by further AnswerNextModal calls nested inside
 * the callbacks. The checks read the bytes on disk and list the folder tree to confirm that links,
 * unwritable files and cancelled choosers behave as expected.
 */
#include "dialogs/text_result_window.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

#include "framework/file_choosers.h"
#include "support/folder_tree.h"
#include "support/modal.h"
#include "support/temp_folder.h"
#include "support/unprivileged.h"

namespace orvessa::test {
namespace {

// Types the path into Qt's own save chooser and accepts it, as a user would.
void ChooseFile(QWidget& chooser, const std::filesystem::path& file) {
  // Finds the name field by the object name used in Qt's widget-based chooser. A native chooser
  // has no such field, which is why SetUp switches native choosers off.
  auto* name = chooser.findChild<QLineEdit*>("fileNameEdit");
  ASSERT_NE(name, nullptr);
  name->setText(QString::fromStdString(file.string()));
  // Accepting with the path typed in acts as a user pressing Save would. Any question that follows
  // needs an answer queued before this call.
  dynamic_cast<QDialog&>(chooser).accept();
}

class TextResultWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Native choosers would bypass Qt's own dialog and its fileNameEdit, so they are switched off
    // for each test and switched back on in TearDown.
    framework::SetNativeChoosers(false);
    window->InitWindow("Z\xC3\xBCrich caf\xC3\xA9 na\xC3\xAFve \xE2\x80\x93 \xE2\x98\x83\n");
  }
  void TearDown() override {
    // The window may already have deleted itself, as after its Close button; the QPointer then
    // reads null. ProcessDeferredDeletes runs any pending deletions so none carries over into the
    // next test.
    if (!window.isNull()) window->Close();
    ProcessDeferredDeletes();
    framework::SetNativeChoosers(true);
  }

  // Presses "Save as..." and lets `answer` deal with the chooser.
  void Save(std::function<void(QWidget& chooser)> answer) {
    QString proposed;
    // Queued before the click, because the click opens the modal chooser and does not return until
    // it closes. The callback records the name the chooser proposes before handing the chooser to
    // answer.
    AnswerNextModal([&, answer](QWidget& chooser) {
      proposed = chooser.findChild<QLineEdit*>("fileNameEdit")->text();
      answer(chooser);
    });
    window->BevelButton1()->click();
    // Every save proposes Ergebnis.txt, whatever the log holds.
    EXPECT_EQ(proposed, "Ergebnis.txt");
  }

  TempFolder folder;
  // Held in a QPointer so TearDown can tell whether the window has already deleted itself.
  QPointer<dialogs::TextResultWindow> window = new dialogs::TextResultWindow;
};

// The bytes expected on disk for SetUp's log once it is saved in Mac Roman.
const std::string kMacRomanLog = "Z\x9Frich caf\x8E na\x95ve \xD0 ?\n";

TEST_F(TextResultWindowTest, ShowsTheLogInItsStoredLayout) {
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->Title(), "Log");
  EXPECT_EQ(window->size(), QSize(482, 280));
  EXPECT_NE(window->minimumSize(), window->maximumSize()) << "the user can resize it";
  EXPECT_EQ(window->ResultField()->toPlainText(), QString::fromUtf8("Zürich café naïve – ☃\n"));
  EXPECT_FALSE(window->ResultField()->isReadOnly());
  EXPECT_EQ(window->CloseBtn()->text(), "Close");
  EXPECT_TRUE(window->CloseBtn()->isDefault());
  EXPECT_EQ(window->BevelButton1()->text(), "Save as...");

  // Growing the window by 100 by 50 shows the anchoring. The field stretches but stays 13 from
  // each side, since 13 + 556 = 569 = 582 - 13. Both buttons keep their tops 37 above the bottom
  // edge, since 293 = 330 - 37. Close keeps 13 from the right edge.
  window->resize(582, 330);
  EXPECT_EQ(window->ResultField()->geometry(), QRect(13, 14, 556, 267));
  EXPECT_EQ(window->CloseBtn()->geometry(), QRect(473, 293, 96, 20));
  EXPECT_EQ(window->BevelButton1()->geometry(), QRect(13, 293, 99, 22));
}

TEST_F(TextResultWindowTest, SavesTheShownTextInMacRoman) {
  const auto file = folder / "Ergebnis.txt";
  Save([&](QWidget& chooser) { ChooseFile(chooser, file); });
  EXPECT_EQ(ReadFileBytes(file), kMacRomanLog);

  // A second save reads the field again, so edits made since the first save are written. The
  // window stays open after saving.
  window->ResultField()->setPlainText("edited");
  const auto second = folder / "second.txt";
  Save([&](QWidget& chooser) { ChooseFile(chooser, second); });
  EXPECT_EQ(ReadFileBytes(second), "edited") << "the text as shown, edits included";
  EXPECT_TRUE(window->isVisible());
}

// A file name may hold a no-break space, which Mac Roman has (0xCA): the log keeps it.
TEST_F(TextResultWindowTest, SavesNoBreakSpacesAsShown) {
  window->InitWindow(
      "Error loading file: a\xC2\xA0"
      "b.jpg\nunsupported file extension: \xC2\xA0\n");
  const auto file = folder / "Ergebnis.txt";
  Save([&](QWidget& chooser) { ChooseFile(chooser, file); });
  EXPECT_EQ(ReadFileBytes(file),
            "Error loading file: a\xCA"
            "b.jpg\nunsupported file extension: \xCA\n");
}

TEST_F(TextResultWindowTest, ReplacesAnExistingLongerFileWhole) {
  // The old file is 5000 bytes, much longer than the new log, so a write that replaced only the
  // start of it would leave old bytes at the end.
  const auto file = folder.WriteFile("old.txt", std::string(5000, 'o'));
  Save([&](QWidget& chooser) {
    AnswerNextModal([](QWidget& question) { ClickButton(question, "Yes"); });
    ChooseFile(chooser, file);
  });
  EXPECT_EQ(ReadFileBytes(file), kMacRomanLog);
  // The replace leaves no entry in the folder other than the chosen file.
  EXPECT_EQ(TreeEntries(folder.Path()), std::vector<std::string>{"old.txt"})
      << "no temporary left behind";
}

// A link chosen to save over is replaced itself: what it names may be anyone's file.
TEST_F(TextResultWindowTest, SavingOverALinkReplacesTheLinkAndLeavesTheFileItNames) {
  const auto file = folder.WriteFile("logs/old.txt", "an earlier log");
  // A relative link, link.txt pointing to logs/old.txt, which resolves from the folder that holds
  // the link.
  std::filesystem::create_symlink("logs/old.txt", folder / "link.txt");
  Save([&](QWidget& chooser) {
    AnswerNextModal([](QWidget& question) { ClickButton(question, "Yes"); });
    ChooseFile(chooser, folder / "link.txt");
  });
  EXPECT_EQ(ReadFileBytes(file), "an earlier log");
  // symlink_status looks at the link itself rather than at what it names, so this shows that
  // link.txt is now a plain file.
  EXPECT_FALSE(std::filesystem::is_symlink(std::filesystem::symlink_status(folder / "link.txt")));
  EXPECT_EQ(ReadFileBytes(folder / "link.txt"), kMacRomanLog);
  EXPECT_EQ(TreeEntries(folder.Path()),
            (std::vector<std::string>{"link.txt", "logs/", "logs/old.txt"}));
}

// Run as an ordinary user even in CI, where the tests run as root: root may write any file.
TEST_F(TextResultWindowTest, AFileTheUserMayNotWriteIsReportedAndKept) {
  // The folder is opened to everyone so the ordinary user can create locked.txt in it. The file is
  // then made read-only for all.
  ASSERT_EQ(::chmod(folder.Path().c_str(), 0777), 0);
  const OrdinaryUser user;
  const auto file = folder.WriteFile("locked.txt", "an earlier log");
  ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
  QString reported;
  Save([&](QWidget& chooser) {
    // Three modals come in turn: the chooser, the overwrite question answered Yes, and then the
    // error box. Each answer is queued inside the one before it, so it is waiting when its modal
    // opens.
    AnswerNextModal([&](QWidget& question) {
      AnswerNextModal([&](QWidget& box) {
        reported = dynamic_cast<QMessageBox&>(box).text();
        ClickButton(box, "OK");
      });
      ClickButton(question, "Yes");
    });
    ChooseFile(chooser, file);
  });
  EXPECT_EQ(reported, "Exception in TextResultWindow: SaveBtn");
  EXPECT_EQ(ReadFileBytes(file), "an earlier log");
  // The unchanged mode shows the failed save neither added write rights to the file nor put a new
  // file of other rights in its place.
  EXPECT_EQ(std::filesystem::status(file).permissions(), std::filesystem::perms(0444));
  EXPECT_EQ(TreeEntries(folder.Path()), std::vector<std::string>{"locked.txt"});
}

TEST_F(TextResultWindowTest, AnEmptiedTextSavesAsAnEmptyFile) {
  window->ResultField()->clear();
  const auto file = folder / "empty.txt";
  Save([&](QWidget& chooser) { ChooseFile(chooser, file); });
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(std::filesystem::file_size(file), 0u);
}

TEST_F(TextResultWindowTest, ACancelledChooserWritesNothingAndSaysNothing) {
  // Escape cancels the chooser. No file is written and no message box follows, so no modal is left
  // open.
  Save([](QWidget& chooser) { PressKey(chooser, Qt::Key_Escape); });
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

TEST_F(TextResultWindowTest, AFileThatCannotBeCreatedIsReported) {
  QString reported;
  Save([&](QWidget& chooser) {
    AnswerNextModal([&](QWidget& box) {
      reported = dynamic_cast<QMessageBox&>(box).text();
      ClickButton(box, "OK");
    });
    // The parent folder does not exist, so the file cannot be created. The report has the same
    // text as for a file the user may not write.
    ChooseFile(chooser, folder / "missing folder" / "Ergebnis.txt");
  });
  EXPECT_EQ(reported, "Exception in TextResultWindow: SaveBtn");
  EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
  EXPECT_TRUE(window->isVisible()) << "the window stays open with its text";
}

TEST_F(TextResultWindowTest, CloseClosesItAndEachLogGetsItsOwnWindow) {
  // A second window with its own log, to show that closing one window leaves the other window and
  // its text as they were.
  QPointer<dialogs::TextResultWindow> other = new dialogs::TextResultWindow;
  other->InitWindow("second run\n");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->ResultField()->toPlainText().left(6), QString::fromUtf8("Zürich"));

  other->CloseBtn()->click();
  // IsClosed is true as soon as the click returns. The deletion waits for ProcessDeferredDeletes,
  // after which the QPointer reads null.
  EXPECT_TRUE(other->IsClosed());
  ProcessDeferredDeletes();
  EXPECT_TRUE(other.isNull());
  EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace orvessa::test
