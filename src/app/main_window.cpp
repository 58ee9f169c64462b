/*
 * Builds the main window from its stored layout, binds each named control's event to its handler
 * and starts following the shown settings. The menu bar is then attached above the content: the
 * window grows by the bar's height, and each resize moves every non-bar child down by that height.
 * Closing during a conversion run is refused and turned into a quit request.
 */
#include "app/main_window.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QResizeEvent>

#include "app/main_window_layout.h"
#include "app/menu.h"
#include "app/quit.h"
#include "framework/dialog_owner.h"
#include "framework/window/shared_window.h"

namespace orvessa::app {

using framework::Bind;
using framework::ControlEvent;

MainWindow::MainWindow() {
  using W = MainWindow;
  // Each Bind names a control from the stored layout, the event and the member that handles it; a
  // pop-up's Open and Change handlers are separate entries.
  Build(MainWindowSettings(), MainWindowControls(),
        {
            Bind("SourceDirectoryField", ControlEvent::TextChange,
                 &W::SourceDirectoryField_TextChange),
            Bind("SourceDirSelectBtn", ControlEvent::Action, &W::SourceDirSelectBtn_Action),
            Bind("TargetDirectoryField", ControlEvent::TextChange,
                 &W::TargetDirectoryField_TextChange),
            Bind("TargetDirSelectBtn", ControlEvent::Action, &W::TargetDirSelectBtn_Action),
            Bind("SourceFileField", ControlEvent::TextChange, &W::SourceFileField_TextChange),
            Bind("SourceFileSelectBtn", ControlEvent::Action, &W::SourceFileSelectBtn_Action),
            Bind("ConvertSingleBtn", ControlEvent::Action, &W::ConvertSingleBtn_Action),
            Bind("ConvertBatchBtn", ControlEvent::Action, &W::ConvertBatchBtn_Action),
            Bind("QuitBtn", ControlEvent::Action, &W::QuitBtn_Action),
            Bind("AboutBtn", ControlEvent::Action, &W::AboutBtn_Action),
            Bind("FormatMenue", ControlEvent::Open, &W::FormatMenue_Open),
            Bind("FormatMenue", ControlEvent::Change, &W::FormatMenue_Change),
            Bind("QualityMenue", ControlEvent::Open, &W::QualityMenue_Open),
            Bind("QualityMenue", ControlEvent::Change, &W::QualityMenue_Change),
            Bind("SizeMenue", ControlEvent::Open, &W::SizeMenue_Open),
            Bind("SizeCB", ControlEvent::Action, &W::SizeCB_Action),
            Bind("SizeField", ControlEvent::TextChange, &W::SizeField_TextChange),
            Bind("MirrorCB", ControlEvent::Action, &W::MirrorCB_Action),
            Bind("MirrorMenue", ControlEvent::Open, &W::MirrorMenue_Open),
            Bind("RotateCB", ControlEvent::Action, &W::RotateCB_Action),
            Bind("RotateMenue", ControlEvent::Open, &W::RotateMenue_Open),
            Bind("ConvertCB", ControlEvent::Action, &W::ConvertCB_Action),
        });
  SetFocusOrder({"TabPanel1",
                 "QuitBtn",
                 "AboutBtn",
                 "FormatMenue",
                 "StaticText311",
                 "QualityMenue",
                 "QualityText",
                 "SizeMenue",
                 "SizeCB",
                 "SizeField",
                 "SizepxText",
                 "SizeToText",
                 "MirrorCB",
                 "MirrorMenue",
                 "RotateCB",
                 "RotateMenue",
                 "RotateHWCB",
                 "RotateWHCB",
                 "DiscardColorCB",
                 "ConvertCB",
                 "RotatecwText",
                 "StaticText3",
                 "SourceFileField",
                 "SourceFileSelectBtn",
                 "ConvertSingleBtn",
                 "StaticText4",
                 "StaticText1",
                 "SourceDirectoryField",
                 "SourceDirSelectBtn",
                 "StaticText2",
                 "TargetDirectoryField",
                 "TargetDirSelectBtn",
                 "StatusText",
                 "ConvertBatchBtn"});
  // The progress display covers the bar and the status line together; it must be made after Build,
  // since both are looked up among the built controls.
  progressDisplay_.emplace(std::initializer_list<QWidget*>{StatusBar(), StatusText()});
  FollowShownSettings();
  // The bar comes last: its height is added to the window size that the layout has just set.
  ShowMenuBar();
  // The program's dialogs, message boxes and choosers belong to this window.
  framework::SetDialogOwner(this);
}

MainWindow& MainWindow::Shared() {
  return *framework::SharedWindow<MainWindow>();
}

void MainWindow::Event_Open() {
  p_ActivateControls();
}

void MainWindow::ShowMenuBar() {
  QMenuBar* bar = Menu::Shared().AttachTo(this);
  // The bar's preferred height is kept so resizeEvent can shift the content by it; until this runs
  // it is zero and resizes move nothing.
  menuBarHeight_ = bar->sizeHint().height();
  bar->setGeometry(0, 0, width(), menuBarHeight_);
  // Fixed size is the layout's height plus the bar, for example 400 + 24 = 424 pixels, so the
  // content keeps its full stored height below the bar.
  setFixedSize(width(), height() + menuBarHeight_);
}

// The stored places are measured from the top of the content area, which begins below the
// menu bar: the base places the controls, and they then move down by the bar's height.
void MainWindow::resizeEvent(QResizeEvent* event) {
  Window::resizeEvent(event);
  if (menuBarHeight_ == 0) return;
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // Skips the bar itself and child widgets that are separate windows, which keep their own
    // geometry.
    if (qobject_cast<QMenuBar*>(child) == nullptr && !child->isWindow()) {
      child->move(child->x(), child->y() + menuBarHeight_);
    }
  }
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // During a run the window stays open; Quit then only notes the request, and the run's end
  // carries it out.
  if (ConversionRun::InProgress()) {
    event->ignore();
    Quit(0);
    return;
  }
  Window::closeEvent(event);
}

}  // namespace orvessa::app
