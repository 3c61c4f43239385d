#pragma once
// A Material primary tab strip: text tabs sharing the width, the selected one
// in the primary colour over a 3-px indicator, a divider along the bottom.
// Exactly one tab is selected once there is one. A tab is selected however it
// gets checked (a click, an assistive tool's toggle); on the focused bar the
// arrow keys, Home and End move the selection, and Ctrl+Tab / Ctrl+Shift+Tab
// do it from anywhere in the page given to setKeyboardScope().

#include <QAbstractButton>
#include <QList>
#include <QWidget>

class QHBoxLayout;

namespace torvan::kit {

class TabBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 48;
    static constexpr int kIconHeight = 72;  // a tab with an icon above its label

    explicit TabBar(const QStringList& labels = {}, QWidget* parent = nullptr);

    // Adds a tab, with a Material icon above its label when `iconName` is
    // given; its object name is the bar's own followed by "-" and the index.
    int addTab(const QString& label, const QString& iconName = {});
    int count() const { return int(_tabs.size()); }
    QAbstractButton* tab(int index) const;

    int currentIndex() const { return _current; }
    // Selects `index` (clamped into the tabs); currentChanged() when it moved.
    void setCurrentIndex(int index);

    // Ctrl+Tab selects the next tab and Ctrl+Shift+Tab the previous one (both
    // wrap around) while the focus is inside `page`.
    void setKeyboardScope(QWidget* page);

    // Moves the selection by `step` tabs (clamped) and gives that tab the focus.
    void step(int step);

    QSize sizeHint() const override;

signals:
    void currentChanged(int index);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void _nameTabs();

    QHBoxLayout* _layout;
    QList<QAbstractButton*> _tabs;
    int _current = -1;
};

}  // namespace torvan::kit
