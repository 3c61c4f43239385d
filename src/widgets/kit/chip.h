#pragma once
// Material chips, 32 px high with the theme's corner radius:
// - Filter: checkable; a check mark leads the label while selected;
// - Assist: an optional leading icon, a click starts an action;
// - Input: a value with a trailing remove mark (removeRequested()).

#include <QAbstractButton>

namespace torvan::kit {

class Chip : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { Filter, Assist, Input };

    explicit Chip(const QString& text, Kind kind = Kind::Filter, QWidget* parent = nullptr);

    Kind kind() const { return _kind; }
    void setIconName(const QString& name);
    QString iconName() const { return _iconName; }
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected) { setChecked(selected); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void removeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    bool showsLeading() const;
    QRect removeArea() const;
    // The label's width, measured again only when the label changed.
    int labelWidth() const;

    Kind _kind;
    QString _iconName;
    mutable QString _measured;
    mutable int _measuredWidth = -1;
};

}  // namespace torvan::kit
