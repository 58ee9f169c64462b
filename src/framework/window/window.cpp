/*
 * Turns a window's settings and control table into live Qt widgets and keeps them working. Build
 * applies the settings, creates each control under the window or a tab panel page, and places it
 * by its edge locks. It then connects each binding to the matching Qt signal and runs the Open
 * handlers and Event_Open. Controls are placed again at every resize, and every handler call goes
 * through Guarded. Closing is recorded once: it stops the window's timers and emits Closed, which
 * also ends a modal loop.
 */
#include "framework/window/window.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <stdexcept>

#include "framework/dialog_owner.h"
#include "framework/keyboard.h"
#include "framework/picture_pixmap.h"
#include "framework/unhandled_exception.h"
#include "framework/window/control_factory.h"
#include "framework/window/edge_locks.h"
#include "framework/window/tab_panel.h"

namespace orvessa::framework {

namespace {

// Qt cannot carry an exception out of its event dispatch; the framework's routine takes it.
template <class Call>
auto Guarded(Call call) -> decltype(call()) {
  try {
    return call();
  } catch (...) {
    ReportUnhandledException(std::current_exception());
    // On an exception the caller gets a value-initialised result; for the bool event methods that
    // is false, so the press goes on to Qt's default handling.
    return decltype(call())();
  }
}

QString KeyText(const QKeyEvent& event) {
  return event.key() == Qt::Key_Escape ? QString(QChar(27)) : event.text();
}

}  // namespace

Window::Window() {
  Keyboard::Watch();
}

Window::~Window() {
  // A window deleted without being closed still emits Closed for its listeners.
  if (!closed_) emit Closed();
}

void Window::Build(const WindowSettings& settings, std::span<const ControlSpec> controls,
                   std::initializer_list<EventBinding> bindings) {
  ApplySettings(settings);
  QWidget* lastTabPanel = nullptr;
  for (const ControlSpec& spec : controls) {
    QObject* control = CreateControl(spec, ParentFor(spec, lastTabPanel));
    auto* widget = qobject_cast<QWidget*>(control);
    if (widget == nullptr) continue;
    // A tab panel becomes the parent for the controls after it whose page is set, until the next
    // panel in the table.
    if (spec.kind == ControlKind::TabPanel) lastTabPanel = widget;
    placed_.push_back({widget, QRect(spec.left, spec.top, spec.width, spec.height), spec.locks});
  }
  PlaceControls();
  // Each binding is connected only after every control exists, so Connect finds every name; the
  // Open handlers run after all connections, then Event_Open.
  for (const EventBinding& binding : bindings) Connect(binding);
  for (const EventBinding& binding : bindings) {
    if (binding.event == ControlEvent::Open) {
      binding.handler(*this, *Control<QObject>(binding.control));
    }
  }
  Event_Open();
}

void Window::ApplySettings(const WindowSettings& settings) {
  setAttribute(Qt::WA_DeleteOnClose);
  // Only a dialog's transient parent reaches the X11 window manager, not a plain window's.
  Qt::WindowFlags flags =
      (settings.dialog ? Qt::Dialog : Qt::Window) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (settings.closeButton) flags |= Qt::WindowCloseButtonHint;
  if (settings.minimizeButton) flags |= Qt::WindowMinimizeButtonHint;
  if (settings.maximizeButton) flags |= Qt::WindowMaximizeButtonHint;
  setWindowFlags(flags);
  setWindowTitle(QString::fromUtf8(settings.title));
  designedSize_ = QSize(settings.width, settings.height);
  minHeight_ = settings.minHeight;
  placement_ = settings.placement;
  dialog_ = settings.dialog;
  resizeable_ = settings.resizeable;
  if (resizeable_) {
    setMinimumSize(settings.minWidth, settings.minHeight);
    setMaximumSize(std::min(settings.maxWidth, QWIDGETSIZE_MAX),
                   std::min(settings.maxHeight, QWIDGETSIZE_MAX));
    resize(designedSize_);
  } else {
    setFixedSize(designedSize_);
  }
}

QWidget* Window::ParentFor(const ControlSpec& spec, QWidget* lastTabPanel) {
  if (spec.page == 0) return this;
  auto* panel = qobject_cast<TabPanel*>(lastTabPanel);
  if (panel == nullptr || spec.page > panel->PageCount()) {
    throw std::logic_error(std::string("no tab panel page for ") + spec.name);
  }
  // Pages in the table count from 1 and a panel's pages count from 0, so page 2 is Page(1) of the
  // last tab panel before the control.
  return panel->Page(spec.page - 1);
}

void Window::Connect(const EventBinding& binding) {
  QObject* control = Control<QObject>(binding.control);
  // The handler is copied into the connection because the binding lives only as long as Build's
  // list; the control is kept by pointer.
  auto call = [this, control, handler = binding.handler] {
    Guarded([&] { handler(*this, *control); });
  };
  const auto unsupported = [&] {
    throw std::logic_error(std::string("no such event for ") + binding.control);
  };
  switch (binding.event) {
    case ControlEvent::Open:
      return;
    case ControlEvent::Action:
      // Check boxes are tested before other buttons because a QCheckBox is also a QAbstractButton;
      // toggled also fires for changes the program makes.
      if (auto* box = qobject_cast<QCheckBox*>(control)) {
        connect(box, &QCheckBox::toggled, this, call);
      } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
        connect(button, &QAbstractButton::clicked, this, call);
      } else if (auto* timer = qobject_cast<QTimer*>(control)) {
        connect(timer, &QTimer::timeout, this, call);
      } else {
        unsupported();
      }
      return;
    case ControlEvent::Change:
      if (auto* menu = qobject_cast<QComboBox*>(control)) {
        connect(menu, &QComboBox::currentIndexChanged, this, call);
      } else if (auto* panel = qobject_cast<TabPanel*>(control)) {
        connect(panel, &TabPanel::Changed, this, call);
      } else {
        unsupported();
      }
      return;
    case ControlEvent::TextChange:
      if (auto* field = qobject_cast<QLineEdit*>(control)) {
        connect(field, &QLineEdit::textChanged, this, call);
      } else if (auto* area = qobject_cast<QPlainTextEdit*>(control)) {
        connect(area, &QPlainTextEdit::textChanged, this, call);
      } else {
        unsupported();
      }
      return;
  }
}

void Window::SetFocusOrder(std::initializer_list<const char*> names) {
  QWidget* previous = nullptr;
  for (const char* name : names) {
    QWidget* control = Control<QWidget>(name);
    QWidget* next = control->focusProxy() != nullptr ? control->focusProxy() : control;
    if (next->focusPolicy() == Qt::NoFocus) continue;
    // Passed-over controls leave the chain unbroken: given A, a label, then B, Tab goes from A
    // straight to B.
    if (previous != nullptr) setTabOrder(previous, next);
    previous = next;
  }
}

void Window::PlaceControls() {
  for (const LockedControl& control : placed_) {
    QRect place = LockedGeometry(control.stored, designedSize_, size(), control.locks);
    QWidget* parent = control.widget->parentWidget();
    // Stored rectangles are in the window's coordinates, and a control on a tab page is moved into
    // its page's coordinates: with a page at (10, 40) in the window, a stored (30, 60) becomes
    // (20, 20).
    if (parent != this) place.translate(-parent->mapTo(this, QPoint(0, 0)));
    // A one-line label in this desktop's font may need a few pixels more than the stored
    // layout gives it: it grows to the right rather than cut its text short.
    if (auto* label = qobject_cast<QLabel*>(control.widget); label && !label->wordWrap()) {
      place.setWidth(std::max(place.width(), label->sizeHint().width()));
    }
    control.widget->setGeometry(place);
    // The panel lays out its pages at once, and because it comes before its page controls in the
    // table, those pages already have their new place when their controls are mapped.
    if (auto* panel = qobject_cast<TabPanel*>(control.widget)) panel->LayOutPages();
  }
}

void Window::Show() {
  if (dialog_ && !isVisible()) BelongToOwner();
  show();
  raise();
  activateWindow();
}

void Window::ShowModal() {
  // A closed window never emits Closed again, so a loop waiting on it could not end.
  if (closed_) return;
  QEventLoop loop;
  connect(this, &Window::Closed, &loop, &QEventLoop::quit);
  connect(this, &QObject::destroyed, &loop, &QEventLoop::quit);
  // A window already on screen takes on its new modality only when shown again.
  if (isVisible()) hide();
  setWindowModality(Qt::ApplicationModal);
  Show();
  loop.exec(QEventLoop::DialogExec);
}

void Window::BelongToOwner() {
  const QWidget* owner = DialogOwner();
  // winId() creates the native window so that windowHandle() is not null.
  winId();
  windowHandle()->setTransientParent(owner != nullptr ? owner->windowHandle() : nullptr);
  // Otherwise the centres meet: an owner centred at (500, 400) and a 200 by 100 window whose rect
  // centre is (99, 49) give a top-left of (401, 351).
  if (owner == nullptr || placement_ != Placement::CentredOverOwner) return;
  // Client areas, not frames: the frame is the platform's and unknown before showing.
  setGeometry(QRect(owner->geometry().center() - rect().center(), size()));
}

void Window::Close() {
  close();
}

void Window::SetHeight(int height) {
  if (resizeable_) {
    resize(width(), height);
  } else {
    setFixedHeight(height);
  }
  PlaceControls();
}

void Window::SetBackdrop(const Picture& picture) {
  backdrop_ = ToPixmap(picture);
  update();
}

bool Window::Event_KeyDown(const QString&) {
  return false;
}

bool Window::Event_MouseDown(int, int) {
  return false;
}

bool Window::IsFreshPress(const QKeyEvent& event) const {
  if (event.isAutoRepeat()) return false;
  // Escape counts only if the Keyboard press count has changed since showEvent recorded it, so an
  // Escape held down since before the window showed is not passed on.
  return event.key() != Qt::Key_Escape || Keyboard::EscapePresses() != escapePressesWhenShown_;
}

void Window::keyPressEvent(QKeyEvent* event) {
  // A repeated or stale press skips Event_KeyDown but still reaches the Return handling and Qt
  // below.
  if (IsFreshPress(*event) && Guarded([&] { return Event_KeyDown(KeyText(*event)); })) return;
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    PressDefaultButton();
    return;
  }
  QWidget::keyPressEvent(event);
}

void Window::PressDefaultButton() {
  for (QPushButton* button : findChildren<QPushButton*>()) {
    if (button->isDefault() && button->isVisible() && button->isEnabled()) {
      button->click();
      return;
    }
  }
}

void Window::mousePressEvent(QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  if (Guarded([&] { return Event_MouseDown(at.x(), at.y()); })) return;
  QWidget::mousePressEvent(event);
}

void Window::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  escapePressesWhenShown_ = Keyboard::EscapePresses();
}

void Window::closeEvent(QCloseEvent* event) {
  event->accept();
  if (closed_) return;
  closed_ = true;
  // The window's timers end with it: none fires for a closed window.
  for (QTimer* timer : findChildren<QTimer*>()) timer->stop();
  emit Closed();
}

void Window::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  PlaceControls();
}

void Window::paintEvent(QPaintEvent* event) {
  QWidget::paintEvent(event);
  if (backdrop_.isNull()) return;
  QPainter painter(this);
  // The backdrop is drawn after the window's own background and before its child controls paint,
  // so it lies under them.
  painter.drawPixmap(0, 0, backdrop_);
}

}  // namespace orvessa::framework
