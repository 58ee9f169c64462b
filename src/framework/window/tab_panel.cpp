/*
 * Keeps a tab bar across the top and one page widget per caption beneath it, with both sized by
 * hand in LayOutPages. Only the page at the tab bar's current index is visible, and switching tabs
 * shows the new page before Changed is emitted.
 */
#include "framework/window/tab_panel.h"

#include <QTabBar>

namespace orvessa::framework {

TabPanel::TabPanel(const QStringList& captions, QWidget* parent)
    : QFrame(parent), tabBar_(new QTabBar(this)) {
  setFrameShape(QFrame::StyledPanel);
  setFocusProxy(tabBar_);
  for (const QString& caption : captions) {
    tabBar_->addTab(caption);
    pages_.push_back(new QWidget(this));
  }
  // This is connected only after the tabs exist, so building the panel raises no Changed.
  connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
    ShowSelectedPage();
    emit Changed(index);
  });
  LayOutPages();
  ShowSelectedPage();
}

int TabPanel::Value() const {
  return tabBar_->currentIndex();
}

void TabPanel::SetValue(int index) {
  tabBar_->setCurrentIndex(index);
}

void TabPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  LayOutPages();
}

void TabPanel::ShowSelectedPage() {
  for (std::size_t i = 0; i < pages_.size(); ++i) {
    pages_[i]->setVisible(static_cast<int>(i) == tabBar_->currentIndex());
  }
}

void TabPanel::LayOutPages() {
  const int barHeight = tabBar_->sizeHint().height();
  tabBar_->setGeometry(0, 0, width(), barHeight);
  for (QWidget* page : pages_) page->setGeometry(0, barHeight, width(), height() - barHeight);
}

}  // namespace orvessa::framework
