/*
 * Drives the community screen with mouse clicks and refresh calls against scripted HTTP answers,
 * then checks its visible state, the requests it sent and the routes it opened. Each test builds a
 * CommunityRig, replaces whichever answers it needs, opens the screen at a tab and calls settle
 * before inspecting it. Answers have to be in place before open, because opening starts the loads.
 * Tests that look at later traffic clear the request log first, so that the opening's requests
 * don't mix with those of the action under test.
 */
#include "screens/community/community_screen.h"

#include "core/app_controller_fixture.h"
#include "screens/community/community_values.h"
#include "screens/community/companies_directory.h"
#include "screens/community/conversation_list.h"
#include "screens/community/member_tile.h"
#include "support/recording_routes.h"
#include "support/widget_helpers.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/letter_avatar.h"
#include "widgets/kit/badge.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/tab_bar.h"
#include "widgets/nav/navigator.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace torvan;
using namespace torvan::test;
using torvan::community::CommunityScreen;
using torvan::community::ConversationRow;
using torvan::community::MemberTile;

namespace {

// Entries of extra are written last, so they win over the id and name on the same key. A null in
// extra is kept as a null value rather than dropped, which lets a record tell "city is null" from
// "no city".
Json member(qint64 id, const char* name, Json extra = Json::object()) {
    Json record{{"id", id}, {"display_name", name}};
    for (auto it = extra.begin(); it != extra.end(); ++it) record[it.key()] = it.value();
    return record;
}

// Tests address these records by position. The first has the id the rig signs in with and is
// marked is_self, the second is the complete record that tests write to, and the third has a null
// city and a textual "true" for profile_verified.
Json members() {
    return listOf({member(3, "Сварщик", Json{{"is_self", true}, {"city", "Пермь"}}),
                   member(5, "Ирина Котова",
                          Json{{"headline", "Инженер-технолог НАКС"}, {"city", "Казань"}, {"profile_verified", true}}),
                   member(6, "Олег", Json{{"city", nullptr}, {"profile_verified", "true"}})});
}

// The three records cover different gaps: a full one whose message spans two lines, one without
// last_message and with zero unread, and one with a null name, a null body and no unread_count at
// all.
Json conversations() {
    return listOf({Json{{"id", 44},
                        {"other_user", {{"display_name", "Ирина Котова"}}},
                        {"last_message", {{"body", "Пришлю протокол ВИК\nзавтра утром"}}},
                        {"unread_count", 3}},
                   Json{{"id", 45}, {"other_user", {{"display_name", "Олег"}}}, {"unread_count", 0}},
                   Json{{"id", 46}, {"other_user", {{"display_name", nullptr}}}, {"last_message", {{"body", nullptr}}}}});
}

// Gives an empty string both when the widget has no message bar host and when the host shows no
// bar, so comparing with QString() means "no message is shown".
QString shownMessage(QWidget* widget) {
    auto* host = kit::MessageBarHost::of(widget);
    return host && host->currentBar() ? host->currentBar()->text() : QString();
}

// Compares the bar's background with the theme's error colour through rgb(), which leaves the
// alpha of both out of the comparison. No host or no bar counts as not an error.
bool shownMessageIsError(QWidget* widget) {
    auto* host = kit::MessageBarHost::of(widget);
    return host && host->currentBar() && host->currentBar()->background().rgb() == kit::colors(widget).error.rgb();
}

struct CommunityRig {
    explicit CommunityRig(bool signedIn = true) {
        // These are the default answers. A test that calls answer again for the same method and
        // path replaces the default for the requests that follow.
        rig.script.answer("GET", "/api/users", jsonAnswer(members()));
        rig.script.answer("GET", "/api/companies", jsonAnswer(listOf({})));
        if (signedIn) {
            // The id matches the is_self record of members(), so the first member tile is the
            // signed-in user's own card.
            rig.signIn(userRecord(3));
            rig.script.answer("GET", "/api/conversations", jsonAnswer(conversations()));
        }
        // Drops the sign-in's traffic, so the counts given to settle and the request checks start
        // from the opening of the screen.
        rig.service.clearRequests();
        navigator.resize(520, 900);
    }
    // The tab goes to the screen as given, even out of range, since the clamping is the screen's
    // own job. Call settle next: the loads are still running when this returns.
    CommunityScreen* open(int tab) {
        auto* screen = new CommunityScreen(*rig.controller, tab);
        navigator.setRoot(screen);
        navigator.show();
        return screen;
    }
    // Until both loads of the opening have ended and the screen heard of them.
    void settle(int requests) {
        // Waiting for requests first matters: right after open or a click none may have gone out
        // yet, and the in-flight count could be zero before anything began.
        QVERIFY(rig.service.waitForRequests(requests));
        QTRY_COMPARE(rig.controller->api().requestsInFlight(), 0);
        // An ended request does not yet mean an updated screen. Pending controller notifications
        // are delivered first, then the event loop handles what they queued for the widgets.
        rig.controller->flushNotifications();
        QApplication::processEvents();
    }
    // Declared before navigator and therefore destroyed after it, because the screen shown there
    // was built on this rig's controller.
    ControllerRig rig;
    Navigator navigator;
};

}  // namespace

// Qt Test runs the private slots in the order they are declared, and a slot ending in _data
// supplies the rows for the test of the same name. Q_OBJECT in a .cpp file needs the moc include
// at the end.
class CommunityScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void initialTabIsClamped_data();
    void initialTabIsClamped();
    void membersShowNameCityAndOwnCardCannotWrite();
    void failedMembersLoadShowsTheEmptyList();
    void writeOpensTheConversation();
    void refusedConversationShowsTheMessageAndOpensNothing();
    void signedOutSeesHintAndWriteIsRefused();
    void conversationRowsShowLastMessageAndUnread();
    void tappingAConversationOpensIt();
    void noConversationsCannotBePulled();
    void failedConversationsLoadShowsItsErrorThenRetry();
    void screenshots_data();
    void screenshots();
};

// Tabs run from 0 to 2. Values below go to the first tab and values above to the last, so -1 gives
// 0 and 5 gives 2.
void CommunityScreenTest::initialTabIsClamped_data() {
    QTest::addColumn<int>("initialTab");
    QTest::addColumn<int>("shown");
    QTest::newRow("-1") << -1 << 0;
    QTest::newRow("0") << 0 << 0;
    QTest::newRow("1") << 1 << 1;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("5") << 5 << 2;
}

void CommunityScreenTest::initialTabIsClamped() {
    QFETCH(int, initialTab);
    QFETCH(int, shown);
    CommunityRig c;
    CommunityScreen* screen = c.open(initialTab);
    c.settle(2);
    QCOMPARE(screen->initialTab(), shown);
    QCOMPARE(screen->currentTab(), shown);
    QVERIFY(screen->tabBar()->tab(shown)->isChecked());
    // The order has to follow the tab indexes, since the loop and the click below use one number
    // for both the tab and its page.
    QWidget* pages[] = {screen->membersRefreshArea(), screen->companies(), screen->conversations()};
    for (int i = 0; i < 3; ++i) QCOMPARE(pages[i]->isVisible(), i == shown);

    // The strip switches the page.
    const int other = (shown + 1) % 3;
    // The modulo picks the next tab and wraps round at the end: from 2 it clicks 0, so the target
    // always differs from the page shown.
    QTest::mouseClick(screen->tabBar()->tab(other), Qt::LeftButton);
    QVERIFY(pages[other]->isVisible());
    QVERIFY(!pages[shown]->isVisible());
}

void CommunityScreenTest::membersShowNameCityAndOwnCardCannotWrite() {
    CommunityRig c;
    CommunityScreen* screen = c.open(0);
    c.settle(2);
    // Opening loads the members and the conversations.
    QStringList sent = sentRequests(c.rig);
    // The loads may reach the service in any order, so the list is sorted before it is compared
    // with an alphabetical one.
    sent.sort();
    QCOMPARE(sent, QStringList({"GET /api/companies?per_page=48", "GET /api/conversations", "GET /api/users?per_page=48"}));

    const QList<MemberTile*> tiles = screen->memberTiles();
    QCOMPARE(tiles.size(), 3);
    QVERIFY(!screen->membersEmptyState()->isVisible());
    const auto subtitle = [](MemberTile* tile) { return findNamed<QLabel>(tile, "member-subtitle")->text(); };
    const auto verified = [](MemberTile* tile) { return findNamed(tile, "member-verified")->isVisible(); };
    // The three tiles cover the subtitle's cases: a city alone, a headline with the city on a
    // second line, and neither, where the country stands in for the null city.
    QCOMPARE(subtitle(tiles[0]), QStringLiteral("Пермь"));
    QCOMPARE(subtitle(tiles[1]), QStringLiteral("Инженер-технолог НАКС\nКазань"));
    QCOMPARE(subtitle(tiles[2]), QStringLiteral("Россия"));
    QCOMPARE(verified(tiles[1]), true);
    QCOMPARE(verified(tiles[2]), false);  // "true" as text is not true
    QCOMPARE(tiles[1]->findChild<common::LetterAvatar*>()->letter(), QStringLiteral("И"));
    // A name that starts with an emoji shows the whole emoji, never half of its pair.
    QCOMPARE(community::avatarLetter(Json{{"display_name", "👷 Пётр"}}), QStringLiteral("👷"));
    // The user's own card cannot start a conversation.
    QVERIFY(!tiles[0]->writeButton()->isEnabled());
    QVERIFY(tiles[1]->writeButton()->isEnabled());
    QCOMPARE(tiles[1]->writeButton()->toolTip(), QStringLiteral("Написать"));
}

void CommunityScreenTest::failedMembersLoadShowsTheEmptyList() {
    CommunityRig c;
    // Has to precede open, as the first members load would otherwise receive the rig's successful
    // answer.
    c.rig.script.answer("GET", "/api/users", jsonAnswer(Json{{"message", "Сбой"}}, 500));
    CommunityScreen* screen = c.open(0);
    c.settle(2);
    QVERIFY(screen->memberTiles().isEmpty());
    QVERIFY(screen->membersEmptyState()->isVisible());
    QCOMPARE(screen->membersEmptyState()->title(), QStringLiteral("Участники не найдены"));
    QCOMPARE(shownMessage(screen), QString());  // a failed load shows nothing
    // The empty list can still be pulled: it loads the members again.
    QVERIFY(screen->membersRefreshArea()->isRefreshEnabled());
    // The good answer is set before the pull, so the same screen recovers without being reopened.
    c.rig.script.answer("GET", "/api/users", jsonAnswer(members()));
    screen->membersRefreshArea()->refresh();
    QTRY_COMPARE(screen->memberTiles().size(), 3);
    QVERIFY(!screen->membersEmptyState()->isVisible());
}

void CommunityScreenTest::writeOpensTheConversation() {
    CommunityRig c;
    RecordingRoutes routes(c.navigator);
    c.rig.script.answer("POST", "/api/conversations", jsonAnswer(Json{{"id", 44}}, 201));
    CommunityScreen* screen = c.open(0);
    c.settle(2);
    // The conversation list and the creation of a conversation share one path. Without this, the
    // first logged request there could be the GET of the opening instead of the POST.
    c.rig.service.clearRequests();
    QTest::mouseClick(screen->memberTiles()[1]->writeButton(), Qt::LeftButton);
    // Waits because the route opens only after the POST is answered. Its id 44 comes from that
    // answer, while the body sent carries 5, the id of the second member.
    QTRY_COMPARE(routes.count(), 1);
    QCOMPARE(routes.only(), nav::Route::conversation(44));
    const auto posts = c.rig.service.requestsTo("/api/conversations");
    QCOMPARE(posts.first().method, QByteArray("POST"));
    QCOMPARE(bodyText(posts.first()), dump(R"({"user_id":5})"));
}

void CommunityScreenTest::refusedConversationShowsTheMessageAndOpensNothing() {
    CommunityRig c;
    RecordingRoutes routes(c.navigator);
    c.rig.script.answer("POST", "/api/conversations",
                        jsonAnswer(Json{{"message", "Пользователь ограничил личные сообщения"}}, 403));
    CommunityScreen* screen = c.open(0);
    c.settle(2);
    c.rig.service.clearRequests();
    QTest::mouseClick(screen->memberTiles()[1]->writeButton(), Qt::LeftButton);
    QTRY_COMPARE(shownMessage(screen), QStringLiteral("Пользователь ограничил личные сообщения"));
    QVERIFY(shownMessageIsError(screen));
    // The checks below prove that something did not happen, so they wait until the requests have
    // ended and queued events have run. A route opened late would then be counted too.
    QTRY_COMPARE(c.rig.controller->api().requestsInFlight(), 0);
    QApplication::processEvents();
    QCOMPARE(routes.count(), 0);
    QCOMPARE(c.navigator.depth(), 1);
    // The exact list also shows that a refusal causes no reload of the conversations.
    QCOMPARE(sentRequests(c.rig), QStringList{"POST /api/conversations"});
    QCOMPARE(bodyText(c.rig.service.lastRequest()), dump(R"({"user_id":5})"));
    // The button can be used again after the refusal, so the user may retry.
    QVERIFY(screen->memberTiles()[1]->writeButton()->isEnabled());
}

void CommunityScreenTest::signedOutSeesHintAndWriteIsRefused() {
    // Without a sign-in the two expected requests are those for members and companies, which is
    // the count settle gets below.
    CommunityRig c(false);
    RecordingRoutes routes(c.navigator);
    CommunityScreen* screen = c.open(2);
    c.settle(2);
    // Signed out: no conversations request, a hint that cannot be pulled.
    QVERIFY(c.rig.service.requestsTo("/api/conversations").isEmpty());
    auto* list = screen->conversations();
    QVERIFY(list->signedOutState()->isVisible());
    QCOMPARE(list->signedOutState()->title(), QStringLiteral("Войдите, чтобы открыть сообщения"));
    QVERIFY(!list->refreshArea()->isVisible());

    // The members still show; "Написать" is refused with the service-free message.
    QTest::mouseClick(screen->tabBar()->tab(0), Qt::LeftButton);
    QTRY_COMPARE(screen->memberTiles().size(), 3);
    QTest::mouseClick(screen->memberTiles()[1]->writeButton(), Qt::LeftButton);
    QTRY_COMPARE(shownMessage(screen), QStringLiteral("Войдите в аккаунт."));
    QVERIFY(shownMessageIsError(screen));
    QCOMPARE(routes.count(), 0);
    // The refusal is decided in the app: the click shows the message without any POST being sent.
    QVERIFY(c.rig.service.requestsTo("/api/conversations").isEmpty());
}

void CommunityScreenTest::conversationRowsShowLastMessageAndUnread() {
    CommunityRig c;
    CommunityScreen* screen = c.open(2);
    c.settle(2);
    const QList<ConversationRow*> rows = screen->conversations()->rows();
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0]->title(), QStringLiteral("Ирина Котова"));
    // The line break in the message body becomes a space, so the preview stays on one line.
    QCOMPARE(rows[0]->subtitle(), QStringLiteral("Пришлю протокол ВИК завтра утром"));
    // A missing last_message and a null body lead to the same placeholder text.
    QCOMPARE(rows[1]->subtitle(), QStringLiteral("Диалог создан"));
    QCOMPARE(rows[2]->subtitle(), QStringLiteral("Диалог создан"));
    QCOMPARE(rows[0]->badge()->text(), QStringLiteral("3"));
    QVERIFY(rows[0]->badge()->isVisible());
    QVERIFY(!rows[1]->badge()->isVisible());
    // This record has no unread_count, which hides the badge just as a zero does.
    QVERIFY(!rows[2]->badge()->isVisible());
    // With a null display name the avatar falls back to this fixed letter.
    QCOMPARE(rows[2]->findChild<common::LetterAvatar*>()->letter(), QStringLiteral("T"));

    // A reload that read the first conversation updates its row in place.
    Json read = conversations();
    read["items"][0]["unread_count"] = 0;
    c.rig.script.answer("GET", "/api/conversations", jsonAnswer(read));
    screen->conversations()->refreshArea()->refresh();
    QTRY_VERIFY(!rows[0]->badge()->isVisible());
    // The lists hold pointers, so equality means the same three row objects survived the reload.
    // The rows taken before it also stay usable for the badge check above.
    QCOMPARE(screen->conversations()->rows(), rows);
}

void CommunityScreenTest::tappingAConversationOpensIt() {
    CommunityRig c;
    RecordingRoutes routes(c.navigator);
    CommunityScreen* screen = c.open(2);
    c.settle(2);
    QTest::mouseClick(screen->conversations()->rows()[1], Qt::LeftButton);
    // No wait is needed, unlike after the write button: the conversation exists already, so the
    // click opens its route at once. The id 45 belongs to the second record.
    QCOMPARE(routes.only(), nav::Route::conversation(45));
}

void CommunityScreenTest::noConversationsCannotBePulled() {
    CommunityRig c;
    // Replaces the rig's three conversations before the screen loads them. A successful but empty
    // answer leads to the empty state, not to the signed-out hint.
    c.rig.script.answer("GET", "/api/conversations", jsonAnswer(listOf({})));
    CommunityScreen* screen = c.open(2);
    c.settle(2);
    auto* list = screen->conversations();
    QVERIFY(list->emptyState()->isVisible());
    QCOMPARE(list->emptyState()->title(), QStringLiteral("Диалогов пока нет"));
    QVERIFY(!list->signedOutState()->isVisible());
    QVERIFY(!list->refreshArea()->isVisible());
}

void CommunityScreenTest::failedConversationsLoadShowsItsErrorThenRetry() {
    CommunityRig c;
    // Nothing held (the sign-in's list is gone), then the screen's own load fails.
    c.rig.script.answer("GET", "/api/conversations", jsonAnswer(listOf({})));
    // Runs to its end before the failing answer is set, leaving the controller with an empty list.
    // The error view is expected here with no conversations to show in its place.
    runTask(c.rig.controller->loadConversations());
    c.rig.script.answer("GET", "/api/conversations", jsonAnswer(Json{{"message", "Сообщения недоступны"}}, 503));
    c.rig.service.clearRequests();
    CommunityScreen* screen = c.open(2);
    c.settle(2);
    auto* list = screen->conversations();
    QCOMPARE(list->states()->state(), kit::LoadStateView::State::Error);
    kit::ErrorView* failure = list->states()->errorView();
    QVERIFY(failure->isVisible());
    QCOMPARE(failure->message(), QStringLiteral("Сообщения недоступны"));
    QVERIFY(!list->emptyState()->isVisible());

    c.rig.script.answer("GET", "/api/conversations", jsonAnswer(conversations()));
    c.rig.service.clearRequests();
    QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
    // The log was cleared before the click and a retry reloads just the conversations, so one
    // request is enough to wait for.
    c.settle(1);
    QCOMPARE(c.rig.requestTargets(), QStringList{"/api/conversations"});
    QCOMPARE(list->states()->state(), kit::LoadStateView::State::Content);
    QCOMPARE(list->rows().size(), 3);
    QVERIFY(list->refreshArea()->isVisible());
}

void CommunityScreenTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void CommunityScreenTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    {
        // The block ends the first rig, window included, before the signed-out one is built and
        // before the theme changes back.
        CommunityRig c;
        CommunityScreen* screen = c.open(0);
        c.settle(2);
        saveScreenshot(&c.navigator, QStringLiteral("community_members") + suffix);
        QTest::mouseClick(screen->tabBar()->tab(2), Qt::LeftButton);
        // Lets the page switch take effect before the picture is taken.
        QApplication::processEvents();
        saveScreenshot(&c.navigator, QStringLiteral("community_conversations") + suffix);
        QTest::mouseClick(screen->tabBar()->tab(1), Qt::LeftButton);
        QApplication::processEvents();
        saveScreenshot(&c.navigator, QStringLiteral("community_companies") + suffix);
    }
    {
        CommunityRig c(false);
        c.open(2);
        c.settle(2);
        saveScreenshot(&c.navigator, QStringLiteral("community_signed_out") + suffix);
    }
    // The theme belongs to the whole application and initTestCase sets it just once, so the dark
    // row has to put the light one back for whatever runs next.
    theme::apply(*qApp, theme::Brightness::Light);
}

// Creates the QApplication that the widgets and the qApp calls above depend on, then runs the
// tests.
QTEST_MAIN(CommunityScreenTest)
#include "community_screen_test.moc"
