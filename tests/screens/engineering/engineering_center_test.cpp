// The engineering center against the fake service: its one load (signed out
// and in, a refused part, overlapping loads), the order board's city and
// search, the specialists' cards and details, and the new order.

#include "center_rig.h"

#include "screens/engineering/center_values.h"
#include "screens/engineering/order_route_panel.h"
#include "screens/engineering/specialist_card.h"
#include "screens/engineering/status_banner.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/publication_list.h"
#include "widgets/common/section_header.h"
#include "widgets/common/tag_chips.h"
#include "widgets/kit/button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/tab_bar.h"
#include "widgets/kit/text_field.h"
#include "widgets/common/publication_card.h"

#include <QComboBox>

using namespace torvan;
using namespace torvan::test;
using engineering::EngineeringScreen;
using State = kit::LoadStateView::State;

namespace {

// Keeps the order in which the board holds its cards, so a comparison with this list checks
// sorting and filtering together, not just which orders are there.
QStringList cardTitles(engineering::OrderBoard* board) {
    QStringList titles;
    for (const Json& order : board->cards()->publications()) titles << json::text(order, "title");
    return titles;
}

// Reads the cards on show rather than the loaded data, so a specialist the search has filtered out
// is missing from the list.
QStringList shownNames(engineering::SpecialistsTab* tab) {
    QStringList names;
    for (engineering::SpecialistCard* card : tab->shownCards()) names << card->nameText();
    return names;
}

// Includes the leading "Все города" entry, which stands for no filter and comes from no order.
QStringList cityLabels(common::ChoiceField* field) {
    QStringList labels;
    for (const common::Choice& choice : field->choices()) labels << choice.label;
    return labels;
}

}  // namespace

// Each test builds its own CenterRig, so answers, requests and the screen do not carry over
// between tests. What they do share is the theme of the application, which screenshots() changes
// and then puts back.
class EngineeringCenterTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this once before the first test, so the screens are built under a known theme.
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void signedOutMakesTheTwoPublicRequests();
    void signedInAlsoLoadsOwnLists();
    void refusedOwnListKeepsTheBoard();
    void refusedOrdersShowOnTheBoard();
    void newestLoadWins();
    void cityEntriesAndAVanishedCity();
    void searchFiltersBoardAndSpecialists();
    void newOrderButtonOnlyOnTheBoard();
    void newOrderSignedOutOpensNothing();
    void newOrderOpensTheComposerAndReloads();
    void cardShowsThreeChipsSheetAll();
    void chatFollowsTheViewer_data();
    void chatFollowsTheViewer();
    void chatWaitsWhileItRunsThenOpens();
    void passportOpensOwnOrOther();
    void screenshots_data();
    void screenshots();
};

// A signed-out viewer must not ask for lists that belong to an account. The admission tab then
// shows its sign-in hint in place of its content.
void EngineeringCenterTest::signedOutMakesTheTwoPublicRequests() {
    CenterRig t;
    t.viewerStatus = Json{{"authenticated", false}, {"message", "Проверка доступна после входа"}};
    t.open();
    // The whole list is compared, so an extra request for the viewer's own data fails the test
    // just as a missing public one does. The order of the two requests counts here too.
    QCOMPARE(t.targets(), QStringList({"/api/publications?per_page=50&page=1&type=order",
                                       "/api/engineering/specialists?per_page=48"}));
    QCOMPARE(t.screen->board()->banner()->title(), QStringLiteral("Только подтверждённые специалисты"));
    // The line under the banner's title is the message of the status answer, passed on unchanged.
    QCOMPARE(t.screen->board()->banner()->line(), QStringLiteral("Проверка доступна после входа"));
    QCOMPARE(t.screen->admission()->competencyTiles().size(), 0);
    // isVisibleTo() asks whether the hint would show once its tab does. isVisible() would be false
    // for both widgets here, since the center opens on the orders tab and the admission tab is
    // hidden.
    QVERIFY(t.screen->admission()->signInHint()->isVisibleTo(t.screen->admission()));
    QVERIFY(!t.screen->admission()->content()->isVisibleTo(t.screen->admission()));
    QCOMPARE(cardTitles(t.screen->board()), QStringList({"Расчёт узлов", "WPS для трубопровода", "Аудит технологии"}));
    QCOMPARE(t.screen->board()->heading()->text(), QStringLiteral("Открытые задачи: 3"));
}

void EngineeringCenterTest::signedInAlsoLoadsOwnLists() {
    CenterRig t(true);
    // Own lists have to be set before open(), which starts the load that reads them.
    t.competencies = {Json{{"id", 5}, {"status", "verified"}, {"process_code", "MMA"}, {"material_group", "М01"}}};
    t.documents = {Json{{"id", 8}, {"status", "pending"}, {"title", "Диплом"}},
                   Json{{"id", 9}, {"status", "verified"}, {"title", "НАКС"}}};
    t.open();
    QStringList sent = t.targets();
    // Sorted because the test fixes which four requests go out, not the order they arrive in.
    sent.sort();
    QCOMPARE(sent, QStringList({"/api/engineering/competencies", "/api/engineering/specialists?per_page=48",
                                "/api/profile/trust", "/api/publications?per_page=50&page=1&type=order"}));
    QCOMPARE(t.screen->admission()->competencyTiles().size(), 1);
    QCOMPARE(t.screen->admission()->competencyHeader()->count(), QStringLiteral("1 подтверждено"));
    // A verified competency and a verified document do not change the banner: it follows the
    // viewer's status, which is left at the rig's default here.
    QCOMPARE(t.screen->board()->banner()->title(), QStringLiteral("Допуск не оформлен"));
    QCOMPARE(t.screen->board()->banner()->line(), QStringLiteral("Завершите подтверждение квалификации."));
}

// One refused part of a signed-in load must not take the other parts down. The trust profile fails
// with 503 while the board, the specialists and the status still arrive.
void EngineeringCenterTest::refusedOwnListKeepsTheBoard() {
    CenterRig t(true);
    // Scripted before open(), because the first load is the one that must meet the refusal.
    t.rig.script.answer("GET", "/api/profile/trust", jsonAnswer(Json{{"message", "Профиль доверия недоступен"}}, 503));
    t.viewerStatus = Json{{"authenticated", true}, {"eligible", true}};
    t.open();
    // The orders, the specialists and the status are kept; the refusal is a message.
    QCOMPARE(t.screen->board()->states()->state(), State::Content);
    QCOMPARE(cardTitles(t.screen->board()).size(), 3);
    QCOMPARE(t.screen->specialists()->shownCards().size(), 2);
    QCOMPARE(t.screen->board()->banner()->title(), QStringLiteral("Допуск специалиста действует"));
    // The status says eligible and carries no message, so the line is empty and not filled with a
    // default text.
    QCOMPARE(t.screen->board()->banner()->line(), QString());
    // The message is polled for, as it may come up after open() has returned.
    QTRY_COMPARE(t.message(), QStringLiteral("Профиль доверия недоступен"));
    QVERIFY(t.messageIsError());
}

// The center first loads well and is then refused, so the test also shows that orders from an
// earlier load do not hide a later failure.
void EngineeringCenterTest::refusedOrdersShowOnTheBoard() {
    CenterRig t;
    t.open();
    t.rig.script.answer("GET", "/api/publications", jsonAnswer(Json{{"message", "Каталог заказов недоступен"}}, 500));
    // A new name, so that the last check can tell this reload's answer from the specialists kept
    // from the first load.
    t.specialists = {specialist(23, "Новый специалист")};
    t.reload();
    QCOMPARE(t.screen->board()->states()->state(), State::Error);
    QVERIFY(t.screen->board()->failure());
    QCOMPARE(t.screen->board()->failure()->title(), QStringLiteral("Заказы недоступны"));
    // The message is optional. Without one, value_or() gives an empty string and the comparison
    // fails with a readable difference.
    QCOMPARE(t.screen->board()->failure()->message().value_or(QString()), QStringLiteral("Каталог заказов недоступен"));
    // The specialists' own answer came and is shown.
    QCOMPARE(shownNames(t.screen->specialists()), QStringList({"Новый специалист"}));
}

// Two reloads overlap and the older one ends last. Its answer must be dropped, otherwise old
// specialists would replace newer ones.
void EngineeringCenterTest::newestLoadWins() {
    CenterRig t;
    t.open();
    // The first reload's specialists are held back until the second has ended.
    auto gate = std::make_shared<AnswerGate>();
    t.rig.script.answer("GET", "/api/engineering/specialists?per_page=48",
                        FakeAnswer::held(jsonAnswer(Json{{"items", Json::array({specialist(30, "Старый ответ")})}}), gate));
    // Forgets the requests of open(), so that the wait for two below counts those of the first
    // reload alone.
    t.rig.service.clearRequests();
    QTest::mouseClick(t.screen->refreshButton(), Qt::LeftButton);
    // Both requests of the first reload have reached the service: its specialists are held.
    QVERIFY(t.rig.service.waitForRequests(2));
    QVERIFY(t.screen->isLoading());
    QCOMPARE(t.screen->board()->states()->state(), State::Loading);
    // The first reload already has its held answer, so this one serves the second reload.
    t.rig.script.answer("GET", "/api/engineering/specialists?per_page=48",
                        jsonAnswer(Json{{"items", Json::array({specialist(31, "Новый ответ")})}}));
    // The refresh button has to accept a click while a load is still running, or the second load
    // would not start.
    QTest::mouseClick(t.screen->refreshButton(), Qt::LeftButton);
    QTRY_COMPARE(shownNames(t.screen->specialists()), QStringList({"Новый ответ"}));
    // The spinner stops with the newest load, although the older one still waits.
    QVERIFY(!t.screen->isLoading());
    QCOMPARE(t.screen->board()->states()->state(), State::Content);
    gate->open();
    // Lets the late answer be handled before the names are read again. Comparing right after the
    // gate opens could pass just because the old answer had not arrived yet.
    t.settle();
    QCOMPARE(shownNames(t.screen->specialists()), QStringList({"Новый ответ"}));
}

// The city entries are drawn from the loaded orders, so they can change with a reload while one of
// them is picked.
void EngineeringCenterTest::cityEntriesAndAVanishedCity() {
    CenterRig t;
    // Seven orders give four cities: "Пермь" occurs twice and is listed once, and the empty and
    // the null city add no entry. With "Все города" in front that makes five entries.
    t.orders = {order(1, "А", "Пермь"), order(2, "Б", ""), order(3, "В", "Казань"), order(4, "Г", "Пермь"),
                order(5, "Д", nullptr), order(6, "Е", "Ярославль"), order(7, "Ж", "Zurich")};
    t.open();
    common::ChoiceField* city = t.screen->board()->cityField();
    // Character-code order: Latin before Cyrillic, no locale collation.
    QCOMPARE(cityLabels(city), QStringList({"Все города", "Zurich", "Казань", "Пермь", "Ярославль"}));
    QVERIFY(pick(city, QStringLiteral("Пермь")));
    QCOMPARE(cardTitles(t.screen->board()), QStringList({"А", "Г"}));
    // The heading counts the orders left by the filter, two of seven, not all that were loaded.
    QCOMPARE(t.screen->board()->heading()->text(), QStringLiteral("Открытые задачи: 2"));

    // No order from "Пермь" is left. The field has to fall back to "Все города", because a filter
    // on the vanished city would leave the board empty with no entry to explain it.
    t.orders = {order(3, "В", "Казань"), order(5, "Д", nullptr)};
    t.reload();
    QCOMPARE(city->comboBox()->currentText(), QStringLiteral("Все города"));
    // "Д" has no city and is still listed, since the fallback entry does not filter by city at
    // all.
    QCOMPARE(cardTitles(t.screen->board()), QStringList({"В", "Д"}));
}

// The two tabs share one search text, whichever field it is typed in. It is trimmed and compared
// without regard to case, but each field keeps it as typed.
void EngineeringCenterTest::searchFiltersBoardAndSpecialists() {
    CenterRig t;
    // The title "Расчёт узлов" does not contain "расчёты", so the first order is found through its
    // category.
    t.orders = {order(1, "Расчёт узлов", "Пермь", "расчёты"), order(2, "Проект", "Казань", "WPS")};
    // Both specialists carry the searched word, one as a specialization and the other as a process
    // code. That Пётр drops out shows which of the two fields counts.
    t.specialists = {specialist(21, "Ирина", Json{{"specializations", Json::array({"Расчёты", "НК"})}}),
                     specialist(22, "Пётр", Json{{"competencies", Json::array({Json{{"process_code", "РАСЧЁТЫ"}}})}})};
    t.open();
    kit::TextField* board = t.screen->board()->searchField();
    typeInField(board, QStringLiteral("  РАСЧЁТЫ "));
    QCOMPARE(cardTitles(t.screen->board()), QStringList({"Расчёт узлов"}));
    // The same text filters the specialists; a competency is not searched.
    QCOMPARE(t.screen->specialists()->searchField()->text(), QStringLiteral("  РАСЧЁТЫ "));
    QCOMPARE(shownNames(t.screen->specialists()), QStringList({"Ирина"}));
    QCOMPARE(t.screen->specialists()->header()->count(), QStringLiteral("1"));
    // Across the blank that joins the body and the category.
    typeInField(t.screen->specialists()->searchField(), QStringLiteral("инженер wps"));
    // The text also travels back from the specialists to the board, so the link between the fields
    // works both ways.
    QCOMPARE(board->text(), QStringLiteral("инженер wps"));
    QCOMPARE(cardTitles(t.screen->board()), QStringList({"Проект"}));
    typeInField(board, QStringLiteral("нет такого"));
    // A search without a hit is the Empty state, distinct from the Error state of a refused load.
    QCOMPARE(t.screen->board()->states()->state(), State::Empty);
    QCOMPARE(t.screen->specialists()->states()->state(), State::Empty);
    // The clear button empties both.
    auto* clear = findNamed<QAbstractButton>(t.screen, "engineering-board-search-clear");
    // The clear button is there while the field holds text and goes away once it is emptied, as
    // the last check of this test confirms.
    QVERIFY(clear && clear->isVisible());
    QTest::mouseClick(clear, Qt::LeftButton);
    QCOMPARE(t.screen->specialists()->searchField()->text(), QString());
    QCOMPARE(cardTitles(t.screen->board()).size(), 2);
    QVERIFY(!clear->isVisible());
}

// Ends with a return to the orders tab, to show that the button comes back and is not just hidden
// once.
void EngineeringCenterTest::newOrderButtonOnlyOnTheBoard() {
    CenterRig t;
    t.open();
    QVERIFY(t.screen->newOrderButton()->isVisible());
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kSpecialistsTab);
    QVERIFY(!t.screen->newOrderButton()->isVisible());
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kAdmissionTab);
    QVERIFY(!t.screen->newOrderButton()->isVisible());
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kOrdersTab);
    QVERIFY(t.screen->newOrderButton()->isVisible());
}

void EngineeringCenterTest::newOrderSignedOutOpensNothing() {
    CenterRig t;
    t.open();
    // Attached after open(), so the recorder sees what the click opens and not the opening of the
    // center.
    RecordingRoutes routes(t.navigator);
    t.rig.service.clearRequests();
    QTest::mouseClick(t.screen->newOrderButton(), Qt::LeftButton);
    QCOMPARE(t.rig.onTheWire(), 0);
    // Compared at once, without polling: the viewer is turned away within the click itself, before
    // anything is sent.
    QCOMPARE(t.message(), QStringLiteral("Войдите в профиль, чтобы создать инженерный заказ."));
    QVERIFY(t.messageIsError());
    QCOMPARE(routes.count(), 0);
}

// Starts an order from each button in turn. Closing the composer reloads the center, even when no
// order was created.
void EngineeringCenterTest::newOrderOpensTheComposerAndReloads() {
    CenterRig t(true);
    t.open();
    RecordingRoutes routes(t.navigator);
    // Every start: the floating button, "Поставить задачу" and the five quick starts.
    QList<QAbstractButton*> starts{t.screen->newOrderButton()};
    starts += t.screen->board()->routePanel()->starts();
    // One floating button, one "Поставить задачу" and five quick starts make seven.
    QCOMPARE(starts.size(), 7);
    for (QAbstractButton* start : starts) {
        // Cleared on each pass, so the counts below belong to the current start.
        t.rig.service.clearRequests();
        QTest::mouseClick(start, Qt::LeftButton);
        // The center is the first page and the composer the second.
        QTRY_COMPARE(t.navigator.depth(), 2);
        QVERIFY(Navigator::isDialogPage(t.navigator.currentPage()));
        QVERIFY(t.rig.service.requests().isEmpty());
        t.navigator.pop();
        // Four requests are the full load of a signed-in viewer, public lists and own lists
        // together. They go out once the composer is closed, not while it is open.
        QTRY_COMPARE(t.rig.service.requests().size(), 4);
        // Lets this reload end before the next start is clicked, so that the passes do not
        // overlap.
        t.settle();
    }
    QCOMPARE(routes.count(), 7);
    // The quick starts open the same route as the plain button, with nothing more in it than the
    // type "order".
    for (const nav::Route& route : routes.routes()) QCOMPARE(route, nav::Route::compose(std::nullopt, QStringLiteral("order")));
}

void EngineeringCenterTest::cardShowsThreeChipsSheetAll() {
    CenterRig t;
    Json competencies = Json::array();
    // Six competencies are more than the four the sheet lists, so the limit is really tested
    // below.
    for (int i = 1; i <= 6; ++i) {
        competencies.push_back(Json{{"process_code", "TIG"}, {"material_group", "М0" + std::to_string(i)},
                                    {"welding_positions", Json::array({"PA", "PF"})}});
    }
    t.specialists = {specialist(21, "Ирина", Json{{"specializations", Json::array({"А", "Б", "В", "Г", "Д"})},
                                                  {"competencies", competencies},
                                                  {"naks_verified", true}}),
                     Json{{"id", 22}, {"display_name", "Без данных"}}};
    t.open();
    QList<engineering::SpecialistCard*> cards = t.screen->specialists()->shownCards();
    QCOMPARE(cards.size(), 2);
    // Five specializations are given and the card shows the first three, in their order. The sheet
    // further down shows all five.
    QCOMPARE(cards[0]->chipTexts(), QStringList({"А", "Б", "В"}));
    // The second specialist has just an id and a name. Missing values turn into "Россия" and
    // zeros, not into blanks.
    QCOMPARE(cards[1]->cityText(), QStringLiteral("Россия"));
    QCOMPARE(cards[1]->factsText(), QStringLiteral("0 лет опыта · 0 док. · 0 проектов"));
    // Brings the tab to the front, so that the card is on show when it is clicked.
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kSpecialistsTab);
    QTest::mouseClick(cards[0], Qt::LeftButton);
    kit::BottomSheet* sheet = t.sheet(QStringLiteral("engineering-specialist-sheet"));
    QVERIFY(sheet);
    QCOMPARE(findNamed<common::TagChips>(sheet, "engineering-specialist-chips")->texts(),
             QStringList({"А", "Б", "В", "Г", "Д"}));
    // Six competencies went in and four are listed. Unlike the chips, they stay limited on the
    // sheet too.
    QCOMPARE(sheet->findChildren<kit::Label*>(QStringLiteral("engineering-specialist-competency")).size(), 4);
    QCOMPARE(findNamed<kit::Label>(sheet, "engineering-specialist-facts")->text(),
             QStringLiteral("12 лет опыта · 3 документов · 5 проектов ИЦ"));
    sheet->dismiss();
    // The first sheet must be gone before the second card is clicked, because both sheets are
    // looked up by the same object name.
    QTRY_VERIFY(!t.sheet(QStringLiteral("engineering-specialist-sheet")));
    QTest::mouseClick(cards[1], Qt::LeftButton);
    sheet = t.sheet(QStringLiteral("engineering-specialist-sheet"));
    QVERIFY(sheet);
    // The block is not built at all when there are no competencies, so the lookup finds nothing
    // rather than a hidden widget. The passport button is left out in the same way, while the chat
    // button stays.
    QVERIFY(!findNamed<QWidget>(sheet, "engineering-specialist-competencies"));
    QVERIFY(!findNamed<QWidget>(sheet, "engineering-specialist-passport"));
    QVERIFY(findNamed<QWidget>(sheet, "engineering-specialist-chat"));
}

// The signed-in viewer is user 3, which makes the entry with id 3 the viewer's own. A chat needs a
// signed-in viewer and somebody else's entry.
void EngineeringCenterTest::chatFollowsTheViewer_data() {
    QTest::addColumn<bool>("signedIn");
    QTest::addColumn<qint64>("specialistId");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("signed out") << false << qint64(21) << false;
    QTest::newRow("own entry") << true << qint64(3) << false;
    QTest::newRow("another") << true << qint64(21) << true;
}

void EngineeringCenterTest::chatFollowsTheViewer() {
    QFETCH(bool, signedIn);
    QFETCH(qint64, specialistId);
    QFETCH(bool, enabled);
    CenterRig t(signedIn);
    t.specialists = {specialist(specialistId, "Ирина")};
    t.open();
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kSpecialistsTab);
    QTest::mouseClick(t.screen->specialists()->shownCards().first(), Qt::LeftButton);
    kit::BottomSheet* sheet = t.sheet(QStringLiteral("engineering-specialist-sheet"));
    QVERIFY(sheet);
    auto* chat = findNamed<QAbstractButton>(sheet, "engineering-specialist-chat");
    // The button is on show in all three rows. What changes is whether it can be pressed.
    QVERIFY(chat->isVisible());
    QCOMPARE(chat->isEnabled(), enabled);
}

// Holds the answer to the new conversation back, to look at the button while the request is under
// way, and then follows it to the opened conversation.
void EngineeringCenterTest::chatWaitsWhileItRunsThenOpens() {
    CenterRig t(true);
    t.open();
    RecordingRoutes routes(t.navigator);
    auto gate = std::make_shared<AnswerGate>();
    t.rig.script.answer("POST", "/api/conversations", FakeAnswer::held(jsonAnswer(Json{{"id", 77}}), gate));
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kSpecialistsTab);
    QTest::mouseClick(t.screen->specialists()->shownCards().first(), Qt::LeftButton);
    kit::BottomSheet* sheet = t.sheet(QStringLiteral("engineering-specialist-sheet"));
    auto* chat = findNamed<QAbstractButton>(sheet, "engineering-specialist-chat");
    t.rig.service.clearRequests();
    QTest::mouseClick(chat, Qt::LeftButton);
    // Disabled within the click, before any answer, so that a second click cannot start a second
    // conversation.
    QVERIFY(!chat->isEnabled());
    QVERIFY(t.rig.service.waitForRequests(1));
    QCOMPARE(t.rig.service.lastRequest().body, QByteArray(R"({"user_id":21})"));
    gate->open();
    QTRY_COMPARE(routes.count(), 1);
    // The id 77 comes from the answer to the post, so the route cannot be built before that answer
    // is in.
    QCOMPARE(routes.only(), nav::Route::conversation(77));
    QTRY_VERIFY(!t.sheet(QStringLiteral("engineering-specialist-sheet")));
    t.settle();
    QCOMPARE(t.rig.service.requestsTo(QStringLiteral("/api/conversations")).size(), 2);  // the post, then the reload
}

// The passport of the viewer's own entry opens as their own and that of another specialist as
// somebody else's. The entry with id 3 belongs to the signed-in viewer.
void EngineeringCenterTest::passportOpensOwnOrOther() {
    CenterRig t(true);
    t.specialists = {specialist(3, "Я сам"), specialist(21, "Ирина")};
    t.open();
    RecordingRoutes routes(t.navigator);
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kSpecialistsTab);
    for (engineering::SpecialistCard* card : t.screen->specialists()->shownCards()) {
        QTest::mouseClick(card, Qt::LeftButton);
        kit::BottomSheet* sheet = t.sheet(QStringLiteral("engineering-specialist-sheet"));
        QVERIFY(sheet);
        QTest::mouseClick(findNamed<QAbstractButton>(sheet, "engineering-specialist-passport"), Qt::LeftButton);
        QTRY_VERIFY(!t.sheet(QStringLiteral("engineering-specialist-sheet")));
        // Closes the passport page, so that the center is back in front for the next card.
        t.navigator.pop();
    }
    nav::Route own = nav::Route::passport(QStringLiteral("pp-3"));
    // Set by hand, since the route is otherwise the same as for another person. The comparison
    // fails if the flag is missing on the first route or set on the second.
    own.own = true;
    QCOMPARE(routes.routes(), (QList<nav::Route>{own, nav::Route::passport(QStringLiteral("pp-21"))}));
}

void EngineeringCenterTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Saves the three tabs in the theme of the row, six pictures over both rows. The pictures are
// written and not compared here.
void EngineeringCenterTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    // Set before the rig is built, so the screen is created under the theme it is pictured in.
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    CenterRig t(true);
    t.viewerStatus = Json{{"authenticated", true},
                          {"eligible", false},
                          {"message", "Отправьте действующий документ на проверку."},
                          {"specialist", {{"headline", "Инженер-технолог"}, {"specializations", Json::array({"НК"})}}}};
    // Four specializations against three chips, and a null city for Пётр, so the pictures include
    // the cut list and the fallback city.
    t.specialists = {specialist(21, "Ирина Лебедева", Json{{"specializations", Json::array({"Технология сварки", "НК", "Аудит", "WPS"})}}),
                     specialist(22, "Пётр Сидоров", Json{{"city", nullptr}})};
    // One competency for each status: verified with a full thickness range, rejected with a reason
    // and no upper limit, and pending without any thickness.
    t.competencies = {Json{{"id", 5}, {"status", "verified"}, {"process_code", "MMA"}, {"material_group", "М01"},
                           {"thickness_min_mm", 4}, {"thickness_max_mm", 20}, {"welding_positions", Json::array({"PA", "PB"})}},
                      Json{{"id", 6}, {"status", "rejected"}, {"process_code", "TIG"}, {"material_group", "М11"},
                           {"thickness_min_mm", 1.5}, {"thickness_max_mm", nullptr},
                           {"welding_positions", Json::array({"PF"})}, {"naks_groups", Json::array({"НГДО"})},
                           {"rejection_reason", "Документ не подтверждает группу М11"}},
                      Json{{"id", 7}, {"status", "pending"}, {"process_code", "SAW"}, {"material_group", "М03"},
                           {"welding_positions", Json::array({"PA"})}}};
    t.open();
    t.navigator.resize(720, 1500);
    // Lets the new size reach the layout before the picture is taken. The same is needed after
    // each later resize.
    QApplication::processEvents();
    saveScreenshot(&t.navigator, QStringLiteral("engineering_board") + suffix);
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kSpecialistsTab);
    t.navigator.resize(720, 800);
    QApplication::processEvents();
    saveScreenshot(&t.navigator, QStringLiteral("engineering_specialists") + suffix);
    t.screen->tabBar()->setCurrentIndex(EngineeringScreen::kAdmissionTab);
    t.navigator.resize(720, 1500);
    QApplication::processEvents();
    saveScreenshot(&t.navigator, QStringLiteral("engineering_admission") + suffix);
    // The theme belongs to the application, so it goes back to the light one set in initTestCase()
    // for whatever runs afterwards.
    theme::apply(*qApp, theme::Brightness::Light);
}

// Supplies main() and the application object, which makes this file a test program of its own. The
// .moc include after it is needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(EngineeringCenterTest)
#include "engineering_center_test.moc"
