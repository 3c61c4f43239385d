#pragma once
// A Material linear progress indicator, 4 px high: a value from 0 to 1, or an
// indeterminate sweep while no value is set.

#include <QWidget>

#include <optional>

class QTimer;

namespace torvan::kit {

class LinearProgress : public QWidget {
    Q_OBJECT
public:
    explicit LinearProgress(QWidget* parent = nullptr);

    // A value in 0..1 (held within); nullopt makes it indeterminate.
    void setValue(std::optional<qreal> value);
    std::optional<qreal> value() const { return _value; }
    bool isIndeterminate() const { return !_value.has_value(); }
    // The bar in this colour instead of the theme's primary; invalid restores it.
    void setBarColor(const QColor& color);
    QColor barColor() const { return _barColor; }
    // The track under the bar instead of the theme's (a bar on a tinted box).
    void setTrackColor(const QColor& color);
    void setColors(const QColor& bar, const QColor& track) {
        setBarColor(bar);
        setTrackColor(track);
    }

    QSize sizeHint() const override { return {120, 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<qreal> _value;
    qreal _phase = 0;
    QColor _barColor;
    QColor _trackColor;
    QTimer* _timer;
};

}  // namespace torvan::kit
