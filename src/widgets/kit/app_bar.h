#pragma once
// The top app bar: an optional leading action, the title at the start, trailing
// actions. Flat until content scrolls under it, then elevation 1 (a shadow line).

#include <QWidget>

class QAbstractScrollArea;
class QHBoxLayout;
class QLabel;

namespace torvan::kit {

class IconButton;

class AppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 64;

    explicit AppBar(const QString& title = {}, QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString title() const;
    QLabel* titleLabel() const { return _title; }

    // A leading icon action (back, menu); replaces the previous one. Returns the button.
    IconButton* setLeadingAction(const QString& iconName, const QString& toolTip, const QString& objectName);
    IconButton* leadingAction() const { return _leading; }
    // Trailing actions, in order from the title to the end.
    IconButton* addAction(const QString& iconName, const QString& toolTip, const QString& objectName);
    void addTrailingWidget(QWidget* widget);

    // Raised look while content is scrolled under the bar.
    void setScrolledUnder(bool scrolled);
    bool isScrolledUnder() const { return _scrolledUnder; }
    // Follows the vertical position of `area`: raised whenever it is not at the top.
    void watchScrollArea(QAbstractScrollArea* area);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyColors();

    QLabel* _title;
    IconButton* _leading = nullptr;
    QHBoxLayout* _layout;
    QHBoxLayout* _trailing;
    QList<IconButton*> _actions;
    bool _scrolledUnder = false;
};

}  // namespace torvan::kit
