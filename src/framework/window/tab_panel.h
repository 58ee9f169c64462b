#pragma once

#include <QFrame>
#include <QStringList>
#include <vector>

class QTabBar;

namespace orvessa::framework {

// Tabs along the top and one page per tab below them; only the selected page shows. The
// pages are laid out by the panel itself, so a control on a page has a known place in the
// window before the window is ever shown.
class TabPanel : public QFrame {
  Q_OBJECT

 public:
  TabPanel(const QStringList& captions, QWidget* parent);

  int PageCount() const { return static_cast<int>(pages_.size()); }
  // Pages are counted from 0.
  QWidget* Page(int index) const { return pages_.at(static_cast<std::size_t>(index)); }
  int Value() const;
  void SetValue(int index);
  QTabBar* TabBar() const { return tabBar_; }
  // Fits the tab bar and the pages to the panel's size, also while it is hidden and no resize
  // event comes.
  void LayOutPages();

 signals:
  void Changed(int index);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowSelectedPage();

  QTabBar* tabBar_;
  std::vector<QWidget*> pages_;
};

}  // namespace orvessa::framework
