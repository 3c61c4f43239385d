// The pieces painted rows draw with: the nine-piece rounded box and the
// stack of wrapped texts.
#include "widgets/common/text_stack.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/style_roles.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTest>

using torvan::common::TextStack;

namespace {

// The image has size times ratio real pixels, while painters on it keep working in logical units:
// 206 by 70 at ratio 2 gives 412 by 140 pixels. The ground is an opaque grey, so both white edges
// and translucent fills show against it.
QImage canvas(QSize size, qreal ratio) {
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(QColor(240, 240, 240));
    return image;
}

// Takes the worst channel of the worst pixel, so one bad seam is not averaged away. The loop runs
// over the size of a, so b must be at least as large.
int largestDifference(const QImage& a, const QImage& b) {
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

}  // namespace

class PaintedTextTest : public QObject {
    Q_OBJECT
private slots:
    void roundedBoxMatchesThePath_data();
    void roundedBoxMatchesThePath();
    void stackWrapsClampsAndSkipsEmptyBlocks();
    void stackKeepsShapesOfRecentWidths();
};

// The rows reach the awkward shapes: at 21 pixels wide two radii of 12 do not fit side by side, a
// translucent fill would darken wherever pieces overlapped, and ratio 2 needs pieces cut in real
// pixels.
void PaintedTextTest::roundedBoxMatchesThePath_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<qreal>("radius");
    QTest::addColumn<bool>("outlined");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QColor>("fill");
    QTest::newRow("row") << QSize(300, 90) << 8.0 << true << 1.0 << QColor(Qt::white);
    QTest::newRow("tall, radius 12") << QSize(21, 300) << 12.0 << true << 1.0 << QColor(Qt::white);
    QTest::newRow("no outline") << QSize(120, 40) << 8.0 << false << 1.0 << QColor(200, 80, 20);
    QTest::newRow("translucent fill") << QSize(120, 40) << 6.0 << true << 1.0 << QColor(22, 139, 136, 30);
    QTest::newRow("twice the pixels") << QSize(200, 60) << 8.0 << true << 2.0 << QColor(Qt::white);
    QTest::newRow("smaller than the tile") << QSize(12, 12) << 8.0 << true << 1.0 << QColor(Qt::white);
}

// The pieces meet exactly: the box looks as the rounded path drawn whole.
void PaintedTextTest::roundedBoxMatchesThePath() {
    QFETCH(QSize, size);
    QFETCH(qreal, radius);
    QFETCH(bool, outlined);
    QFETCH(qreal, ratio);
    QFETCH(QColor, fill);
    const QColor border = outlined ? QColor(120, 120, 130) : QColor();
    // The box sits off the origin with 3 pixels of ground left and right and 5 above and below, so
    // paint that strays outside it also counts as a difference.
    const QRect outer(QPoint(3, 5), size);
    const QSize whole = size + QSize(6, 10);

    QImage fast = canvas(whole, ratio);
    {
        QPainter painter(&fast);
        torvan::kit::paintRoundedBox(painter, outer, radius, fill, border, 1.0);
    }
    QImage direct = canvas(whole, ratio);
    {
        QPainter painter(&direct);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Moved in by half a pixel, a one-pixel pen covers whole pixels: the left edge at 3.5 inks
        // from 3 to 4. The fill uses the same path without an outline too.
        path.addRoundedRect(QRectF(outer).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
        painter.fillPath(path, fill);
        if (outlined) {
            painter.setPen(QPen(border, 1.0));
            painter.drawPath(path);
        }
    }
    // Two steps out of 255 leave room for rounding in the blends; a failure prints the difference
    // found.
    QVERIFY2(largestDifference(fast, direct) <= 2, qPrintable(QString::number(largestDifference(fast, direct))));
}

void PaintedTextTest::stackWrapsClampsAndSkipsEmptyBlocks() {
    const QFont font = torvan::kit::font(torvan::kit::TextRole::BodyMedium);
    const int line = QFontMetrics(font).lineSpacing();
    TextStack stack;
    stack.setSpacing(2);
    // The middle block is empty and the last may take two lines at most.
    stack.setBlocks({
        {QStringLiteral("Сварить стыки"), font},
        {QString(), font},
        {QStringLiteral("корень TIG, заполнение MMA, облицовка MMA, контроль ВИК и УЗК после остывания"), font,
         torvan::kit::ColorRole::OnSurfaceVariant, {}, 2},
    });
    // Two lines and one gap of 2: the empty block adds neither a line nor a second gap.
    QCOMPARE(stack.oneLineHeight(), 2 * line + 2);
    QCOMPARE(stack.heightForWidth(2000), 2 * line + 2);
    QCOMPARE(stack.lines(1, 2000), QStringList());

    const QStringList narrow = stack.lines(2, 160);
    QCOMPARE(narrow.size(), 2);
    QVERIFY(narrow.last().endsWith(QChar(0x2026)));
    // At 160 the first block still fits on one line and the last is cut to two, the second ending
    // in an ellipsis: three lines and one gap.
    QCOMPARE(stack.heightForWidth(160), 3 * line + 2);
    QCOMPARE(stack.lines(0, 160), QStringList{QStringLiteral("Сварить стыки")});
}

// Painting keeps to the lines measured for the width it is given.
void PaintedTextTest::stackKeepsShapesOfRecentWidths() {
    const QFont font = torvan::kit::font(torvan::kit::TextRole::BodyMedium);
    TextStack stack;
    stack.setBlocks({{QStringLiteral("Проверить зазор и притупление кромок перед прихваткой."), font}});
    const int wide = stack.heightForWidth(600);
    const int narrow = stack.heightForWidth(90);
    QVERIFY(narrow > wide);
    // Widths 600 and 90 are already measured, 300 and 200 are new, and 600 returns after them;
    // none of this may change the heights read at the end.
    for (int width : {600, 90, 300, 200, 600}) {
        QImage image(width, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        stack.paint(painter, nullptr, QPoint(0, 0), width);
    }
    QCOMPARE(stack.heightForWidth(600), wide);
    QCOMPARE(stack.heightForWidth(90), narrow);
}

QTEST_MAIN(PaintedTextTest)
#include "painted_text_test.moc"
