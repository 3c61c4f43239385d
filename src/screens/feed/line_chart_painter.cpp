/*
 * Maps a series of numbers onto a canvas and strokes it as one open polyline. paint() takes its
 * coordinates from points(), which scales the values to the given size at every call, so a resize
 * needs no extra step here. shouldRepaint() compares the inputs alone and leaves the canvas size
 * to the caller.
 */
#include "screens/feed/line_chart_painter.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace torvan::feed {

namespace {
constexpr double kInset = 2;
constexpr double kStroke = 2;
}  // namespace

LineChartPainter::LineChartPainter(QList<double> values, QColor color)
    : _values(std::move(values)), _color(color) {}

QList<QPointF> LineChartPainter::points(const QList<double>& values, const QSizeF& size) {
    const qsizetype n = values.size();
    if (n < 2) return {};
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    const double min = *low;
    // A flat series would divide by zero; with a range of 1 its values map to 0 and the line runs
    // along the bottom inset.
    const double range = *high == min ? 1.0 : *high - min;
    const double w = size.width();
    const double h = size.height();
    QList<QPointF> result;
    result.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        const double x = double(i) / double(n - 1) * w;
        // y grows downwards, hence the subtraction: on a height of 42 the values 10, 15 and 20
        // land at 40, 21 and 2.
        const double y = h - ((values[i] - min) / range) * (h - 2 * kInset) - kInset;
        result.append(QPointF(x, y));
    }
    return result;
}

void LineChartPainter::paint(QPainter& painter, const QSizeF& size) const {
    const QList<QPointF> at = points(_values, size);
    if (at.isEmpty()) return;
    QPainterPath path(at.first());
    for (qsizetype i = 1; i < at.size(); ++i) path.lineTo(at[i]);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(_color, kStroke);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

bool LineChartPainter::shouldRepaint(const LineChartPainter& previous) const {
    return _values != previous._values || _color != previous._color;
}

}  // namespace torvan::feed
