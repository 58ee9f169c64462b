// The main of every test program: a QApplication on the offscreen platform, so that widget
// tests run on real widgets without a display.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

void DropPlatformNoise(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (message.contains("This plugin does not support")) return;
  if (type == QtDebugMsg || type == QtInfoMsg) return;
  std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QTemporaryDir runtimeDir;
  if (std::getenv("XDG_RUNTIME_DIR") == nullptr && runtimeDir.isValid()) {
    QFile::setPermissions(runtimeDir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    setenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit().constData(), 1);
  }
  qInstallMessageHandler(DropPlatformNoise);
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();
  // Windows that a test left open go before the application does.
  for (;;) {
    const QWidgetList windows = QApplication::topLevelWidgets();
    const auto parentless = std::find_if(windows.begin(), windows.end(),
                                         [](QWidget* w) { return w->parentWidget() == nullptr; });
    if (parentless == windows.end()) break;
    delete *parentless;
  }
  return result;
}
