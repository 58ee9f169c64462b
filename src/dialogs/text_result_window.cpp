/*
 * Builds the resizable Log window from a text area and two buttons, and fills it from UTF-8 text.
 * "Save as..." takes the text as the area shows it, with paragraph and line separators turned into
 * newlines. That text is converted to Mac Roman and written by WriteWhole through an AtomicFile,
 * so the target file is replaced only by a committed write. Any exception on the save path is
 * reported through UpdateProtocoll.
 */
#include "dialogs/text_result_window.h"

#include <QTextDocument>
#include <cstdio>

#include "dialogs/error_reporter.h"
#include "framework/atomic_file.h"
#include "framework/exceptions.h"
#include "framework/file_choosers.h"
#include "framework/text/mac_roman.h"

namespace orvessa::dialogs {

using framework::Bind;
using framework::ControlEvent;
using framework::ControlKind;
using framework::kLockBottom;
using framework::kLockLeft;
using framework::kLockRight;

namespace {

const framework::WindowSettings kSettings{.width = 482,
                                          .height = 280,
                                          .minWidth = 64,
                                          .minHeight = 64,
                                          .title = "Log",
                                          .closeButton = false,
                                          .minimizeButton = true,
                                          .maximizeButton = true,
                                          .resizeable = true};

// The text area is locked to all four edges so it grows with the window, while each button stays
// at its bottom corner.
const framework::ControlSpec kControls[] = {
    {.kind = ControlKind::TextArea,
     .name = "ResultField",
     .left = 13,
     .top = 14,
     .width = 456,
     .height = 217,
     .fontSize = 11,
     .locks = framework::kLockAll},
    {.kind = ControlKind::PushButton,
     .name = "CloseBtn",
     .left = 373,
     .top = 243,
     .width = 96,
     .height = 20,
     .text = "Close",
     .fontSize = 11,
     .isDefault = true,
     .locks = kLockRight | kLockBottom},
    {.kind = ControlKind::BevelButton,
     .name = "BevelButton1",
     .left = 13,
     .top = 243,
     .width = 99,
     .height = 22,
     .text = "Save as...",
     .fontSize = 11,
     .locks = kLockLeft | kLockBottom},
};

void WriteWhole(const framework::FolderItem& file, const std::string& bytes) {
  framework::AtomicFile out(file.Path());
  // An AtomicFile that did not open throws before any byte is written.
  if (!out.IsOpen()) throw framework::IOException("the file cannot be created");
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out.Stream()) == bytes.size();
  // Commit is evaluated first and runs even when fwrite came up short. Either failure then throws
  // the same exception.
  if (!out.Commit() || !written) throw framework::IOException("the file cannot be written");
}

// The text as the area shows it. QPlainTextEdit::toPlainText would turn no-break spaces into
// plain ones, which would change a file name in the saved log.
QString ShownText(const QPlainTextEdit& area) {
  // The raw text keeps the separators that the document holds between blocks; only these are
  // mapped back below.
  QString text = area.document()->toRawText();
  for (QChar& c : text) {
    switch (c.unicode()) {
      case QChar::ParagraphSeparator:
      case QChar::LineSeparator:
        // Two paragraphs "a" and "b" are held as "a", U+2029, "b", and are saved as "a\nb".
        c = u'\n';
        break;
      default:
        break;
    }
  }
  return text;
}

}  // namespace

TextResultWindow::TextResultWindow() {
  Build(kSettings, kControls,
        {Bind("CloseBtn", ControlEvent::Action, &TextResultWindow::CloseBtn_Action),
         Bind("BevelButton1", ControlEvent::Action, &TextResultWindow::BevelButton1_Action)});
}

void TextResultWindow::InitWindow(const std::string& text) {
  // setPlainText replaces whatever text the area held before.
  ResultField()->setPlainText(QString::fromUtf8(text));
  Show();
}

void TextResultWindow::BevelButton1_Action(QPushButton*) {
  try {
    const framework::FolderItem file = framework::GetSaveFolderItem("text/plain", "Ergebnis.txt");
    // A cancelled chooser gives a nil item, and then nothing is written and nothing is reported.
    if (file.IsNil()) return;
    WriteWhole(file, framework::ToMacRoman(ShownText(*ResultField())));
  } catch (...) {
    // Catches the IOException of WriteWhole along with any other failure, so a failed save only
    // shows a message box.
    UpdateProtocoll("Exception in TextResultWindow: SaveBtn");
  }
}

}  // namespace orvessa::dialogs
