#pragma once
// A 42-px high strip that paints a LineChartPainter over its whole width. A new
// painter repaints the strip only when it draws something else.

#include "screens/feed/line_chart_painter.h"

#include <QWidget>

namespace torvan::feed {

class Sparkline : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 42;

    explicit Sparkline(QWidget* parent = nullptr);

    void setPainter(LineChartPainter painter);
    const LineChartPainter& painter() const { return _painter; }
    // How many times a new painter asked for a repaint.
    int repaintRequests() const { return _repaintRequests; }

    QSize sizeHint() const override { return {120, kHeight}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LineChartPainter _painter;
    int _repaintRequests = 0;
};

}  // namespace torvan::feed
