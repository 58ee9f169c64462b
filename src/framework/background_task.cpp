#include "framework/background_task.h"

#include <QCoreApplication>

namespace orvessa::framework {

void RuntimeBackgroundTask() {
  QCoreApplication::processEvents();
}

}  // namespace orvessa::framework
