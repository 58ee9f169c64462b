/*
 * Holds the dialog owner in a function-local QPointer, which turns null when its widget is
 * destroyed, so DialogOwner never hands out a deleted window.
 */
#include "framework/dialog_owner.h"

#include <QPointer>
#include <QWidget>

namespace orvessa::framework {

namespace {

QPointer<QWidget>& Owner() {
  static QPointer<QWidget> owner;
  return owner;
}

}  // namespace

QWidget* DialogOwner() {
  QWidget* owner = Owner().data();
  return owner != nullptr && owner->isVisible() ? owner : nullptr;
}

void SetDialogOwner(QWidget* window) {
  Owner() = window;
}

}  // namespace orvessa::framework
