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
    // Fixed colours of the bar and the track instead of the theme's primary
    // and highest surface container; invalid restores the theme's.
    void setColors(const QColor& bar, const QColor& track);

    QSize sizeHint() const override { return {120, 4}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::optional<qreal> _value;
    QColor _bar;
    QColor _track;
    qreal _phase = 0;
    QTimer* _timer;
};

}  // namespace torvan::kit
