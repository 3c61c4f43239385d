/*
 * Checks the questions screen: its local search, pull-to-refresh, reuse of cards across
 * notifications, growth while scrolling and the opening of a question. QuestionsRig answers the
 * directory request from a fixed record, completes the load and then builds the screen, so a case
 * starts with its cards already in place. Cases that need new data script the same address again
 * and reload, either through the screen or through the controller. The tap case goes through these
 * steps itself, since its screen has to sit in a navigator.
 */
#include "screens/questions/questions_screen.h"

#include "widgets/nav/navigator.h"
#include "support/recording_routes.h"
#include "core/app_controller_fixture.h"
#include "support/widget_helpers.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/publication_card.h"
#include "widgets/common/publication_list.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/text_field.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace torvan;
using namespace torvan::test;
using torvan::questions::QuestionsScreen;

namespace {

// refreshKeepsTheSearch compares the request text with this string, query included, so the
// parameters must stay in the order in which the client sends them.
const QString kDirectory = QStringLiteral("/api/publications?per_page=50&page=1&type=question");

Json question(qint64 id, const char* title, const char* body = "", Json tags = nullptr) {
    Json record{{"id", id}, {"type", "question"}, {"title", title}, {"body", body}, {"city", "Казань"},
                {"answers_count", id % 4}, {"published_at", "2026-12-16T09:30:00Z"}};
    // A null argument leaves the tags key out altogether, which gives the search a record without
    // the field.
    if (!tags.is_null()) record["tags"] = std::move(tags);
    return record;
}

Json directory(std::initializer_list<Json> questions) {
    Json answer = listOf(questions);
    // Page one of one declares the list complete, whatever the number of items in it.
    answer["pagination"] = Json{{"page", 1}, {"pages", 1}};
    return answer;
}

// The four questions the search cases run over.
Json searchDirectory() {
    // The word "аргон" is a tag of question 1 and part of the title of question 4, while "tig" is
    // a tag of question 1 and body text in question 2. Question 3 has a number among its tags.
    return directory({question(1, "Выбор горелки", "Какую горелку взять?", Json::array({"tig", "аргон"})),
                      question(2, "Корень шва", "Варю Tig на постоянном токе, прожигаю корень."),
                      question(3, "Электроды для MMA", "Чем прокалить электроды?", Json::array({"mma", 46})),
                      question(4, "Аргон или смесь", "Что брать для полуавтомата?", nullptr)});
}

QStringList shownTitles(const QuestionsScreen& screen) {
    QStringList titles;
    for (PublicationCard* card : screen.list()->cards()) {
        // Hidden cards are skipped, so a card that is kept but filtered out does not count as
        // shown.
        if (card->isVisible()) titles << json::text(card->publication(), "title");
    }
    return titles;
}

void typeQuery(QuestionsScreen& screen, const QString& text) {
    QLineEdit* edit = screen.searchField()->lineEdit();
    edit->setFocus();
    typeText(edit, text);
}

struct QuestionsRig {
    explicit QuestionsRig(const Json& held) {
        rig.script.answer("GET", kDirectory, jsonAnswer(held));
        runTask(rig.controller->loadPublicationDirectories(QStringList{QStringLiteral("question")}));
        rig.controller->flushNotifications();
        screen = std::make_unique<QuestionsScreen>(*rig.controller);
        screen->resize(520, 900);
        screen->show();
    }
    ControllerRig rig;
    // Declared after rig, so the screen is destroyed before the controller it was built on.
    std::unique_ptr<QuestionsScreen> screen;
};

}  // namespace

class QuestionsScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void search_data();
    void search();
    void refreshKeepsTheSearch();
    void noQuestionsShowsOnlyTheSearchField();
    void notificationsKeepTheCards();
    void longDirectoryGrowsAsItScrolls();
    void tapOpensThePublicationPage();
    void screenshots_data();
    void screenshots();
};

void QuestionsScreenTest::search_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("titles");
    const QStringList all{"Выбор горелки", "Корень шва", "Электроды для MMA", "Аргон или смесь"};
    QTest::newRow("empty") << QString() << all;
    QTest::newRow("blanks only") << QStringLiteral("   ") << all;
    // A tag of one question and the body of another; a third mentions neither.
    QTest::newRow("tag and body") << QStringLiteral("TIG") << QStringList{"Выбор горелки", "Корень шва"};
    // Question 1 matches by its tag and question 4 by its title, which needs case folding beyond
    // ASCII.
    QTest::newRow("cyrillic, any case, trimmed")
        << QStringLiteral("  АРГОН ") << QStringList{"Выбор горелки", "Аргон или смесь"};
    QTest::newRow("title") << QStringLiteral("электроды") << QStringList{"Электроды для MMA"};
    QTest::newRow("number tag") << QStringLiteral("46") << QStringList{"Электроды для MMA"};
    // The fields are searched as one text: "Корень шва" followed by "Варю Tig" contains "шва
    // варю", although neither field does alone.
    QTest::newRow("across title and body") << QStringLiteral("шва варю") << QStringList{"Корень шва"};
    QTest::newRow("nothing") << QStringLiteral("лазер") << QStringList{};
}

void QuestionsScreenTest::search() {
    QFETCH(QString, query);
    QFETCH(QStringList, titles);
    QuestionsRig q(searchDirectory());
    const qsizetype before = q.rig.service.requests().size();
    typeQuery(*q.screen, query);
    QCOMPARE(q.screen->query(), query.trimmed());
    QCOMPARE(shownTitles(*q.screen), titles);
    // The search is local.
    QCOMPARE(q.rig.service.requests().size(), before);
    // The field must remain even when nothing matches, or the user could not change the query.
    QVERIFY(q.screen->searchField()->isVisible());
}

void QuestionsScreenTest::refreshKeepsTheSearch() {
    QuestionsRig q(searchDirectory());
    typeQuery(*q.screen, QStringLiteral("tig"));
    QCOMPARE(shownTitles(*q.screen), (QStringList{"Выбор горелки", "Корень шва"}));

    // Questions 2 and 7 contain TIG and question 8 does not, so the kept query has to be applied
    // to the fresh data. The 100 ms delay leaves time to see isRefreshing() return true.
    q.rig.script.answer("GET", kDirectory,
                        jsonAnswer(directory({question(2, "Корень шва", "Варю TIG"),
                                              question(7, "Присадка для TIG", "Какой пруток?"),
                                              question(8, "Резак", "Нужен совет")}),
                                   200, 100));
    q.rig.service.clearRequests();
    q.screen->refreshArea()->refresh();
    QVERIFY(q.screen->refreshArea()->isRefreshing());
    QTRY_VERIFY(!q.screen->refreshArea()->isRefreshing());
    QCOMPARE(sentRequests(q.rig), QStringList{QStringLiteral("GET ") + kDirectory});
    QCOMPARE(q.screen->searchField()->text(), QStringLiteral("tig"));
    QCOMPARE(shownTitles(*q.screen), (QStringList{"Корень шва", "Присадка для TIG"}));
}

void QuestionsScreenTest::noQuestionsShowsOnlyTheSearchField() {
    QuestionsRig q(directory({}));
    QVERIFY(q.screen->searchField()->isVisible());
    QVERIFY(q.screen->list()->cards().isEmpty());
    // An empty state may appear neither before nor after typing: without questions the screen
    // shows the field alone.
    for (common::EmptyState* state : q.screen->findChildren<common::EmptyState*>()) QVERIFY(!state->isVisible());
    typeQuery(*q.screen, QStringLiteral("тиг"));
    QVERIFY(q.screen->list()->cards().isEmpty());
    for (common::EmptyState* state : q.screen->findChildren<common::EmptyState*>()) QVERIFY(!state->isVisible());
}

void QuestionsScreenTest::notificationsKeepTheCards() {
    QuestionsRig q(searchDirectory());
    const QList<PublicationCard*> cards = q.screen->list()->cards();
    QCOMPARE(cards.size(), 4);
    QList<int> revisions;
    // The revisions are compared later to tell a card that was left alone from one that was kept
    // but given its content again.
    for (PublicationCard* card : cards) revisions << card->revision();

    // Another list's load: nothing of the questions is touched.
    scriptPublicLoads(q.rig.script);
    runTask(q.rig.controller->loadFeed(true));
    q.rig.controller->flushNotifications();
    QCOMPARE(q.screen->list()->cards(), cards);
    for (int i = 0; i < cards.size(); ++i) QCOMPARE(cards[i]->revision(), revisions[i]);

    // A changed question updates its own card in place; a removed one goes.
    Json changed = searchDirectory();
    // Index 1 is question 2, whose count goes from 2 to 9; index 3 is question 4, which
    // disappears. The first three cards must stay the same objects, with one update on the second
    // and none on the first.
    changed["items"][1]["answers_count"] = 9;
    changed["items"].erase(3);
    q.rig.script.answer("GET", kDirectory, jsonAnswer(changed));
    runTask(q.rig.controller->loadPublicationDirectories(QStringList{QStringLiteral("question")}));
    q.rig.controller->flushNotifications();
    QCOMPARE(q.screen->list()->cards(), cards.mid(0, 3));
    QCOMPARE(cards[0]->revision(), revisions[0]);
    QCOMPARE(cards[1]->revision(), revisions[1] + 1);
    QCOMPARE(json::integer(cards[1]->publication(), "answers_count"), 9);
}

void QuestionsScreenTest::longDirectoryGrowsAsItScrolls() {
    Json held = directory({});
    // The service hands over all 70 in a single answer, so the growth below comes from the list
    // building more cards, not from further pages.
    for (int i = 1; i <= 70; ++i) held["items"].push_back(question(i, "Вопрос", "Текст вопроса"));
    QuestionsRig q(held);
    QCOMPARE(q.screen->list()->cards().size(), common::PublicationList::kBatch);
    auto* scroll = q.screen->findChild<QScrollArea*>(QStringLiteral("questions-scroll"));
    QVERIFY(scroll);
    // Each round scrolls to the bottom, where the list adds cards and so extends the scroll range.
    // Ten rounds cap the loop should the list stop growing.
    for (int round = 0; round < 10 && q.screen->list()->cards().size() < 70; ++round) {
        QScrollBar* bar = scroll->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum());
        QApplication::processEvents();
    }
    QCOMPARE(q.screen->list()->cards().size(), 70);
    // The search still runs over the whole directory.
    typeQuery(*q.screen, QStringLiteral("вопрос"));
    // Counts the matching records and not the cards, since the list may have built cards for just
    // a part of them.
    QCOMPARE(q.screen->list()->publications().size(), std::size_t(70));
}

void QuestionsScreenTest::tapOpensThePublicationPage() {
    ControllerRig rig;
    rig.script.answer("GET", kDirectory, jsonAnswer(searchDirectory()));
    runTask(rig.controller->loadPublicationDirectories(QStringList{QStringLiteral("question")}));
    rig.controller->flushNotifications();
    Navigator navigator;
    RecordingRoutes routes(navigator);
    // The navigator receives the raw pointer, so QuestionsRig, which keeps its screen in a
    // unique_ptr, does not fit here.
    auto* screen = new QuestionsScreen(*rig.controller);
    navigator.setRoot(screen);
    navigator.resize(520, 900);
    navigator.show();
    PublicationCard* card = screen->list()->cards().at(1);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 20));
    QCOMPARE(navigator.depth(), 2);
    QCOMPARE(routes.count(), 1);
    QCOMPARE(routes.only().kind, nav::Route::Kind::Publication);
    QVERIFY(routes.only().record);
    QCOMPARE(json::integer(*routes.only().record, "id"), 2);
}

void QuestionsScreenTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void QuestionsScreenTest::screenshots() {
    QFETCH(bool, dark);
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    QuestionsRig q(searchDirectory());
    q.screen->resize(480, 860);
    QApplication::processEvents();
    saveScreenshot(q.screen.get(), dark ? QStringLiteral("questions_dark") : QStringLiteral("questions_light"));
    typeQuery(*q.screen, QStringLiteral("tig"));
    // A short pause runs the event loop, so that the filtered list can settle before the second
    // picture.
    QTest::qWait(20);
    saveScreenshot(q.screen.get(),
                   dark ? QStringLiteral("questions_search_dark") : QStringLiteral("questions_search_light"));
    theme::apply(*qApp, theme::Brightness::Light);
}

QTEST_MAIN(QuestionsScreenTest)
#include "questions_screen_test.moc"
