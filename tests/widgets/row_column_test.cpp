#include "widgets/kit/row_column.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using torvan::kit::RowColumn;

namespace {

// A row whose height is `area / width` (at least 20), counting how often it is measured.
class CountingRow : public QWidget {
public:
    CountingRow(int area, QWidget* parent) : QWidget(parent), _area(area) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        ++measured;
        return std::max(20, _area / std::max(1, width));
    }
    QSize sizeHint() const override { return {100, heightForWidth(100)}; }
    void setArea(int area) {
        _area = area;
        updateGeometry();
    }
    mutable int measured = 0;

private:
    int _area;
};

// A row 20 px high with a layout of its own, as the cards are made.
CountingRow* cardRow(QWidget* parent) {
    auto* row = new CountingRow(0, parent);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* content = new QWidget(row);
    content->setFixedHeight(20);
    layout->addWidget(content);
    return row;
}

// A row with a layout holding a word-wrapping label, as the cards are made.
QWidget* labelRow(const QString& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(text, row);
    label->setWordWrap(true);
    layout->addWidget(label);
    return row;
}

// A row of a given least and wished height; a negative least height makes a
// row of height for width, which a box layout never shrinks by itself.
class SizedRow : public QWidget {
public:
    SizedRow(int minimum, int hint, QWidget* parent) : QWidget(parent), _minimum(minimum), _hint(hint) {}
    QSize sizeHint() const override { return {100, _hint}; }
    QSize minimumSizeHint() const override { return {0, std::max(0, _minimum)}; }
    bool hasHeightForWidth() const override { return _minimum < 0; }
    int heightForWidth(int) const override { return _minimum < 0 ? _hint : -1; }

private:
    int _minimum;
    int _hint;
};

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

}  // namespace

class RowColumnTest : public QObject {
    Q_OBJECT
private slots:
    void placesShownRowsInOrder() {
        RowColumn column;
        column.setContentsMargins(10, 5, 10, 7);
        column.setSpacing(4);
        auto* a = new CountingRow(0, &column);
        auto* b = new CountingRow(0, &column);
        auto* c = new CountingRow(0, &column);
        b->setFixedHeight(30);
        column.setRows({a, b, c});
        column.resize(200, 300);
        column.show();
        settle();
        QCOMPARE(a->geometry(), QRect(10, 5, 180, 20));
        QCOMPARE(b->geometry(), QRect(10, 29, 180, 30));
        QCOMPARE(c->geometry(), QRect(10, 63, 180, 20));
        QCOMPARE(column.heightForWidth(200), 5 + 20 + 4 + 30 + 4 + 20 + 7);

        // A hidden row takes no place; a new order moves the rows.
        b->hide();
        column.setRows({c, b, a});
        settle();
        QCOMPARE(c->geometry().top(), 5);
        QCOMPARE(a->geometry().top(), 29);
        QCOMPARE(column.heightForWidth(200), 5 + 20 + 4 + 20 + 7);

        // A deleted row leaves the column.
        delete c;
        settle();
        QCOMPARE(column.rows(), (QList<QWidget*>{b, a}));
        QCOMPARE(a->geometry().top(), 5);
    }

    void followsRowsThatChangeHeight() {
        RowColumn column;
        column.setSpacing(10);
        QWidget* first = labelRow(QStringLiteral("Короткий текст"), &column);
        QWidget* second = labelRow(QStringLiteral("Второй"), &column);
        column.setRows({first, second});
        column.resize(160, 400);
        column.show();
        settle();
        const int before = first->height();
        QCOMPARE(second->y(), before + 10);

        // More text wraps into more lines: the row grows and the next one moves down.
        first->findChild<QLabel*>()->setText(QStringLiteral("Длинный текст, который не помещается в одну строку и переносится"));
        settle();
        QVERIFY(first->height() > before);
        QCOMPARE(second->y(), first->height() + 10);

        // A row without a layout of its own reports through its geometry.
        auto* counted = new CountingRow(4000, &column);
        column.setRows({first, second, counted});
        settle();
        const int small = counted->height();
        counted->setArea(16000);
        settle();
        QCOMPARE(counted->height(), small * 4);
    }

    void addingRowsMeasuresOnlyTheNewOnes() {
        QScrollArea area;
        area.setWidgetResizable(true);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto* column = new RowColumn;
        column->setSpacing(8);
        area.setWidget(column);
        QList<QWidget*> rows;
        QList<CountingRow*> counted;
        for (int i = 0; i < 200; ++i) {
            counted.append(cardRow(column));
            rows.append(counted.last());
        }
        column->setRows(rows);
        area.resize(300, 400);
        area.show();
        settle();
        QVERIFY(area.verticalScrollBar()->maximum() > 0);
        const int expected = 200 * 20 + 199 * 8;
        QCOMPARE(column->height(), expected);

        for (CountingRow* row : counted) row->measured = 0;
        for (int i = 0; i < 20; ++i) rows.append(cardRow(column));
        column->setRows(rows);
        settle();
        QCOMPARE(column->height(), expected + 20 * 28);
        for (CountingRow* row : counted) QCOMPARE(row->measured, 0);
        QCOMPARE(rows.last()->geometry().bottom(), column->height() - 1);
    }

    void squeezesRowsAsABoxLayout_data() {
        QTest::addColumn<QList<int>>("minimums");
        QTest::addColumn<QList<int>>("hints");
        QTest::addColumn<int>("height");
        QTest::newRow("height for width, short") << QList<int>{-1, -1} << QList<int>{185, 185} << 352;
        QTest::newRow("height for width, fits") << QList<int>{-1, -1} << QList<int>{185, 185} << 380;
        QTest::newRow("between least and wished") << QList<int>{20, 40, 10} << QList<int>{60, 50, 100} << 150;
        QTest::newRow("one row at its least") << QList<int>{55, 40, 10} << QList<int>{60, 50, 100} << 130;
        QTest::newRow("below the least") << QList<int>{20, 40, 10} << QList<int>{60, 50, 100} << 50;
        QTest::newRow("mixed, short") << QList<int>{-1, 30, 10} << QList<int>{70, 50, 100} << 97;
    }

    // A list moved from a box layout keeps its rows where they were when the
    // column gets less height than its rows ask.
    void squeezesRowsAsABoxLayout() {
        QFETCH(QList<int>, minimums);
        QFETCH(QList<int>, hints);
        QFETCH(int, height);
        QWidget box;
        auto* layout = new QVBoxLayout(&box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(10);
        layout->setSizeConstraint(QLayout::SetNoConstraint);
        RowColumn column;
        column.setSpacing(10);
        column.setSqueezes(true);
        QList<QWidget*> boxRows;
        QList<QWidget*> columnRows;
        for (qsizetype i = 0; i < hints.size(); ++i) {
            boxRows.append(new SizedRow(minimums[i], hints[i], &box));
            layout->addWidget(boxRows.last());
            columnRows.append(new SizedRow(minimums[i], hints[i], &column));
        }
        column.setRows(columnRows);
        box.show();
        column.show();
        settle();
        box.resize(300, height);
        column.resize(300, height);
        settle();
        for (qsizetype i = 0; i < hints.size(); ++i) {
            QCOMPARE(columnRows[i]->geometry(), boxRows[i]->geometry());
        }
        // With room again every row takes its wished height.
        column.resize(300, column.heightForWidth(300));
        settle();
        for (qsizetype i = 0; i < hints.size(); ++i) QCOMPARE(columnRows[i]->height(), hints[i]);
    }

    // A scroll area's content is grown by its parent: given less height for a
    // moment, its rows keep their heights rather than shrink and grow back.
    void runsPastItsBottomUnlessItSqueezes() {
        RowColumn column;
        column.setSpacing(10);
        auto* first = new SizedRow(20, 60, &column);
        auto* second = new SizedRow(20, 60, &column);
        column.setRows({first, second});
        column.resize(300, 130);
        column.show();
        settle();
        column.resize(300, 50);
        settle();
        QCOMPARE(first->geometry(), QRect(0, 0, 300, 60));
        QCOMPARE(second->geometry(), QRect(0, 70, 300, 60));
    }
};

QTEST_MAIN(RowColumnTest)
#include "row_column_test.moc"
