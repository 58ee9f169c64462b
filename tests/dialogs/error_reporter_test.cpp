/*
 * Tests dialogs::UpdateProtocoll, which shows a message in a modal box and returns once the box is
 * dismissed. Before each call a test queues an answer with AnswerNextModal that reads the box
 * through Read and clicks OK. The box must show the message unchanged, with an empty title and
 * only an OK button. It belongs to the dialog owner when one is set, and a second report's box
 * comes only after the first is gone.
 */
#include "dialogs/error_reporter.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QWindow>

#include "framework/dialog_owner.h"
#include "support/modal.h"

namespace orvessa::test {
namespace {

struct Box {
  QString text;
  QString title;
  QStringList buttons;
};

// The reference cast throws std::bad_cast if the modal is not a QMessageBox, failing the test.
// Removing '&' drops mnemonic markers, so "&OK" compares as "OK".
Box Read(QWidget& modal) {
  auto& box = dynamic_cast<QMessageBox&>(modal);
  Box seen{box.text(), box.windowTitle(), {}};
  for (QAbstractButton* button : box.buttons()) seen.buttons << button->text().remove('&');
  return seen;
}

TEST(ErrorReporterTest, ShowsThePlainBoxAndReturnsOnceItIsDismissed) {
  // An empty message still gets its box.
  for (const QString& message : {QString("Exception p_CountItems"), QString()}) {
    Box seen;
    AnswerNextModal([&](QWidget& modal) {
      seen = Read(modal);
      ClickButton(modal, "OK");
    });
    dialogs::UpdateProtocoll(message);
    EXPECT_EQ(seen.text, message);
    EXPECT_EQ(seen.title, "");
    EXPECT_EQ(seen.buttons, QStringList({"OK"}));
    // Once the call returns, no modal widget is left.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
}

// The box is a dialog of the dialog owner, centred over it; with no owner yet, as at start-up,
// it belongs to no window.
TEST(ErrorReporterTest, TheBoxBelongsToTheOwnerAndOpensOverIt) {
  QWidget owner;
  owner.setGeometry(300, 200, 450, 504);
  owner.show();
  for (QWidget* set : {&owner, static_cast<QWidget*>(nullptr)}) {
    framework::SetDialogOwner(set);
    // parent starts at the owner, so the pass without an owner succeeds only if the box really has
    // no parent.
    const QWidget* parent = &owner;
    const QWindow* transientParent = nullptr;
    QPoint centre;
    AnswerNextModal([&](QWidget& modal) {
      parent = modal.parentWidget();
      transientParent = modal.windowHandle()->transientParent();
      centre = modal.geometry().center();
      ClickButton(modal, "OK");
    });
    dialogs::UpdateProtocoll("Exception in InitApp");
    EXPECT_EQ(parent, set);
    EXPECT_EQ(transientParent, set != nullptr ? owner.windowHandle() : nullptr);
    if (set != nullptr) {
      // Up to 2 pixels of Manhattan distance allows for rounding when centring.
      EXPECT_LE((centre - owner.geometry().center()).manhattanLength(), 2);
    }
  }
}

// Each report queues its own answer, so the order of seen shows the boxes came one after the
// other.
TEST(ErrorReporterTest, TwoReportsShowTwoBoxesOneAfterTheOther) {
  QStringList seen;
  const auto answer = [&](QWidget& modal) {
    seen << Read(modal).text;
    ClickButton(modal, "OK");
  };
  AnswerNextModal(answer);
  dialogs::UpdateProtocoll("Exception in GraphicsSizeClass: GetWidth");
  AnswerNextModal(answer);
  dialogs::UpdateProtocoll("Exception in GraphicsSizeClass: GetHeight");
  EXPECT_EQ(seen, QStringList({"Exception in GraphicsSizeClass: GetWidth",
                               "Exception in GraphicsSizeClass: GetHeight"}));
}

}  // namespace
}  // namespace orvessa::test
