/*
 * Declares the main window, which is both a framework window built from named controls and the
 * engine's host. Every control accessor looks its widget up by name, so each needs that control in
 * the stored layout. The handlers are bound to controls by name in the constructor. The host
 * overrides give the engine its settings, progress display, Escape polling and messages.
 */
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <optional>
#include <string>

#include "engine/conversion_engine.h"
#include "engine/engine_host.h"
#include "framework/escape_poll.h"
#include "framework/folder_item.h"
#include "framework/window/frame_paced_display.h"
#include "framework/window/tab_panel.h"
#include "framework/window/window.h"

class QCloseEvent;
class QResizeEvent;

namespace orvessa::app {

// The program's one main window: the option controls, the two run pages, and the home of a
// conversion's state. It hosts the conversion engine on its live controls.
class MainWindow : public framework::Window, public engine::EngineHost {
  Q_OBJECT

 public:
  // Builds the controls and attaches the menu bar; the window also becomes the owner of the
  // program's dialogs.
  MainWindow();

  // The open main window, or a new one.
  static MainWindow& Shared();

  // Set by the target chooser only to a folder that exists and is writeable; while it is nil the
  // batch button stays disabled.
  framework::FolderItem TargetFolder;
  // Set by the source chooser to an existing folder; while it is nil the target chooser and the
  // batch button stay disabled.
  framework::FolderItem SourceFolder;
  // JPEG quality in percent, set by the Quality pop-up to 40, 60, 80 or 100; it is 100 until a row
  // is chosen.
  int Quality = 100;

  // The engine keeps the rest of the run state: Protokoll, CurrentFileName, ItemCount and
  // SourceFile.
  engine::ConversionEngine& Engine() { return engine_; }
  const engine::ConversionEngine& Engine() const { return engine_; }

  // Each accessor returns the named control of the stated type from the built layout.
  framework::TabPanel* TabPanel1() const { return Control<framework::TabPanel>("TabPanel1"); }
  QLabel* StaticText1() const { return Control<QLabel>("StaticText1"); }
  QLineEdit* SourceDirectoryField() const { return Control<QLineEdit>("SourceDirectoryField"); }
  QPushButton* SourceDirSelectBtn() const { return Control<QPushButton>("SourceDirSelectBtn"); }
  QLabel* StaticText2() const { return Control<QLabel>("StaticText2"); }
  QLineEdit* TargetDirectoryField() const { return Control<QLineEdit>("TargetDirectoryField"); }
  QPushButton* TargetDirSelectBtn() const { return Control<QPushButton>("TargetDirSelectBtn"); }
  QProgressBar* StatusBar() const { return Control<QProgressBar>("StatusBar"); }
  QLabel* StaticText3() const { return Control<QLabel>("StaticText3"); }
  QLineEdit* SourceFileField() const { return Control<QLineEdit>("SourceFileField"); }
  QPushButton* SourceFileSelectBtn() const { return Control<QPushButton>("SourceFileSelectBtn"); }
  QLabel* StatusText() const { return Control<QLabel>("StatusText"); }
  QPushButton* ConvertSingleBtn() const { return Control<QPushButton>("ConvertSingleBtn"); }
  QPushButton* ConvertBatchBtn() const { return Control<QPushButton>("ConvertBatchBtn"); }
  QLabel* StaticText4() const { return Control<QLabel>("StaticText4"); }
  QPushButton* QuitBtn() const { return Control<QPushButton>("QuitBtn"); }
  QPushButton* AboutBtn() const { return Control<QPushButton>("AboutBtn"); }
  QComboBox* FormatMenue() const { return Control<QComboBox>("FormatMenue"); }
  QLabel* StaticText311() const { return Control<QLabel>("StaticText311"); }
  QComboBox* QualityMenue() const { return Control<QComboBox>("QualityMenue"); }
  QLabel* QualityText() const { return Control<QLabel>("QualityText"); }
  QComboBox* SizeMenue() const { return Control<QComboBox>("SizeMenue"); }
  QCheckBox* SizeCB() const { return Control<QCheckBox>("SizeCB"); }
  QLineEdit* SizeField() const { return Control<QLineEdit>("SizeField"); }
  QLabel* SizepxText() const { return Control<QLabel>("SizepxText"); }
  QLabel* SizeToText() const { return Control<QLabel>("SizeToText"); }
  QCheckBox* MirrorCB() const { return Control<QCheckBox>("MirrorCB"); }
  QComboBox* MirrorMenue() const { return Control<QComboBox>("MirrorMenue"); }
  QCheckBox* RotateCB() const { return Control<QCheckBox>("RotateCB"); }
  QComboBox* RotateMenue() const { return Control<QComboBox>("RotateMenue"); }
  QCheckBox* RotateHWCB() const { return Control<QCheckBox>("RotateHWCB"); }
  QCheckBox* RotateWHCB() const { return Control<QCheckBox>("RotateWHCB"); }
  QCheckBox* DiscardColorCB() const { return Control<QCheckBox>("DiscardColorCB"); }
  QCheckBox* ConvertCB() const { return Control<QCheckBox>("ConvertCB"); }
  QLabel* RotatecwText() const { return Control<QLabel>("RotatecwText"); }

  // Handlers bound by control name in the constructor; the sender is the control that raised the
  // event.
  void SourceDirectoryField_TextChange(QLineEdit* sender);
  void SourceDirSelectBtn_Action(QPushButton* sender);
  void TargetDirectoryField_TextChange(QLineEdit* sender);
  void TargetDirSelectBtn_Action(QPushButton* sender);
  void SourceFileField_TextChange(QLineEdit* sender);
  void SourceFileSelectBtn_Action(QPushButton* sender);
  void ConvertSingleBtn_Action(QPushButton* sender);
  void ConvertBatchBtn_Action(QPushButton* sender);
  void QuitBtn_Action(QPushButton* sender);
  void AboutBtn_Action(QPushButton* sender);
  void FormatMenue_Open(QComboBox* sender);
  void FormatMenue_Change(QComboBox* sender);
  void QualityMenue_Open(QComboBox* sender);
  void QualityMenue_Change(QComboBox* sender);
  void SizeMenue_Open(QComboBox* sender);
  void SizeCB_Action(QCheckBox* sender);
  void SizeField_TextChange(QLineEdit* sender);
  void MirrorCB_Action(QCheckBox* sender);
  void MirrorMenue_Open(QComboBox* sender);
  void RotateCB_Action(QCheckBox* sender);
  void RotateMenue_Open(QComboBox* sender);
  void ConvertCB_Action(QCheckBox* sender);

  // Recomputes which run buttons and choosers are enabled from the chosen source file and folders.
  void p_ActivateControls();

  // The engine's host, on the live controls.
  engine::ConversionSettings CurrentSettings() const override;
  // Advances the bar by one and repaints it through the frame-paced display.
  void StepProgress(int itemCount) override;
  void ResetProgress() override;
  // Sets the bar's maximum to the count and starts a fresh Escape poll.
  void StartProgress(int itemCount) override;
  void YieldToEventLoop() override;
  // True when Escape was pressed since the poll was made, or a quit was asked for during the run.
  bool EscapeHeld() const override;
  void ShowMessage(const std::string& text) override;
  void ReportError(const std::string& text) override;

 protected:
  void Event_Open() override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowMenuBar();
  void FollowShownSettings();
  void p_ShowOutcome();

  // The engine runs with this window as its host.
  engine::ConversionEngine engine_{*this};
  // The options as the controls show them, kept in step through the controls' change signals
  // (Quality apart: it is a plain member).
  engine::ConversionSettings shownSettings_;
  // Zero until ShowMenuBar runs; resizeEvent moves nothing while it is zero.
  int menuBarHeight_ = 0;
  // The walk's question before each entry; made anew for each walk, so a press made before it
  // (during the count) is not seen.
  mutable framework::EscapePoll escapePoll_;
  // Empty until the constructor makes it from the bar and the status text; the progress methods
  // assume it is set.
  std::optional<framework::FramePacedDisplay> progressDisplay_;
};

}  // namespace orvessa::app
