#pragma once
// A small count badge: the number, "99+" above 99, hidden at zero; or a plain dot.
// Counters use the brand orange unless told otherwise. attachTo() keeps it on the
// top-right corner of another widget.

#include <QWidget>

namespace torvan::kit {

class Badge : public QWidget {
    Q_OBJECT
public:
    explicit Badge(QWidget* parent = nullptr);

    // The text shown for a count: "" for zero or less, "99+" above 99.
    static QString textFor(int count);

    void setCount(int count);
    int count() const { return _count; }
    QString text() const { return _dot ? QString() : textFor(_count); }
    // A 6-px dot without a number, shown while `dot` is true.
    void setDot(bool dot);
    void setColor(const QColor& background, const QColor& foreground = Qt::white);

    // Places the badge over the top-right corner of `anchor` and follows it.
    void attachTo(QWidget* anchor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void place();

    int _count = 0;
    bool _dot = false;
    QColor _background;
    QColor _foreground;
    QWidget* _anchor = nullptr;
};

}  // namespace torvan::kit
