#include "widgets/kit/keyed_list.h"

#include "widgets/kit/row_column.h"

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <map>
#include <memory>

using torvan::Json;
using torvan::JsonList;
using torvan::kit::KeyedList;
using torvan::kit::KeyedRows;
using torvan::kit::RowColumn;

namespace {

constexpr int kRowHeight = 40;

// A row that shows its record's title.
class Row : public QLabel {
public:
    using QLabel::QLabel;
    Json item;
};

Json record(int id, const std::string& title = {}) {
    return Json{{"id", id}, {"title", title.empty() ? "№" + std::to_string(id) : title}};
}

JsonList records(const QList<int>& ids) {
    JsonList list;
    for (int id : ids) list.push_back(record(id));
    return list;
}

void settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
    }
}

// A keyed list in a scrolling column, with the rows it made and the updates it asked for counted.
struct ListRig {
    explicit ListRig(int budget = 0, int batch = 0) {
        column = new RowColumn;
        column->setSpacing(4);
        area.setWidget(column);
        area.setWidgetResizable(true);
        list = new KeyedList<Row>(
            column, [this]() -> const JsonList& { return items; }, torvan::kit::recordId,
            [this](const Json& item) {
                ++made;
                auto* row = new Row(QString::fromStdString(item["title"].get<std::string>()), column);
                row->item = item;
                row->setFixedHeight(kRowHeight);
                return row;
            },
            [this](Row* row, const Json& item) {
                ++updates;
                if (replaceOnUpdate) return false;
                row->item = item;
                row->setText(QString::fromStdString(item["title"].get<std::string>()));
                return true;
            });
        list->setBuildBudget(budget);
        list->setBatch(batch);
        area.resize(300, 400);
        area.show();
    }

    void set(JsonList next) {
        items = std::move(next);
        list->sync();
    }

    // Ids of the rows in order, as the column places them top to bottom.
    QList<int> shownIds() {
        settle();
        QList<int> ids;
        int lastY = -1;
        for (QWidget* widget : column->rows()) {
            auto* row = static_cast<Row*>(widget);
            if (row->isHidden()) continue;
            if (row->y() <= lastY) return {-1};  // not placed in order
            lastY = row->y();
            ids << int(row->item.at("id").get<qint64>());
        }
        return ids;
    }

    // Rows by id and occurrence of that id.
    std::map<std::pair<int, int>, QPointer<Row>> byKey() const {
        std::map<std::pair<int, int>, QPointer<Row>> keys;
        std::map<int, int> seen;
        for (Row* row : list->rows()) {
            const int id = int(row->item.at("id").get<qint64>());
            keys[{id, seen[id]++}] = row;
        }
        return keys;
    }

    // Rows are the column's only labels here.
    int rowChildren() const { return int(column->findChildren<QLabel*>(Qt::FindDirectChildrenOnly).size()); }

    QScrollArea area;
    RowColumn* column;
    KeyedList<Row>* list;
    JsonList items;
    int made = 0;
    int updates = 0;
    bool replaceOnUpdate = false;
};

}  // namespace

class KeyedListTest : public QObject {
    Q_OBJECT
private slots:
    void keepsRowsByIdAndOccurrence_data();
    void keepsRowsByIdAndOccurrence();
    void changedItemIsUpdatedInPlace();
    void updateCanAskForANewRow();
    void leadingTrailingAndInterleavedRows();
    void budgetBuildsOverSeveralTurns();
    void itemsChangingMidBuildEndInStep_data();
    void itemsChangingMidBuildEndInStep();
    void batchesFollowTheScrollArea();
    void fromEndBuildsTheLastItemsFirst();
};

void KeyedListTest::keepsRowsByIdAndOccurrence_data() {
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    QTest::newRow("insert") << QList<int>{1, 2, 3} << QList<int>{4, 1, 5, 2, 3, 6};
    QTest::newRow("remove") << QList<int>{1, 2, 3, 4} << QList<int>{2, 4};
    QTest::newRow("reorder") << QList<int>{1, 2, 3, 4} << QList<int>{4, 2, 3, 1};
    QTest::newRow("duplicates") << QList<int>{1, 2, 1} << QList<int>{1, 2, 1, 1};
    QTest::newRow("duplicate dropped") << QList<int>{1, 2, 1, 3} << QList<int>{3, 1, 2};
    QTest::newRow("mixed") << QList<int>{1, 2, 3, 4, 5} << QList<int>{5, 7, 3, 1, 7};
    QTest::newRow("to empty") << QList<int>{1, 2} << QList<int>{};
    QTest::newRow("from empty") << QList<int>{} << QList<int>{2, 2};
}

void KeyedListTest::keepsRowsByIdAndOccurrence() {
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    ListRig rig;
    rig.set(records(before));
    QCOMPARE(rig.shownIds(), before);
    const auto old = rig.byKey();
    const int madeBefore = rig.made;

    rig.set(records(after));
    QCOMPARE(rig.shownIds(), after);
    const auto now = rig.byKey();
    int kept = 0;
    for (const auto& [key, row] : now) {
        const auto it = old.find(key);
        if (it == old.end()) continue;
        QCOMPARE(row.data(), it->second.data());  // the same widget, moved
        ++kept;
    }
    // Only new keys got rows; rows of keys that left are deleted, none left behind.
    QCOMPARE(rig.made - madeBefore, int(now.size()) - kept);
    for (const auto& [key, row] : old) QCOMPARE(now.count(key) == 1, !row.isNull());
    QCOMPARE(rig.rowChildren(), int(after.size()));
    QCOMPARE(rig.updates, 0);  // nothing changed in the kept items
}

void KeyedListTest::changedItemIsUpdatedInPlace() {
    ListRig rig;
    rig.set(records({1, 2, 3}));
    const QList<Row*> rows = rig.list->rows();

    JsonList next = records({1, 2, 3});
    next[1]["title"] = "Изменено";
    rig.set(next);
    QCOMPARE(rig.list->rows(), rows);
    QCOMPARE(rig.updates, 1);
    QCOMPARE(rows[1]->text(), QStringLiteral("Изменено"));

    // The same items again, and a reorder: comparisons only.
    rig.set(next);
    std::swap(next[0], next[2]);
    rig.set(next);
    QCOMPARE(rig.updates, 1);
    QCOMPARE(rig.list->rows(), (QList<Row*>{rows[2], rows[1], rows[0]}));
    QCOMPARE(rig.made, 3);
}

void KeyedListTest::updateCanAskForANewRow() {
    ListRig rig;
    rig.replaceOnUpdate = true;
    rig.set(records({1, 2}));
    const QList<Row*> rows = rig.list->rows();
    QPointer<Row> changed = rows[0];

    JsonList next = records({1, 2});
    next[0]["title"] = "Новый";
    rig.set(next);
    QVERIFY(changed.isNull());
    QCOMPARE(rig.list->rows()[0]->text(), QStringLiteral("Новый"));
    QCOMPARE(rig.list->rows()[1], rows[1]);
    QCOMPARE(rig.shownIds(), (QList<int>{1, 2}));
    // The new row took the key over: the next unchanged sync keeps it.
    Row* replacement = rig.list->rows()[0];
    rig.set(next);
    QCOMPARE(rig.list->rows()[0], replacement);
    QCOMPARE(rig.updates, 1);
}

void KeyedListTest::leadingTrailingAndInterleavedRows() {
    ListRig rig;
    auto* head = new QLabel(QStringLiteral("head"), rig.column);
    auto* tail = new QLabel(QStringLiteral("tail"), rig.column);
    auto* ad = new QLabel(QStringLiteral("ad"), rig.column);
    rig.list->setLeading({head});
    rig.list->setTrailing({tail});
    rig.list->setInterleaved(ad, 1);  // after the second shown item
    bool evenOnly = false;
    rig.list->setShownWhen([&evenOnly](const Json& item) { return !evenOnly || item["id"].get<int>() % 2 == 0; });

    const auto names = [&rig] {
        settle();
        QStringList result;
        for (QWidget* row : rig.column->rows()) {
            if (row->isHidden()) continue;
            result << static_cast<QLabel*>(row)->text();
        }
        return result;
    };
    rig.set(records({1, 2, 3, 4}));
    QCOMPARE(names(), (QStringList{"head", "№1", "№2", "ad", "№3", "№4", "tail"}));

    // Hidden items keep their rows; the interleaved row counts shown items only.
    const QList<Row*> rows = rig.list->rows();
    evenOnly = true;
    rig.list->sync();
    QCOMPARE(names(), (QStringList{"head", "№2", "№4", "ad", "tail"}));
    QCOMPARE(rig.list->rows(), rows);
    QVERIFY(rows[0]->isHidden());

    // Fewer shown than asked: after the last one; none shown: hidden.
    rig.set(records({1, 2, 3}));
    QCOMPARE(names(), (QStringList{"head", "№2", "ad", "tail"}));
    rig.set(records({1, 3}));
    QCOMPARE(names(), (QStringList{"head", "tail"}));
    QVERIFY(ad->isHidden());
}

void KeyedListTest::budgetBuildsOverSeveralTurns() {
    ListRig rig(5);
    QList<int> ids;
    for (int id = 1; id <= 23; ++id) ids << id;
    rig.set(records(ids));
    QCOMPARE(rig.made, 5);
    QVERIFY(rig.list->isBuilding());
    QCOMPARE(rig.column->rows().size(), 5);

    // A sync while the next pass waits makes no row of its own.
    rig.list->sync();
    QCOMPARE(rig.made, 5);

    int turns = 0;
    while (rig.list->isBuilding() && turns < 50) {
        const int madeBefore = rig.made;
        QCoreApplication::processEvents();
        QVERIFY(rig.made - madeBefore <= 5);
        ++turns;
    }
    QCOMPARE(turns, 4);
    QCOMPARE(rig.made, 23);
    QCOMPARE(rig.shownIds(), ids);
}

void KeyedListTest::itemsChangingMidBuildEndInStep_data() {
    QTest::addColumn<QList<int>>("next");
    // The first 5 of 1..20 have rows when the items change.
    QTest::newRow("built ones removed") << QList<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    QTest::newRow("reversed") << QList<int>{20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    QTest::newRow("duplicates and new")
        << QList<int>{3, 3, 30, 1, 31, 2, 3, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46};
    QTest::newRow("shorter than built") << QList<int>{2, 9};
}

void KeyedListTest::itemsChangingMidBuildEndInStep() {
    QFETCH(QList<int>, next);
    ListRig rig(5);
    QList<int> first;
    for (int id = 1; id <= 20; ++id) first << id;
    rig.set(records(first));
    QVERIFY(rig.list->isBuilding());
    QCoreApplication::processEvents();  // one more pass: 10 built
    QVERIFY(rig.list->isBuilding());
    const auto built = rig.byKey();

    rig.set(records(next));
    for (int turn = 0; turn < 50 && rig.list->isBuilding(); ++turn) QCoreApplication::processEvents();
    QVERIFY(!rig.list->isBuilding());
    QCOMPARE(rig.shownIds(), next);
    QCOMPARE(rig.rowChildren(), int(next.size()));
    for (const auto& [key, row] : rig.byKey()) {
        const auto it = built.find(key);
        if (it != built.end()) QCOMPARE(row.data(), it->second.data());
    }
}

void KeyedListTest::batchesFollowTheScrollArea() {
    ListRig rig(0, 10);
    QList<int> ids;
    for (int id = 1; id <= 40; ++id) ids << id;
    QSignalSpy nearEnd(rig.list, &KeyedRows::nearEnd);
    rig.list->followScrollArea(&rig.area, 100);
    rig.set(records(ids));
    settle();
    // Rows of 44 px: the first batch of 10 leaves about 40 px below the 400 px
    // view, less than 100, so a second batch follows.
    QCOMPARE(rig.list->shownCount(), 20);
    QCOMPARE(rig.list->rows().size(), 20);

    QScrollBar* bar = rig.area.verticalScrollBar();
    for (int round = 0; round < 10 && rig.list->shownCount() < 40; ++round) {
        bar->setValue(bar->maximum());
        settle();
    }
    QCOMPARE(rig.list->shownCount(), 40);
    QCOMPARE(rig.shownIds(), ids);
    // The batches were the list's to show, not the end of the list.
    QCOMPARE(nearEnd.size(), 0);
    bar->setValue(bar->maximum() - 10);
    settle();
    QCOMPARE(nearEnd.size(), 1);
    bar->setValue(0);
    settle();
    QCOMPARE(nearEnd.size(), 1);
}

// A chat: the last items get their rows first, the column still shows them in
// the items' order, and the next batch comes when the view nears the top.
void KeyedListTest::fromEndBuildsTheLastItemsFirst() {
    ListRig rig(4, 10);
    rig.list->setFromEnd(true);
    QScrollBar* bar = rig.area.verticalScrollBar();
    // The view keeps to the bottom as a chat does (connected first, as there).
    QObject::connect(bar, &QScrollBar::rangeChanged, bar, [bar] { bar->setValue(bar->maximum()); });
    rig.list->followScrollArea(&rig.area, 100);
    QList<int> ids;
    for (int id = 1; id <= 40; ++id) ids << id;
    rig.set(records(ids));
    // The first turn: the newest four, in order.
    QCOMPARE(rig.made, 4);
    QList<int> first;
    for (Row* row : rig.list->rows()) first << int(row->item.at("id").get<qint64>());
    QCOMPARE(first, QList<int>({37, 38, 39, 40}));
    while (rig.list->isBuilding()) settle();
    // More batches follow only until the view stands far enough from the top.
    const int built = rig.list->shownCount();
    QVERIFY2(built >= 20 && built < 40, qPrintable(QString::number(built)));
    QCOMPARE(rig.shownIds(), ids.mid(40 - built));

    // A new item at the end gets its row at the bottom; the oldest built one waits again.
    ids << 41;
    rig.set(records(ids));
    while (rig.list->isBuilding()) settle();
    QCOMPARE(rig.shownIds(), ids.mid(41 - built));

    bar->setValue(bar->maximum());
    settle();
    QCOMPARE(rig.list->shownCount(), built);  // far from the top: nothing more
    for (int round = 0; round < 10 && rig.list->shownCount() < 41; ++round) {
        bar->setValue(0);
        while (rig.list->isBuilding()) settle();
    }
    QCOMPARE(rig.shownIds(), ids);
}

QTEST_MAIN(KeyedListTest)
#include "keyed_list_test.moc"
