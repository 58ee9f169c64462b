#include <QApplication>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  std::fprintf(stderr, "Orvessa: the main window is not built yet.\n");
  return 0;
}
