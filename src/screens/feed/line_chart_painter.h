#pragma once
// The sparkline of a commodity: its values joined into one open path, the
// lowest value 2 px above the bottom edge and the highest 2 px below the top,
// stroked 2 px wide with round caps and joins.

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSizeF>

class QPainter;

namespace torvan::feed {

class LineChartPainter {
public:
    LineChartPainter() = default;
    LineChartPainter(QList<double> values, QColor color);

    const QList<double>& values() const { return _values; }
    QColor color() const { return _color; }

    // The points of the path on a canvas of `size`; none for fewer than two values.
    static QList<QPointF> points(const QList<double>& values, const QSizeF& size);

    void paint(QPainter& painter, const QSizeF& size) const;
    // True when this painter draws something else than `previous`.
    bool shouldRepaint(const LineChartPainter& previous) const;

private:
    QList<double> _values;
    QColor _color;
};

}  // namespace torvan::feed
