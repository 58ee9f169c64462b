/*
 * Drives the main window's three choosers through scripted dialogs and checks what each choice
 * changes: which buttons are enabled, the text of the path fields, the chosen folders and source
 * file, the message shown for a refused choice, and that every dialog belongs to the main window.
 * ChoosersTest adds a temporary folder and helpers that queue a dialog's answer before clicking
 * the button that opens it. Tests that need a path to vanish remove it in the callback given with
 * that answer, after the dialog has chosen it.
 */
#include <QApplication>
#include <QWindow>
#include <filesystem>

#include "support/app/main_window_test_support.h"
#include "support/modal.h"
#include "support/temp_folder.h"

namespace orvessa::app {
namespace {

using test::AnswerNextMessage;
using test::CancelNextFileDialog;
using test::ChooseInNextFileDialog;
using test::MainWindowTest;

namespace fs = std::filesystem;

// A folder that exists and that no one, not even root, may write into.
const fs::path kUnwritableFolder = "/proc/1";

class ChoosersTest : public MainWindowTest {
 protected:
  // The answer is queued first because the dialog opens during the click.
  void ChooseSourceFolder(const fs::path& folder) {
    ChooseInNextFileDialog(folder);
    Click(Window().SourceDirSelectBtn());
  }
  void ChooseTargetFolder(const fs::path& folder) {
    ChooseInNextFileDialog(folder);
    Click(Window().TargetDirSelectBtn());
  }

  // A fresh folder for each test; paths in it are built with operator/ and WriteFile.
  test::TempFolder temp_;
};

// Field text is compared as QString, so paths are converted through their string form.
QString Path(const fs::path& path) {
  return QString::fromStdString(path.string());
}

// Before any choice, only the source file and folder choosers are enabled; the target chooser
// waits for a source folder.
TEST_F(ChoosersTest, RightAfterOpeningOnlyTheChoosersQuitAndAboutAreEnabled) {
  MainWindow& window = Window();
  EXPECT_TRUE(window.SourceFileSelectBtn()->isEnabled());
  EXPECT_TRUE(window.SourceDirSelectBtn()->isEnabled());
  EXPECT_FALSE(window.TargetDirSelectBtn()->isEnabled());
  EXPECT_FALSE(window.ConvertSingleBtn()->isEnabled());
  EXPECT_FALSE(window.ConvertBatchBtn()->isEnabled());
}

TEST_F(ChoosersTest, SourceThenTargetFolderEnableBatchAndKeepConvertAsItWas) {
  MainWindow& window = Window();
  fs::create_directories(temp_ / "in");
  fs::create_directories(temp_ / "out");
  ChooseSourceFolder(temp_ / "in");
  EXPECT_EQ(window.SourceDirectoryField()->text(), Path(temp_ / "in"));
  EXPECT_TRUE(window.TargetDirSelectBtn()->isEnabled());
  EXPECT_FALSE(window.ConvertBatchBtn()->isEnabled());
  ChooseTargetFolder(temp_ / "out");
  EXPECT_EQ(window.TargetDirectoryField()->text(), Path(temp_ / "out"));
  EXPECT_TRUE(window.ConvertBatchBtn()->isEnabled());
  // Folders alone never enable single conversion; that needs a source file.
  EXPECT_FALSE(window.ConvertSingleBtn()->isEnabled());

  // A new source folder replaces the old one but leaves the target and the enabled batch button
  // alone.
  fs::create_directories(temp_ / "other");
  ChooseSourceFolder(temp_ / "other");
  EXPECT_EQ(window.SourceDirectoryField()->text(), Path(temp_ / "other"));
  EXPECT_EQ(window.TargetDirectoryField()->text(), Path(temp_ / "out"));
  EXPECT_EQ(window.SourceFolder.Path(), temp_ / "other");
  EXPECT_TRUE(window.ConvertBatchBtn()->isEnabled());
}

TEST_F(ChoosersTest, CancelledDialogsChangeNothingAndShowNothing) {
  MainWindow& window = Window();
  for (QPushButton* chooser : {window.SourceFileSelectBtn(), window.SourceDirSelectBtn()}) {
    CancelNextFileDialog();
    Click(chooser);
  }
  // A source folder is chosen so that the target chooser is enabled and its cancel can be checked.
  fs::create_directories(temp_ / "in");
  ChooseSourceFolder(temp_ / "in");
  CancelNextFileDialog();
  Click(window.TargetDirSelectBtn());
  EXPECT_TRUE(window.SourceFileField()->text().isEmpty());
  EXPECT_TRUE(window.TargetDirectoryField()->text().isEmpty());
  EXPECT_TRUE(window.Engine().SourceFile.IsNil());
  EXPECT_TRUE(window.TargetFolder.IsNil());
  EXPECT_FALSE(window.ConvertBatchBtn()->isEnabled());
  // No dialog is left open after any of the cancels.
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ChoosersTest, RefusedTargetsSayWhyAndKeepTheEarlierChoice) {
  MainWindow& window = Window();
  fs::create_directories(temp_ / "in");
  fs::create_directories(temp_ / "out");
  fs::create_directories(temp_ / "vanishing");
  ChooseSourceFolder(temp_ / "in");
  ChooseTargetFolder(temp_ / "out");

  QString message;
  // Queued from the callback, the message answer waits for the message the window shows once it
  // refuses the chosen folder.
  ChooseInNextFileDialog(kUnwritableFolder, [&] { AnswerNextMessage(&message); });
  Click(window.TargetDirSelectBtn());
  EXPECT_EQ(message, "The target directory is not writable. Please make sure that it is.");

  // The folder is removed after the dialog picks it, so the window's own check finds it gone.
  ChooseInNextFileDialog(temp_ / "vanishing", [&] {
    fs::remove(temp_ / "vanishing");
    AnswerNextMessage(&message);
  });
  Click(window.TargetDirSelectBtn());
  // Compared word for word with the window's text.
  EXPECT_EQ(message, "The target directory does not seem to exits.");

  // After both refusals the earlier target is still shown, still held and still enables batch
  // conversion.
  EXPECT_EQ(window.TargetDirectoryField()->text(), Path(temp_ / "out"));
  EXPECT_EQ(window.TargetFolder.Path(), temp_ / "out");
  EXPECT_TRUE(window.ConvertBatchBtn()->isEnabled());
}

TEST_F(ChoosersTest, SourceFolderThatVanishedIsDroppedSilently) {
  MainWindow& window = Window();
  fs::create_directories(temp_ / "vanishing");
  // Unlike a target, a vanished source folder is dropped with no message, which the null
  // activeModalWidget confirms.
  ChooseInNextFileDialog(temp_ / "vanishing", [&] { fs::remove(temp_ / "vanishing"); });
  Click(window.SourceDirSelectBtn());
  EXPECT_TRUE(window.SourceFolder.IsNil());
  EXPECT_TRUE(window.SourceDirectoryField()->text().isEmpty());
  EXPECT_FALSE(window.TargetDirSelectBtn()->isEnabled());
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(ChoosersTest, SourceFileWithoutExtensionEnablesConvertWhateverTheBatchTab) {
  MainWindow& window = Window();
  // A file with no extension and no picture content is still accepted as the source.
  const fs::path file = temp_.WriteFile("README", "no picture");
  ChooseInNextFileDialog(file);
  Click(window.SourceFileSelectBtn());
  EXPECT_EQ(window.SourceFileField()->text(), Path(file));
  EXPECT_EQ(window.Engine().SourceFile.Path(), file);
  EXPECT_TRUE(window.ConvertSingleBtn()->isEnabled());
  EXPECT_FALSE(window.ConvertBatchBtn()->isEnabled());
}

TEST_F(ChoosersTest, RefusedSourceFilesSayWhyAndLeaveTheEarlierFile) {
  MainWindow& window = Window();
  const fs::path kept = temp_.WriteFile("kept.png", "x");
  ChooseInNextFileDialog(kept);
  Click(window.SourceFileSelectBtn());

  QString message;
  // A file inside the unwritable folder is refused with the source folder's message.
  ChooseInNextFileDialog(kUnwritableFolder / "status", [&] { AnswerNextMessage(&message); });
  Click(window.SourceFileSelectBtn());
  EXPECT_EQ(message, "The source directory is not writable. Please make sure that it is.");

  const fs::path vanishing = temp_.WriteFile("vanishing.png", "x");
  ChooseInNextFileDialog(vanishing, [&] {
    fs::remove(vanishing);
    AnswerNextMessage(&message);
  });
  Click(window.SourceFileSelectBtn());
  // A source file removed after the choice gets a different message from a vanished target folder.
  EXPECT_EQ(message, "The source directory does not seem to be readable.");

  EXPECT_EQ(window.Engine().SourceFile.Path(), kept);
  EXPECT_EQ(window.SourceFileField()->text(), Path(kept));
  EXPECT_TRUE(window.ConvertSingleBtn()->isEnabled());
}

// Each chooser, and the message about a refused choice, is a dialog of the main window; the
// message opens centred over it, wherever the window is. (Where a chooser lands, the screen's
// edges have their say: tests/x11 looks at it on a real screen.)
TEST_F(ChoosersTest, ChoosersAndTheirMessagesBelongToTheMainWindow) {
  MainWindow& window = Window();
  // Moving the window away from the origin makes the centring check depend on where the window is.
  window.move(40, 30);
  fs::create_directories(temp_ / "in");
  // The target chooser is enabled only once a source folder is chosen.
  ChooseSourceFolder(temp_ / "in");
  struct Seen {
    const QWidget* parent = nullptr;
    const QWindow* transientParent = nullptr;
    QPoint offset;
  };
  const auto look = [&](QWidget& modal) {
    return Seen{modal.parentWidget(), modal.windowHandle()->transientParent(),
                modal.geometry().center() - window.geometry().center()};
  };
  for (QPushButton* button :
       {window.SourceFileSelectBtn(), window.SourceDirSelectBtn(), window.TargetDirSelectBtn()}) {
    Seen chooser;
    // Each chooser is caught as it opens, recorded and closed with Escape so that the click
    // returns.
    test::AnswerNextModal([&](QWidget& modal) {
      chooser = look(modal);
      test::PressKey(modal, Qt::Key_Escape);
    });
    Click(button);
    EXPECT_EQ(chooser.parent, &window) << button->objectName().toStdString();
    EXPECT_EQ(chooser.transientParent, window.windowHandle()) << button->objectName().toStdString();
  }

  Seen message;
  // The message opens only after the chooser returns the unwritable folder, so its catcher is
  // queued from the chooser's answer.
  ChooseInNextFileDialog(kUnwritableFolder, [&] {
    test::AnswerNextModal([&](QWidget& modal) {
      message = look(modal);
      test::PressKey(modal, Qt::Key_Escape);
    });
  });
  Click(window.TargetDirSelectBtn());
  EXPECT_EQ(message.transientParent, window.windowHandle());
  // The two centres may differ by at most one pixel.
  EXPECT_LE(message.offset.manhattanLength(), 1);
}

}  // namespace
}  // namespace orvessa::app
