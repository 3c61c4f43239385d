// The page scaffold: a signed-out view in place of the content, made where it
// stays; the column centred at the content width; the header's action at the
// end of its row however long the subtitle.
#include "widgets/common/page_scaffold.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/pull_to_refresh.h"

#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

using namespace torvan;

namespace {

// A tall signed-out view that notes the parent it was made with.
class ProbeView : public QWidget {
public:
    ProbeView(const QString& text, QWidget* parent) : QWidget(parent), madeUnder(parent), text(text) {
        setMinimumHeight(400);
    }
    QWidget* madeUnder;
    QString text;
};

// A window holding one scaffold stack.
struct Page {
    Page() {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        stack = new common::SignedInStack(&window);
        layout->addWidget(stack);
        column = stack->addColumn(QStringLiteral("probe-scroll"));
    }
    void show(int width, int height) {
        window.resize(width, height);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
    QWidget window;
    common::SignedInStack* stack;
    common::PageColumn column;
};

}  // namespace

class PageScaffoldTest : public QObject {
    Q_OBJECT
private slots:
    void signedOutViewTakesThePlaceOfTheContent();
    void columnIsCentredAtTheContentWidth_data();
    void columnIsCentredAtTheContentWidth();
    void headerKeepsItsActionAtTheEnd();
};

void PageScaffoldTest::signedOutViewTakesThePlaceOfTheContent() {
    Page page;
    auto* view = page.stack->makeSignedOutView<ProbeView>(QStringLiteral("probe-signed-out-scroll"),
                                                          QStringLiteral("Войдите"));
    QCOMPARE(view->text, QStringLiteral("Войдите"));
    // Made under the parent it keeps, inside the stack: never moved, so styled once.
    QVERIFY(view->madeUnder);
    QCOMPARE(view->parentWidget(), view->madeUnder);
    QVERIFY(page.stack->isAncestorOf(view));
    QCOMPARE(page.stack->signedOutView(), view);

    page.show(400, 200);
    page.stack->showSignedOut();
    QVERIFY(page.stack->showsSignedOut());
    QVERIFY(view->isVisible());
    QVERIFY(!page.column.refresh->isVisible());
    // A window shorter than the view scrolls to the rest of it.
    auto* area = page.stack->findChild<QScrollArea*>(QStringLiteral("probe-signed-out-scroll"));
    QVERIFY(area);
    QVERIFY(area->verticalScrollBar()->maximum() > 0);

    page.stack->setCurrentWidget(page.column.refresh);
    QVERIFY(!page.stack->showsSignedOut());
    QVERIFY(!view->isVisible());
    QVERIFY(page.column.refresh->isVisible());
}

void PageScaffoldTest::columnIsCentredAtTheContentWidth_data() {
    QTest::addColumn<int>("windowWidth");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::newRow("narrow window: the whole width") << 400 << 0 << 400;
    QTest::newRow("exactly the content width") << kit::kContentWidth << 0 << kit::kContentWidth;
    QTest::newRow("wide window: centred") << 1200 << (1200 - kit::kContentWidth) / 2 << kit::kContentWidth;
}

void PageScaffoldTest::columnIsCentredAtTheContentWidth() {
    QFETCH(int, windowWidth);
    QFETCH(int, left);
    QFETCH(int, width);
    Page page;
    page.column.layout->addWidget(new kit::Label(QStringLiteral("Строка"), page.column.content));
    page.show(windowWidth, 500);
    QCOMPARE(page.column.scroll->viewport()->width(), windowWidth);
    const QRect shown(page.column.content->mapTo(page.column.scroll->viewport(), QPoint(0, 0)),
                      page.column.content->size());
    QCOMPARE(shown.left(), left);
    QCOMPARE(shown.width(), width);
}

void PageScaffoldTest::headerKeepsItsActionAtTheEnd() {
    Page page;
    const common::PageHeader header = common::addPageHeader(
        page.column, QStringLiteral("Команда и участок"),
        QStringLiteral("Роли, доступ и производственные задания участка, бригады и смены, с историей изменений "
                       "и приглашениями, которые ждут ответа."));
    auto* action = new kit::IconButton(QStringLiteral("refresh"), QStringLiteral("Обновить"),
                                       kit::IconButton::Variant::Standard, page.column.content);
    header.addAction(action);
    page.column.layout->addStretch(1);
    page.show(360, 600);

    QCOMPARE(header.title->text(), QStringLiteral("Команда и участок"));
    QCOMPARE(page.column.scroll->horizontalScrollBar()->maximum(), 0);
    const QWidget* content = page.column.content;
    QCOMPARE(action->geometry().right(), content->width() - 16 - 1);
    QCOMPARE(header.title->geometry().left(), 16);
    // The subtitle wraps beside the action instead of pushing it out.
    QVERIFY(header.subtitle->geometry().right() < action->geometry().left());
    QVERIFY(header.subtitle->height() > 2 * header.subtitle->fontMetrics().height());
}

QTEST_MAIN(PageScaffoldTest)
#include "page_scaffold_test.moc"
