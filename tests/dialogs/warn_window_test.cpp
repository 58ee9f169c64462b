/*
 * Tests WarnWindow, the shared modal message box reached through SharedWindow<WarnWindow>. It
 * shows one button for each non-empty caption. InitWindow shows it modally and returns only once
 * it closes, so each test first queues an answer with AnswerNextModal; that answer records what it
 * sees, often as a Seen, and closes the dialog with a button or Escape. ProcessDeferredDeletes
 * then deletes the closed dialog, after which SharedWindow makes a new one. The tests cover the
 * height formula for wrapped lines, the button layout, the title, which key presses may close the
 * dialog, and how it belongs to the dialog owner window.
 */
#include "dialogs/warn_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include "dialogs/text_result_window.h"
#include "framework/dialog_owner.h"
#include "framework/window/shared_window.h"
#include "support/modal.h"

namespace orvessa::test {
namespace {

using dialogs::WarnWindow;
using framework::SharedWindow;

// What the dialog looked like while it was up.
struct Seen {
  // The dialog's Height() as InitWindow sized it for the message.
  int height = 0;
  QString title;
  QString text;
  QStringList shown;  // "name:caption" of each shown button
  // Object name of the button marked default, or empty if none is marked.
  QString defaultButton;
  QRect do1Place;
};

Seen Look(QWidget& modal) {
  auto& dialog = dynamic_cast<WarnWindow&>(modal);
  Seen seen{dialog.Height(), dialog.Title(), dialog.DoText()->text(), {}, {}, {}};
  // Only visible buttons are listed in shown, but the default is recorded whether its button is
  // visible or not.
  for (QPushButton* button : {dialog.Do1Btn(), dialog.Do2Btn(), dialog.Do3Btn(), dialog.Do4Btn()}) {
    if (button->isVisible()) seen.shown << button->objectName() + ":" + button->text();
    if (button->isDefault()) seen.defaultButton = button->objectName();
  }
  seen.do1Place = dialog.Do1Btn()->geometry();
  return seen;
}

// Runs InitWindow on the shared dialog, looks at it while it is up and closes it with Escape.
Seen ShowAndEscape(int defaultButton, const QString& message, const QString& caption1,
                   const QString& caption2 = {}, const QString& caption3 = {}) {
  Seen seen;
  AnswerNextModal([&](QWidget& modal) {
    seen = Look(modal);
    PressKey(modal, Qt::Key_Escape);
  });
  // Blocks until the queued answer presses Escape. ProcessDeferredDeletes then deletes the closed
  // dialog, so the next SharedWindow call gets a fresh one.
  SharedWindow<WarnWindow>()->InitWindow(defaultButton, message, caption1, caption2, caption3);
  ProcessDeferredDeletes();
  return seen;
}

TEST(WarnWindowTest, FitsItsHeightToTheWrappedLinesOfTheMessage) {
  // Three lines or fewer give 104 and four lines give 117. From there each line adds 18, so five
  // lines give 135 and ten give 135 + 5 × 18 = 225. Lines wrap at 45 characters: 100 characters
  // count as 3 lines, 180 as 4, and a line of 46 as 2. Empty lines and a trailing line end are not
  // counted.
  const QString line45(45, 'x');
  const struct {
    const char* what;
    QString message;
    int height;
  } rows[] = {
      {"empty", "", 104},
      {"three lines", "a\nb\nc", 104},
      {"four lines", "a\nb\nc\nd", 117},
      {"five lines", "a\nb\nc\nd\ne", 135},
      {"ten lines", "1\n2\n3\n4\n5\n6\n7\n8\n9\n10", 225},
      {"100 characters wrap to 3", QString(100, 'x'), 104},
      {"180 characters wrap to 4", QString(180, 'x'), 117},
      {"45 + 46 + 46 characters: 1 + 2 + 2", line45 + "\n" + line45 + "y\n" + line45 + "y", 135},
      {"a trailing line end adds nothing", "a\nb\nc\nd\n", 117},
      {"empty lines add nothing", "a\n\n\nb\n\nc\nd", 117},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const Seen seen = ShowAndEscape(1, row.message, "OK");
    EXPECT_EQ(seen.height, row.height);
    EXPECT_EQ(seen.text, row.message);
    // Do1Btn stays at x 252 with its top 32 above the bottom edge, whatever the height.
    EXPECT_EQ(seen.do1Place, QRect(252, row.height - 32, 100, 20)) << "kept at its corner";
  }
}

TEST(WarnWindowTest, ShowsAButtonForEachCaptionAndMarksTheDefault) {
  // A button shows only for a non-empty caption. The default marks the button of that number even
  // when it is hidden, as with 2 and only caption1. Numbers 0 and 4 mark none. With no captions at
  // all, nothing shows, yet Do1Btn is still the default.
  const struct {
    int defaultButton;
    QString caption1, caption2, caption3;
    QStringList shown;
    QString defaultButtonName;
  } rows[] = {
      {1, "OK", "", "", {"Do1Btn:OK"}, "Do1Btn"},
      {1, "Quit", "", "", {"Do1Btn:Quit"}, "Do1Btn"},
      {2, "", "Later", "", {"Do2Btn:Later"}, "Do2Btn"},
      {3, "Yes", "No", "Cancel", {"Do1Btn:Yes", "Do2Btn:No", "Do3Btn:Cancel"}, "Do3Btn"},
      {0, "OK", "", "", {"Do1Btn:OK"}, ""},
      {4, "OK", "", "", {"Do1Btn:OK"}, ""},
      {2, "OK", "", "", {"Do1Btn:OK"}, "Do2Btn"},
      {1, "", "", "", {}, "Do1Btn"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shown.join(",").toStdString() + " default " +
                 std::to_string(row.defaultButton));
    const Seen seen =
        ShowAndEscape(row.defaultButton, "message", row.caption1, row.caption2, row.caption3);
    EXPECT_EQ(seen.shown, row.shown);
    EXPECT_EQ(seen.defaultButton, row.defaultButtonName);
  }
}

TEST(WarnWindowTest, KeepsEachShownButtonAtItsStoredPlace) {
  QRect do2Place;
  AnswerNextModal([&](QWidget& modal) {
    do2Place = dynamic_cast<WarnWindow&>(modal).Do2Btn()->geometry();
    PressKey(modal, Qt::Key_Escape);
  });
  SharedWindow<WarnWindow>()->InitWindow(2, "message", "", "Later", "");
  // With a one-line message the dialog has its least height of 104, and Do2Btn sits at y 72 = 104
  // - 32, level with Do1Btn.
  EXPECT_EQ(do2Place, QRect(146, 72, 100, 20));
  ProcessDeferredDeletes();
}

TEST(WarnWindowTest, TitleIsTheProgramNameBeforeItsFirstDotWithTheVersion) {
  EXPECT_EQ(ShowAndEscape(1, "message", "OK").title, "Orvessa v.1.0.0 - Warning");
  // WarningTitle takes the display name up to its first dot, then adds " v.", the version and " -
  // Warning". A name that starts with a dot gives an empty first part.
  const struct {
    const char* displayName;
    const char* title;
  } rows[] = {
      {"Orvessa.app", "Orvessa v.2.1 - Warning"},
      {"Orvessa.old.app", "Orvessa v.2.1 - Warning"},
      {"Orvessa", "Orvessa v.2.1 - Warning"},
      {".Orvessa.app", " v.2.1 - Warning"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(dialogs::WarningTitle(row.displayName, "2.1"), row.title) << row.displayName;
  }
}

TEST(WarnWindowTest, PressingAShownButtonClosesItAndInitWindowReturns) {
  bool answered = false;
  AnswerNextModal([&](QWidget& modal) {
    answered = true;
    // The queued answer presses the button captioned OK. InitWindow returns only after that, so
    // answered is already true when it does.
    ClickButton(modal, "OK");
  });
  WarnWindow* dialog = SharedWindow<WarnWindow>();
  dialog->InitWindow(1, "Conversion done successfull.", "OK", "", "");
  EXPECT_TRUE(answered);
  EXPECT_TRUE(dialog->IsClosed());
  ProcessDeferredDeletes();
}

TEST(WarnWindowTest, OnlyEscapeClosesItAmongTheKeys) {
  bool openAfterOtherKey = false;
  AnswerNextModal([&](QWidget& modal) {
    // With no captions no button is shown. A letter and Space leave the dialog open, and only
    // Escape closes it.
    PressKey(modal, Qt::Key_A);
    PressKey(modal, Qt::Key_Space);
    openAfterOtherKey = modal.isVisible();
    PressKey(modal, Qt::Key_Escape);
  });
  WarnWindow* dialog = SharedWindow<WarnWindow>();
  dialog->InitWindow(1, "message", "", "", "");
  EXPECT_TRUE(openAfterOtherKey);
  EXPECT_TRUE(dialog->IsClosed());
  ProcessDeferredDeletes();
}

TEST(WarnWindowTest, TheSharedDialogIsMadeAnewAfterItClosed) {
  // Held in a QPointer so its deletion after closing can be seen. Until it closes, every call
  // returns this same dialog.
  QPointer<WarnWindow> first = SharedWindow<WarnWindow>();
  EXPECT_EQ(SharedWindow<WarnWindow>(), first.data());
  ShowAndEscape(1, "message", "OK");
  EXPECT_TRUE(first.isNull()) << "the closed dialog is gone";
  WarnWindow* next = SharedWindow<WarnWindow>();
  // The new dialog is open and already has its title before any InitWindow call.
  EXPECT_FALSE(next->IsClosed());
  EXPECT_EQ(next->Title(), "Orvessa v.1.0.0 - Warning");
  next->Close();
  ProcessDeferredDeletes();
}

// Every message the height formula sizes for 1 to 10 lines shows whole in this desktop's font.
TEST(WarnWindowTest, MessagesOfOneToTenLinesFitTheirLabel) {
  const QString sentence =
      "The target directory is not writable. Please make sure that it is. The source directory "
      "does not seem to be readable. Conversion done with errors.";
  struct Row {
    QString what;
    QString message;
  };
  std::vector<Row> rows;
  QStringList lines;
  // One row for each count of real lines from 1 to 10, each line a short error text, so the last
  // row holds all ten.
  for (int n = 1; n <= 10; ++n) {
    lines << QString("Error loading file: holiday photo %1.jpg").arg(n);
    rows.push_back({QString("%1 short lines").arg(n), lines.join("\n")});
  }
  // Lengths near multiples of 45, the wrap width the height formula assumes. left() cuts the
  // repeated sentence mid-word, and trimmed() drops a space at either end.
  for (int length : {46, 90, 110, 135, 180, 225, 270, 315, 360, 405, 450}) {
    QString message;
    while (message.size() < length) message += sentence + " ";
    rows.push_back({QString("%1 characters of words").arg(length), message.left(length).trimmed()});
  }
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what.toStdString());
    int needed = 0;
    int shown = 0;
    AnswerNextModal([&](QWidget& modal) {
      QLabel* text = dynamic_cast<WarnWindow&>(modal).DoText();
      // heightForWidth at the label's own width is the height its wrapped text needs. It must not
      // exceed the height the formula gave the label.
      needed = text->heightForWidth(text->width());
      shown = text->height();
      PressKey(modal, Qt::Key_Escape);
    });
    SharedWindow<WarnWindow>()->InitWindow(1, row.message, "OK", "", "");
    ProcessDeferredDeletes();
    EXPECT_GT(needed, 0);
    EXPECT_LE(needed, shown);
  }
}

// `stamp`: the window system's time of the event in milliseconds, 0 for none.
void SendEscape(QWidget& to, QEvent::Type type, bool autoRepeat, ulong stamp = 0) {
  // Sent to the focused widget when there is one, as a real key event would be, so whichever
  // widget handles Escape receives it.
  QKeyEvent event(type, Qt::Key_Escape, Qt::NoModifier, QString(), autoRepeat);
  event.setTimestamp(stamp);
  QApplication::sendEvent(to.focusWidget() != nullptr ? to.focusWidget() : &to, &event);
}

// A user holds Escape to stop a batch; the closing message that follows must stay until the
// key is let go and pressed again.
TEST(WarnWindowTest, OnlyAPressThatBeganWhileItWasOpenClosesIt) {
  const struct {
    const char* what;
    bool heldBeforeOpening;
    bool autoRepeat;
    bool closes;
    // Repeats as the X server sends them: a release and a press, both stamped alike.
    bool stampedPairs = false;
  } rows[] = {
      {"the repeats of a key held since before", true, false, false},
      {"the repeats of a key held since before, marked as such", true, true, false},
      {"the repeats of a key held since before, stamped pairs", true, false, false, true},
      {"a repeat of a press never seen", false, true, false},
      {"a new press", false, false, true},
  };
  // Each row sends three Escape presses while the dialog is open. In the first three rows the key
  // went down before the dialog opened, so those presses are repeats. When they do not close the
  // dialog, a release followed by a new press must close it.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // elsewhere receives the press held from before opening and, once InitWindow returns, the
    // release of that key, so every row leaves the key up.
    QWidget elsewhere;
    WarnWindow* dialog = SharedWindow<WarnWindow>();
    if (row.heldBeforeOpening) SendEscape(elsewhere, QEvent::KeyPress, false);
    bool closedByThePress = false;
    bool closedByANewPress = false;
    AnswerNextModal([&](QWidget& modal) {
      for (ulong repeat = 0; repeat < 3; ++repeat) {
        // For stamped pairs the stamps are 1660, 1700 and 1740, each shared by a release and its
        // press.
        const ulong stamp = row.stampedPairs ? 1660 + 40 * repeat : 0;
        // Releases are sent only for marked repeats and stamped pairs. Plain rows send bare
        // presses, as a key held down with no release would produce.
        if (row.autoRepeat || row.stampedPairs) {
          SendEscape(modal, QEvent::KeyRelease, row.autoRepeat, stamp);
        }
        SendEscape(modal, QEvent::KeyPress, row.autoRepeat, stamp);
      }
      closedByThePress = !modal.isVisible();
      // If the first presses closed the dialog, the modal is gone and no second press is sent.
      if (closedByThePress) return;
      SendEscape(modal, QEvent::KeyRelease, false);
      SendEscape(modal, QEvent::KeyPress, false);
      closedByANewPress = !modal.isVisible();
    });
    dialog->InitWindow(1, "Conversion done successfull.", "OK", "", "");
    SendEscape(elsewhere, QEvent::KeyRelease, false);
    ProcessDeferredDeletes();
    EXPECT_EQ(closedByThePress, row.closes);
    if (!row.closes) {
      EXPECT_TRUE(closedByANewPress);
    }
  }
}

// What a shown window tells the window manager about whom it belongs to.
struct Belonging {
  Qt::WindowType type = Qt::Widget;
  const QWindow* transientParent = nullptr;
  QPoint centre;
};

Belonging BelongingOf(const QWidget& window) {
  // windowHandle() must be non-null here, so this is called only on windows already shown.
  return {window.windowType(), window.windowHandle()->transientParent(),
          window.geometry().center()};
}

// The message is a dialog of the dialog owner, centred over it; with no owner yet, as at
// start-up, it belongs to no window. It keeps its size, its buttons and its minimise box.
TEST(WarnWindowTest, IsADialogOfTheOwnerCentredOverIt) {
  QWidget owner;
  owner.setGeometry(300, 200, 450, 504);
  owner.show();
  // Runs once with the owner set and once with no owner. Setting nullptr last also leaves no owner
  // for the tests that follow.
  for (QWidget* set : {&owner, static_cast<QWidget*>(nullptr)}) {
    framework::SetDialogOwner(set);
    Belonging seen;
    Qt::WindowFlags flags;
    AnswerNextModal([&](QWidget& modal) {
      seen = BelongingOf(modal);
      flags = modal.windowFlags();
      PressKey(modal, Qt::Key_Escape);
    });
    SharedWindow<WarnWindow>()->InitWindow(1, "Conversion done successfull.", "OK", "", "");
    ProcessDeferredDeletes();
    EXPECT_EQ(seen.type, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    // Neither a close box nor a maximise box, so only a button or Escape closes the dialog.
    EXPECT_FALSE(flags & (Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint));
    if (set == nullptr) {
      EXPECT_EQ(seen.transientParent, nullptr);
      continue;
    }
    EXPECT_EQ(seen.transientParent, owner.windowHandle());
    // The centre may differ from the owner's by one pixel to allow for rounding.
    EXPECT_LE((seen.centre - owner.geometry().center()).manhattanLength(), 1);
  }
}

// The log window is a window of its own: it keeps the platform's place and belongs to none.
TEST(WarnWindowTest, TheLogWindowStaysAWindowOfItsOwn) {
  QWidget owner;
  owner.show();
  framework::SetDialogOwner(&owner);
  QPointer<dialogs::TextResultWindow> log = new dialogs::TextResultWindow;
  log->InitWindow("log\n");
  const Belonging seen = BelongingOf(*log);
  // Qt::Window rather than Qt::Dialog, with no transient parent even though a dialog owner is set.
  EXPECT_EQ(seen.type, Qt::Window);
  EXPECT_EQ(seen.transientParent, nullptr);
  framework::SetDialogOwner(nullptr);
  log->Close();
  ProcessDeferredDeletes();
}

// Makes the protected p_GetTextHeight callable from the test.
class HeightProbe : public WarnWindow {
 public:
  using WarnWindow::p_GetTextHeight;
};

TEST(WarnWindowTest, AFailedHeightComputationIsReportedAndCountsNothing) {
  QString reported;
  AnswerNextModal([&](QWidget& modal) {
    reported = dynamic_cast<QMessageBox&>(modal).text();
    ClickButton(modal, "OK");
  });
  auto* probe = new HeightProbe;
  // With 0 as the last argument the computation fails: it reports in a message box and returns 0.
  // The same call with 18 and 45 on 46 characters and a line end gives 36, which is 2 lines of 18.
  EXPECT_EQ(probe->p_GetTextHeight("some text", 18, 0), 0);
  EXPECT_EQ(reported, "EXception in String_GetTextHeight");
  EXPECT_EQ(probe->p_GetTextHeight(QString(46, 'x') + "\n", 18, 45), 36);
  probe->Close();
  ProcessDeferredDeletes();
}

}  // namespace
}  // namespace orvessa::test
