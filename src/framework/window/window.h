#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "framework/exceptions.h"
#include "framework/picture.h"
#include "framework/window/control_spec.h"
#include "framework/window/event_binding.h"
#include "framework/window/window_settings.h"

namespace orvessa::framework {

// The base of every window: built from its stored layout, which is data.
//
//   class LogWindow : public Window {
//    public:
//     LogWindow();                                   // calls Build(...) as its last step
//     QPushButton* CloseBtn() const { return Control<QPushButton>("CloseBtn"); }
//    private:
//     void CloseBtn_Action(QPushButton*) { Close(); }
//   };
//
//   // In the .cpp: the tables, then the constructor.
//   const WindowSettings kSettings{.width = 482, .height = 280, .title = "Log"};
//   const ControlSpec kControls[] = {
//       {.kind = ControlKind::PushButton, .name = "CloseBtn", .left = 373, .top = 243,
//        .width = 96, .height = 20, .text = "Close", .locks = kLockRight | kLockBottom},
//   };
//   LogWindow::LogWindow() {
//     Build(kSettings, kControls,
//           {Bind("CloseBtn", ControlEvent::Action, &LogWindow::CloseBtn_Action)});
//   }
//
// Build() runs the window's own Event_Open last; since the derived constructor calls it, the
// derived class's override is the one that runs. A window deletes itself once closed; one
// shared by all its callers is reached through SharedWindow<W>() (shared_window.h), any other
// is made with new and left to itself. Exceptions that leave a bound handler go to the
// framework's unhandled-exception routine.
class Window : public QWidget {
  Q_OBJECT

 public:
  ~Window() override;

  void Show();
  // Shows the window modal to the whole application and returns once it has closed.
  void ShowModal();
  void Close();
  bool IsClosed() const { return closed_; }

  int Height() const { return height(); }
  void SetHeight(int height);
  int MinHeight() const { return minHeight_; }
  QString Title() const { return windowTitle(); }
  void SetTitle(const QString& title) { setWindowTitle(title); }
  // Drawn at the top-left corner of the content area, under the controls. Null for none.
  void SetBackdrop(const Picture& picture);

  // The control of the given name as its kind. Raises NilObjectException when the window has
  // no control of that name and kind.
  template <class T>
  T* Control(const char* name) const {
    // A batch steps the progress bar and its status line with every file: the search through
    // all the window's objects is made once per name, while the control found lives on under it.
    const auto known = found_.find(std::string_view(name));
    if (known != found_.end()) {
      auto* control = qobject_cast<T*>(known->second.data());
      if (control != nullptr && control->objectName() == QLatin1String(name)) return control;
    }
    T* control = findChild<T*>(QString::fromUtf8(name));
    if (control == nullptr) throw NilObjectException(std::string("no control ") + name);
    found_.insert_or_assign(std::string(name), QPointer<QObject>(control));
    return control;
  }

 signals:
  void Closed();

 protected:
  Window();

  void Build(const WindowSettings& settings, std::span<const ControlSpec> controls,
             std::initializer_list<EventBinding> bindings);
  // The order in which Tab moves the keyboard focus through the named controls; those that take
  // no focus are passed over.
  void SetFocusOrder(std::initializer_list<const char*> names);

  virtual void Event_Open() {}
  // The key's text; Escape is "\x1b". True when the key was handled: nothing else sees it then.
  // Each press comes once, when it begins: auto-repeats of a held key do not come, nor an
  // Escape held down since before the window was shown.
  virtual bool Event_KeyDown(const QString& key);
  // The click's position in the content area. True when the click was handled.
  virtual bool Event_MouseDown(int x, int y);

  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct LockedControl {
    QWidget* widget;
    QRect stored;
    unsigned locks;
  };

  void ApplySettings(const WindowSettings& settings);
  QWidget* ParentFor(const ControlSpec& spec, QWidget* lastTabPanel);
  void Connect(const EventBinding& binding);
  void PlaceControls();
  void PressDefaultButton();
  bool IsFreshPress(const QKeyEvent& event) const;
  void BelongToOwner();

  QSize designedSize_;
  int minHeight_ = 0;
  bool resizeable_ = false;
  bool closed_ = false;
  Placement placement_ = Placement::PlatformDefault;
  bool dialog_ = false;
  unsigned escapePressesWhenShown_ = 0;
  QPixmap backdrop_;
  std::vector<LockedControl> placed_;
  mutable std::map<std::string, QPointer<QObject>, std::less<>> found_;
};

}  // namespace orvessa::framework
