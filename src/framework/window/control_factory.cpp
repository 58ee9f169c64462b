/*
 * Turns one ControlSpec row into a Qt object. Timers go through CreateTimer and every other kind
 * through CreateWidget. CreateControl then applies the name, and for widgets the font, enabled and
 * visible state.
 */
#include "framework/window/control_factory.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "framework/picture_pixmap.h"
#include "framework/window/progress_bar.h"
#include "framework/window/tab_panel.h"

namespace orvessa::framework {

namespace {

QWidget* CreateWidget(const ControlSpec& spec, QWidget* parent) {
  const QString text = QString::fromUtf8(spec.text);
  switch (spec.kind) {
    case ControlKind::Label: {
      auto* label = new QLabel(text, parent);
      // Plain text, so a caption containing markup characters shows as typed.
      label->setTextFormat(Qt::PlainText);
      label->setWordWrap(spec.multiline);
      // Wrapped labels align to the top, so extra lines grow downward; single-line labels are
      // centred vertically.
      label->setAlignment(Qt::AlignLeft | (spec.multiline ? Qt::AlignTop : Qt::AlignVCenter));
      return label;
    }
    case ControlKind::PushButton: {
      auto* button = new QPushButton(text, parent);
      // With auto-default off, a focused button does not take the Return key; only a row marked
      // isDefault does.
      button->setAutoDefault(false);
      button->setDefault(spec.isDefault);
      return button;
    }
    case ControlKind::BevelButton: {
      auto* button = new QPushButton(text, parent);
      button->setAutoDefault(false);
      button->setFocusPolicy(Qt::NoFocus);
      // The icon function is called only when it is set, once for each control made.
      if (spec.icon != nullptr) button->setIcon(ToPixmap(spec.icon()));
      return button;
    }
    case ControlKind::CheckBox: {
      auto* box = new QCheckBox(text, parent);
      box->setChecked(spec.value != 0);
      return box;
    }
    case ControlKind::PopupMenu:
      // A popup menu starts empty; the row's text is not used.
      return new QComboBox(parent);
    case ControlKind::TextField: {
      auto* field = new QLineEdit(text, parent);
      field->setReadOnly(spec.readOnly);
      return field;
    }
    case ControlKind::TextArea: {
      auto* area = new QPlainTextEdit(text, parent);
      // Tab moves the focus on instead of inserting a tab character.
      area->setTabChangesFocus(true);
      area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
      area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
      return area;
    }
    case ControlKind::ProgressBar: {
      auto* bar = new ProgressBar(parent);
      bar->setTextVisible(false);
      bar->setMaximum(spec.maximum);
      bar->setValue(spec.value);
      return bar;
    }
    case ControlKind::TabPanel: {
      // Tab captions come from the text split at carriage returns, so "One\rTwo" gives two tabs.
      auto* panel = new TabPanel(text.split(QLatin1Char('\r')), parent);
      panel->SetValue(spec.value);
      return panel;
    }
    // CreateControl handles timers before reaching here, so this case gives null.
    case ControlKind::Timer:
      break;
  }
  return nullptr;
}

QTimer* CreateTimer(const ControlSpec& spec, QObject* parent) {
  auto* timer = new QTimer(parent);
  timer->setInterval(spec.maximum);
  // Mode 1 fires once, mode 2 repeatedly, and mode 0 leaves the timer stopped; the period comes
  // from the maximum field.
  timer->setSingleShot(spec.value == 1);
  if (spec.value != 0) timer->start();
  return timer;
}

}  // namespace

QObject* CreateControl(const ControlSpec& spec, QWidget* parent) {
  if (spec.kind == ControlKind::Timer) {
    QTimer* timer = CreateTimer(spec, parent);
    // A timer takes no font, enabled or visible state.
    timer->setObjectName(QString::fromUtf8(spec.name));
    return timer;
  }
  QWidget* widget = CreateWidget(spec, parent);
  widget->setObjectName(QString::fromUtf8(spec.name));
  // The font is copied and changed only when the row asks; otherwise the widget keeps its
  // inherited font. For example, 12 stored pixels become 9 points.
  if (spec.fontSize > 0 || spec.bold) {
    QFont font = widget->font();
    if (spec.fontSize > 0) font.setPointSize(PointsForStoredTextSize(spec.fontSize));
    font.setBold(spec.bold);
    widget->setFont(font);
  }
  widget->setEnabled(spec.enabled);
  // On a child whose parent is not yet shown, this only marks it to appear with the parent.
  widget->setVisible(spec.visible);
  return widget;
}

}  // namespace orvessa::framework
