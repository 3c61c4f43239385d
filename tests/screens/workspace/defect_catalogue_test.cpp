/*
 * Tests the catalogue of welding defects: opening cards, severity texts, filters sent to the
 * service, and how the cards are matched to a new answer. CatalogueRig does the common start: it
 * scripts the list, loads it through the controller, shows the tab, waits until the cards are
 * built and clears the request record. A test then scripts another answer with answerDefects() and
 * triggers a load, by a refresh or through the controller. Cards are matched by id, so one that is
 * still in the answer stays the same object and keeps its open state.
 */
#include "screens/workspace/defect_card.h"
#include "screens/workspace/defect_catalogue.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/empty_state.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/theme_widgets.h"
#include "workspace_test_support.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QScrollArea>

using namespace torvan;
using namespace torvan::test;
using torvan::workspace::DefectCard;
using torvan::workspace::DefectCatalogue;

namespace {

const QString kDefects = QStringLiteral("/api/welding-reference/defects");

// "checks" is left empty on purpose: the test of the list titles relies on one list without
// entries.
Json defect(qint64 id, const char* name, const char* severity = "high") {
    return Json{{"id", id},
                {"name", name},
                {"severity", severity},
                {"summary", "Несплошность в корне шва из-за недостаточного провара."},
                {"visual_signs", {"Тёмная линия по корню", "Неровный обратный валик"}},
                {"probable_causes", {"Малый зазор", "Низкий ток"}},
                {"checks", Json::array()},
                {"corrective_actions", {"Разделать и переварить участок"}},
                {"prevention", {"Контроль зазора перед сваркой"}}};
}

// Sets what the next load will return and starts no load itself. Calling it again replaces the
// list, which is how the tests imitate a change on the service.
void answerDefects(ControllerRig& rig, const JsonList& items) {
    Json answer = listOf({});
    for (const Json& item : items) answer["items"].push_back(item);
    rig.script.answer("GET", kDefects, jsonAnswer(answer));
}

struct CatalogueRig : WorkspaceRig {
    // The order matters: the answer is scripted before the load, and the cards are built over
    // several turns of the event loop, so the wait must precede any use of cards(). Clearing the
    // requests last lets the tests count from zero.
    explicit CatalogueRig(const JsonList& items) : WorkspaceRig(false) {
        answerDefects(rig, items);
        runTask(rig.controller->loadWeldingDefects());
        screen->showTab(workspace::DefectsTab);
        QTRY_VERIFY(!catalogue()->isBuilding());
        QApplication::processEvents();
        rig.service.clearRequests();
    }
    DefectCatalogue* catalogue() const { return screen->defects(); }
    // QList::value() gives a null pointer for an index out of range instead of asserting.
    DefectCard* card(int index) const { return catalogue()->cards().value(index); }
};

}  // namespace

class DefectCatalogueTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void cardsOpenOnTap();
    void severityAndStopWarning();
    void processAndSearchGoToTheService();
    void openCardsStayOpenAcrossReloads();
    void emptyAnswerAndFailedLoad();
    void hundredsOfCardsBuildInTurns();
    void screenshots_data();
    void screenshots();
};

void DefectCatalogueTest::cardsOpenOnTap() {
    CatalogueRig s(JsonList{defect(1, "Непровар корня"), defect(2, "Поры")});
    DefectCard* card = s.card(0);
    QCOMPARE(card->header()->name(), QStringLiteral("Непровар корня"));
    QVERIFY(!card->isOpen());
    // The details are created on first opening, which keeps a long list cheap. After closing they
    // remain and are merely hidden, as the end of this test shows.
    QVERIFY(card->details() == nullptr);
    QTest::mouseClick(card->header(), Qt::LeftButton);
    QVERIFY(card->isOpen());
    QVERIFY(card->details()->isVisible());
    // An empty list shows no title at all.
    QCOMPARE(card->listTitles(), QStringList({"Видимые признаки", "Вероятные причины", "Действия", "Профилактика"}));
    QTest::mouseClick(card->header(), Qt::LeftButton);
    QVERIFY(!card->details()->isVisible());
}

void DefectCatalogueTest::severityAndStopWarning() {
    Json critical = defect(1, "Трещина", "critical");
    critical["requires_engineer"] = true;
    Json unknown = defect(2, "Брызги", "low");
    // The string "true" instead of the boolean, to show that the type is checked and not just the
    // presence of the key.
    unknown["requires_engineer"] = "true";
    Json none = defect(3, "Подрез");
    none.erase("severity");
    CatalogueRig s(JsonList{critical, unknown, none});
    QCOMPARE(s.card(0)->header()->severityText(), QStringLiteral("Критический дефект"));
    // A severity the card does not know and a missing one give the same cautious text.
    QCOMPARE(s.card(1)->header()->severityText(), QStringLiteral("Требует оценки"));
    QCOMPARE(s.card(2)->header()->severityText(), QStringLiteral("Требует оценки"));
    // Opened first, since a card has no details before that.
    for (int i = 0; i < 3; ++i) s.card(i)->setOpen(true);
    QVERIFY(s.card(0)->showsStopWarning());
    QVERIFY(!s.card(1)->showsStopWarning());  // only the boolean true counts
    QVERIFY(!s.card(2)->showsStopWarning());
}

void DefectCatalogueTest::processAndSearchGoToTheService() {
    CatalogueRig s(JsonList{defect(1, "Поры")});
    DefectCatalogue* catalogue = s.catalogue();
    catalogue->searchField()->editor()->setFocus();
    typeText(catalogue->searchField()->editor(), QStringLiteral(" поры "));
    QTest::keyClick(catalogue->searchField()->editor(), Qt::Key_Return);
    QTRY_COMPARE(s.rig.service.requests().size(), 1);
    // The blanks around the word are cut and its four letters go out as UTF-8, two bytes each.
    QCOMPARE(QString::fromUtf8(s.rig.service.lastRequest().target),
             QStringLiteral("/api/welding-reference/defects?search=%D0%BF%D0%BE%D1%80%D1%8B"));
    QComboBox* box = catalogue->processSelect()->comboBox();
    box->setCurrentIndex(box->findText(QStringLiteral("Газовая")));
    // setCurrentIndex() does not emit activated(), which Qt reserves for a choice by the user, so
    // the test emits it itself.
    emit box->activated(box->currentIndex());
    QTRY_COMPARE(s.rig.service.requests().size(), 2);
    // Choosing a process sends the search text along without another Return. "Все процессы" later
    // leaves the parameter out instead of sending it empty.
    QCOMPARE(QString::fromUtf8(s.rig.service.lastRequest().target),
             QStringLiteral("/api/welding-reference/defects?process=GAS&search=%D0%BF%D0%BE%D1%80%D1%8B"));
    box->setCurrentIndex(box->findText(QStringLiteral("Все процессы")));
    emit box->activated(box->currentIndex());
    QTRY_COMPARE(s.rig.service.requests().size(), 3);
    QCOMPARE(QString::fromUtf8(s.rig.service.lastRequest().target),
             QStringLiteral("/api/welding-reference/defects?search=%D0%BF%D0%BE%D1%80%D1%8B"));
    QCOMPARE(catalogue->searchField()->text(), QStringLiteral(" поры "));
}

void DefectCatalogueTest::openCardsStayOpenAcrossReloads() {
    CatalogueRig s(JsonList{defect(1, "Непровар"), defect(2, "Поры"), defect(3, "Подрез")});
    DefectCard* pores = s.card(1);
    pores->setOpen(true);
    Json changed = defect(2, "Поры");
    changed["summary"] = "Газовые полости в металле шва.";
    // Of ids 1, 2 and 3 only 2 survives, with a new summary, and 4 is added. Card 2 must move from
    // index 1 to 0, stay open and show the new text, while the new card starts closed.
    answerDefects(s.rig, {changed, defect(4, "Прожог")});
    s.catalogue()->refreshArea()->refresh();
    QTRY_VERIFY(!s.catalogue()->refreshArea()->isRefreshing());
    QTRY_COMPARE(s.catalogue()->cards().size(), 2);
    // Compares pointers: the card is the same object, not a rebuilt one that was opened again.
    QCOMPARE(s.card(0), pores);
    QVERIFY(pores->isOpen());
    QCOMPARE(pores->details()->findChild<kit::Label*>(QStringLiteral("defect-summary"))->text(),
             QStringLiteral("Газовые полости в металле шва."));
    QVERIFY(!s.card(1)->isOpen());
}

void DefectCatalogueTest::emptyAnswerAndFailedLoad() {
    CatalogueRig s(JsonList{defect(1, "Поры")});
    s.rig.script.answer("GET", kDefects, jsonAnswer(Json{{"message", "Справочник недоступен"}}, 503));
    s.catalogue()->refreshArea()->refresh();
    QTRY_VERIFY(!s.catalogue()->refreshArea()->isRefreshing());
    // The load has ended; its last notification is still queued.
    s.rig.controller->flushNotifications();
    // A failed reload is silent while there is something to show: the old card stays and no
    // message appears.
    QCOMPARE(s.catalogue()->cards().size(), 1);
    QCOMPARE(s.catalogue()->states()->state(), kit::LoadStateView::State::Content);
    QCOMPARE(shownMessage(s.screen), QString());
    // A successful but empty answer, in contrast, does clear the list.
    answerDefects(s.rig, {});
    s.catalogue()->refreshArea()->refresh();
    QTRY_COMPARE(s.catalogue()->states()->state(), kit::LoadStateView::State::Empty);
    QCOMPARE(s.catalogue()->emptyState()->title(), QStringLiteral("Дефекты не найдены"));
    QVERIFY(!s.catalogue()->emptyState()->message().has_value());
}

void DefectCatalogueTest::hundredsOfCardsBuildInTurns() {
    JsonList items;
    for (int i = 1; i <= 300; ++i) items.push_back(defect(i, "Дефект"));
    CatalogueRig s(items);
    QCOMPARE(s.catalogue()->cards().size(), 300);
    // A search answer with a third of them: kept cards are reused, none rebuilt.
    const QList<DefectCard*> before = s.catalogue()->cards();
    JsonList found;
    // Ids 1, 4, 7 up to 298, which makes 100. All names are equal, so only the id can tell the
    // cards apart.
    for (int i = 1; i <= 300; i += 3) found.push_back(defect(i, "Дефект"));
    answerDefects(s.rig, found);
    QElapsedTimer timer;
    // The search word does not filter anything here; the narrowing comes from the answer scripted
    // above.
    runTask(s.rig.controller->loadWeldingDefects(QString(), QStringLiteral("дефект")));
    // Started after the load, so the time covers updating the cards and not the request. It is
    // logged and not held to a limit.
    timer.start();
    s.rig.controller->flushNotifications();
    QApplication::processEvents();
    qInfo() << "a search narrowing 300 cards to 100 synced in" << timer.elapsed() << "ms";
    // Compared without waiting: the narrowed list has to be complete after a single round of
    // events.
    QCOMPARE(s.catalogue()->cards().size(), 100);
    QCOMPARE(s.catalogue()->cards().first(), before.first());
    // Id 4 is second in the answer and was fourth before, hence index 3.
    QCOMPARE(s.catalogue()->cards().at(1), before.at(3));
}

void DefectCatalogueTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void DefectCatalogueTest::screenshots() {
    QFETCH(bool, dark);
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    Json crack = defect(1, "Продольная трещина", "critical");
    crack["requires_engineer"] = true;
    CatalogueRig s(JsonList{crack, defect(2, "Непровар корня шва"), defect(3, "Поры", "medium"), defect(4, "Подрез")});
    s.card(0)->setOpen(true);
    // Gives the opened card time to be laid out and painted before the picture is taken.
    QTest::qWait(50);
    saveScreenshot(&s.navigator, QStringLiteral("workspace_defects") + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
    theme::apply(*qApp, theme::Brightness::Light);
}

QTEST_MAIN(DefectCatalogueTest)
#include "defect_catalogue_test.moc"
