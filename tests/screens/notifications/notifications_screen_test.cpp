/*
 * Drives the notifications screen against scripted server answers and checks both what it shows
 * and which requests it sends. A NotificationsRig signs in, scripts the list and forgets the
 * requests made so far. A test then calls open(), waits with settle(), and reads cards, load state
 * and message bar. To change what the server says, script the new answer before the press, pull or
 * reload that should receive it. Requests are compared in order, so clearing them marks where a
 * test starts counting.
 */
#include "screens/notifications/notifications_screen.h"

#include "core/app_controller_fixture.h"
#include "support/widget_helpers.h"
#include "widgets/common/empty_state.h"
#include "widgets/kit/button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/nav/navigator.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QTimeZone>

using namespace torvan;
using namespace torvan::test;
using torvan::notifications::NotificationCard;
using torvan::notifications::NotificationsScreen;

// Needed for the Json column in the table of read values; without it Json cannot be stored in a
// QVariant.
Q_DECLARE_METATYPE(torvan::Json)

namespace {

const QString kList = QStringLiteral("/api/notifications");
const QString kReadAll = QStringLiteral("/api/notifications/read-all");

// Passing a discarded value as read leaves the key out of the record, which is a different case
// from a JSON null. The title and body are the texts openingLoadsTheList expects, so change them
// together.
Json notification(qint64 id, Json read, const char* createdAt = "2026-12-10T09:30:00Z") {
    Json record{{"id", id}, {"title", "Новый ответ на ваш вопрос"}, {"body", "Игорь ответил: проверьте газ."},
                {"created_at", createdAt}};
    if (!read.is_discarded()) record["read"] = std::move(read);
    return record;
}

struct NotificationsRig {
    explicit NotificationsRig(const Json& list) {
        rig.signIn(userRecord(7));
        // After the sign-in, whose own loads answer a list of their own.
        rig.script.answer("GET", "/api/notifications", jsonAnswer(list));
        // Drops the requests of the sign-in, so the targets a test compares begin with the
        // screen's own load.
        rig.service.clearRequests();
    }
    // Returns while the list may still be loading. This lets a test set the clock or look at the
    // app bar before calling settle().
    NotificationsScreen* open() {
        screen = new NotificationsScreen(*rig.controller);
        navigator.setRoot(screen);
        navigator.resize(520, 720);
        navigator.show();
        return screen;
    }
    // Until the screen's own load has landed and been shown.
    void settle() {
        // On a timeout this macro reports the failure and returns from settle() alone, so the
        // function has to stay void and the calling test goes on to its next line.
        QTRY_VERIFY(rig.controller->api().requestsInFlight() == 0);
        // The order matters: once no request is in flight, pending controller notifications are
        // delivered, and then the event loop handles the widget work they caused. Reading cards
        // earlier could show the previous list.
        rig.controller->flushNotifications();
        QApplication::processEvents();
    }
    // Gives an empty string when there is no bar host or no current bar, so comparing with
    // QString() means "no message shown".
    QString shownMessage() const {
        auto* host = kit::MessageBarHost::of(screen);
        return host && host->currentBar() ? host->currentBar()->text() : QString();
    }

    // Members are destroyed in reverse order, so the navigator goes before the rig. Keep this
    // order: the screen placed in the navigator holds a reference to the rig's controller.
    ControllerRig rig;
    Navigator navigator;
    NotificationsScreen* screen = nullptr;
};

Json list(std::initializer_list<Json> items) { return listOf(items); }

}  // namespace

class NotificationsScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the other tests. The theme belongs to the whole application, which is why
    // screenshots() puts the light one back when it ends.
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void openingLoadsTheList();
    void unreadIsReadNotExactlyTrue_data();
    void unreadIsReadNotExactlyTrue();
    void emptyListShowsThePlaceholderAndCannotBePulled();
    void failedLoadShowsItsErrorThenRetryTheList();
    void readAllMarksFromTheReloadedList();
    void failedReadAllShowsItsMessage();
    void pullingReloads();
    void signOutEmptiesTheScreen();
    void dateTexts_data();
    void dateTexts();
    void dateTextOnTheSystemClock();
    void screenshots_data();
    void screenshots();
};

void NotificationsScreenTest::openingLoadsTheList() {
    NotificationsRig n(list({notification(1, false), notification(2, true)}));
    // Replaces the rig's two records by three, so the cards prove that opening the screen fetched
    // a new list.
    n.rig.script.answer("GET", "/api/notifications",
                        jsonAnswer(list({notification(3, false), notification(1, false), notification(2, true)})));
    n.open();
    QCOMPARE(n.screen->appBar() != nullptr, true);
    QCOMPARE(n.screen->readAllButton()->text(), QStringLiteral("Прочитать все"));
    n.settle();
    QCOMPARE(n.rig.requestTargets(), QStringList({kList}));
    QStringList ids;
    // Despite its name, ids collects the unread flags, with true written as "1". Records 3 and 1
    // are unread and 2 is read, giving "1", "1", "0" in list order.
    for (NotificationCard* card : n.screen->cards()) ids << QString::number(card->unread());
    QCOMPARE(ids, QStringList({"1", "1", "0"}));
    QCOMPARE(n.screen->cards().first()->title(), QStringLiteral("Новый ответ на ваш вопрос"));
    QCOMPARE(n.screen->cards().first()->body(), QStringLiteral("Игорь ответил: проверьте газ."));
    // 8 px between the cards.
    const QList<NotificationCard*> cards = n.screen->cards();
    QCOMPARE(cards[1]->y() - (cards[0]->y() + cards[0]->height()), 8);
}

// A notification counts as read only when the value is the JSON boolean true. The text "true", the
// number 1, null and a missing key all leave it unread.
void NotificationsScreenTest::unreadIsReadNotExactlyTrue_data() {
    QTest::addColumn<Json>("read");
    QTest::addColumn<bool>("unread");
    QTest::newRow("true") << Json(true) << false;
    QTest::newRow("false") << Json(false) << true;
    QTest::newRow("missing") << Json(Json::value_t::discarded) << true;
    QTest::newRow("null") << Json(nullptr) << true;
    QTest::newRow("text true") << Json("true") << true;
    QTest::newRow("one") << Json(1) << true;
}

void NotificationsScreenTest::unreadIsReadNotExactlyTrue() {
    QFETCH(Json, read);
    QFETCH(bool, unread);
    Json record = notification(1, read);
    // Without a body the card has to report an empty text; this is checked for each row below.
    record.erase("body");
    NotificationsRig n(list({record}));
    n.open();
    n.settle();
    QCOMPARE(n.screen->cards().size(), 1);
    NotificationCard* card = n.screen->cards().first();
    QCOMPARE(card->unread(), unread);
    QCOMPARE(card->iconName(), unread ? QStringLiteral("notifications_active") : QStringLiteral("notifications_none"));
    QCOMPARE(card->body(), QString());
    if (unread) {
        const QColor expected = kit::colors(card).primaryContainer;
        // rgb() ignores opacity, so the colour and its alpha are checked separately.
        QCOMPARE(card->tint().rgb(), expected.rgb());
        // Allows for alpha rounding: in 8 bits 0.35 becomes 89/255, about 0.349, which is off by
        // 0.001 and still passes.
        QVERIFY(qAbs(card->tint().alphaF() - 0.35) < 0.002);
        // The tint is what the card paints.
        const QImage picture = card->grab().toImage();
        QVERIFY(picture.pixelColor(card->width() / 2, 4) != kit::colors(card).surface);
    } else {
        // An invalid colour is how a read card says it has no tint.
        QVERIFY(!card->tint().isValid());
    }
}

void NotificationsScreenTest::emptyListShowsThePlaceholderAndCannotBePulled() {
    NotificationsRig n(list({}));
    n.open();
    n.settle();
    QCOMPARE(n.screen->states()->state(), kit::LoadStateView::State::Empty);
    // The cast gives null if the view is of another class, so the check below has to come before
    // title() and iconName().
    auto* empty = qobject_cast<common::EmptyState*>(n.screen->states()->view(kit::LoadStateView::State::Empty));
    QVERIFY(empty && empty->isVisible());
    QCOMPARE(empty->title(), QStringLiteral("Новых уведомлений нет"));
    QCOMPARE(empty->iconName(), QStringLiteral("notifications_none"));
    QVERIFY(!n.screen->refreshArea()->isRefreshEnabled());
    // Still pressable on an empty list.
    n.rig.script.answer("POST", kReadAll, jsonAnswer(Json::object()));
    QVERIFY(n.screen->readAllButton()->isEnabled());
    QTest::mouseClick(n.screen->readAllButton(), Qt::LeftButton);
    n.settle();
    // The opening load, the press, and the reload that follows a successful "read all", even with
    // nothing to mark.
    QCOMPARE(n.rig.requestTargets(), QStringList({kList, kReadAll, kList}));
}

void NotificationsScreenTest::failedLoadShowsItsErrorThenRetryTheList() {
    NotificationsRig n(list({}));
    // Nothing held (the sign-in's list is gone), then the screen's own load fails.
    runTask(n.rig.controller->loadNotifications());
    n.rig.script.answer("GET", "/api/notifications", jsonAnswer(Json{{"message", "Уведомления недоступны"}}, 502));
    n.rig.service.clearRequests();
    n.open();
    n.settle();
    QCOMPARE(n.screen->states()->state(), kit::LoadStateView::State::Error);
    kit::ErrorView* failure = n.screen->states()->errorView();
    QVERIFY(failure->isVisible());
    // The text comes from the "message" field of the failed answer.
    QCOMPARE(failure->message(), QStringLiteral("Уведомления недоступны"));

    // The new answer must be in place before the press, or the retry would meet the failure again.
    n.rig.script.answer("GET", "/api/notifications", jsonAnswer(list({notification(4, false)})));
    QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
    n.settle();
    QCOMPARE(n.screen->states()->state(), kit::LoadStateView::State::Content);
    QCOMPARE(n.screen->cards().size(), 1);
    QVERIFY(n.screen->cards().first()->isVisible());
    // The failed load and one retry, with nothing sent in between.
    QCOMPARE(n.rig.requestTargets(), QStringList({kList, kList}));
}

void NotificationsScreenTest::readAllMarksFromTheReloadedList() {
    NotificationsRig n(list({notification(1, false), notification(2, Json(Json::value_t::discarded))}));
    n.open();
    n.settle();
    // Both records count: one has read set to false, the other has no read key.
    QCOMPARE(n.rig.controller->unreadNotifications(), 2);
    n.rig.script.answer("POST", kReadAll, jsonAnswer(Json::object()));
    // The POST answers with an empty object, so the cards can turn read only through this second
    // list.
    n.rig.script.answer("GET", "/api/notifications", jsonAnswer(list({notification(1, true), notification(2, true)})));
    n.rig.service.clearRequests();

    QTest::mouseClick(n.screen->readAllButton(), Qt::LeftButton);
    // Waits for both requests in this order; a list fetched before the POST would not carry the
    // new marks.
    QTRY_COMPARE(n.rig.requestTargets(), QStringList({kReadAll, kList}));
    n.settle();
    for (NotificationCard* card : n.screen->cards()) QVERIFY(!card->unread() && !card->tint().isValid());
    QCOMPARE(n.rig.controller->unreadNotifications(), 0);
    QCOMPARE(n.shownMessage(), QString());
    // No busy state: a second press sends a second request.
    QTest::mouseClick(n.screen->readAllButton(), Qt::LeftButton);
    QTest::mouseClick(n.screen->readAllButton(), Qt::LeftButton);
    // One press above and two here make three. The presses follow each other without waiting, so
    // disabling the button during a request would break this count.
    QTRY_COMPARE(n.rig.requestTargets().count(kReadAll), 3);
    n.settle();
}

void NotificationsScreenTest::failedReadAllShowsItsMessage() {
    NotificationsRig n(list({notification(1, false)}));
    n.open();
    n.settle();
    n.rig.script.answer("POST", kReadAll, jsonAnswer(Json{{"message", "Сервис уведомлений недоступен"}}, 503));
    n.rig.service.clearRequests();
    QTest::mouseClick(n.screen->readAllButton(), Qt::LeftButton);
    QTRY_COMPARE(n.shownMessage(), QStringLiteral("Сервис уведомлений недоступен"));
    // currentBar() can be used directly because the wait above ended on a non-empty text, which
    // shownMessage() returns only when a bar exists.
    auto* bar = kit::MessageBarHost::of(n.screen)->currentBar();
    QCOMPARE(bar->background().rgb(), kit::colors(n.screen).error.rgb());
    // Checked as soon as the message appears, before settle() would wait for a reload to finish
    // and hide it. The request list below then confirms that nothing but the POST was sent.
    QVERIFY2(n.rig.onTheWire() == 0, "a failed \"read all\" reloaded the list");
    n.settle();
    QCOMPARE(n.rig.requestTargets(), QStringList({kReadAll}));
    // A failed request must not mark anything locally.
    QVERIFY(n.screen->cards().first()->unread());
}

void NotificationsScreenTest::pullingReloads() {
    NotificationsRig n(list({notification(1, false)}));
    n.open();
    n.settle();
    // Record 1 changes from unread to read and record 4 is new, so the reload must both update a
    // card and add one.
    n.rig.script.answer("GET", "/api/notifications", jsonAnswer(list({notification(1, true), notification(4, false)})));
    n.rig.service.clearRequests();
    QVERIFY(n.screen->refreshArea()->isRefreshEnabled());
    n.screen->refreshArea()->refresh();
    // Waits for the pull indicator to end by itself, which shows that the refresh area learns when
    // the load is over.
    QTRY_VERIFY(!n.screen->refreshArea()->isRefreshing());
    n.settle();
    QCOMPARE(n.rig.requestTargets(), QStringList({kList}));
    QCOMPARE(n.screen->cards().size(), 2);
    QVERIFY(!n.screen->cards().first()->unread());
}

void NotificationsScreenTest::signOutEmptiesTheScreen() {
    NotificationsRig n(list({notification(1, false)}));
    n.open();
    n.settle();
    QCOMPARE(n.screen->cards().size(), 1);
    n.rig.script.answer("POST", "/api/auth/logout", jsonAnswer(Json::object()));
    // Signing out while the screen is still open must remove the cards it already shows, leaving
    // the empty state and not an error.
    runTask(n.rig.controller->logout());
    n.settle();
    QCOMPARE(n.screen->states()->state(), kit::LoadStateView::State::Empty);
    QVERIFY(n.screen->cards().isEmpty());
}

void NotificationsScreenTest::dateTexts_data() {
    QTest::addColumn<QString>("createdAt");
    QTest::addColumn<QString>("shown");
    // "Now" is 17 December 2026, 15:40 local time.
    QTest::newRow("today") << "2026-12-17T09:05:00" << "сегодня, 09:05";
    // The day is decided by the calendar and not by elapsed hours: 23:59 is less than 16 hours
    // before 15:40, yet it reads as yesterday.
    QTest::newRow("yesterday") << "2026-12-16T23:59:00" << "вчера";
    QTest::newRow("earlier") << "2026-12-02T10:00:00" << "2 дек.";
    QTest::newRow("missing") << "" << "";
}

void NotificationsScreenTest::dateTexts() {
    QFETCH(QString, createdAt);
    QFETCH(QString, shown);
    Json record = notification(1, false);
    // An empty cell removes the key, so the row tests a missing date and not an empty text.
    if (createdAt.isEmpty()) {
        record.erase("created_at");
    } else {
        record["created_at"] = createdAt.toStdString();
    }
    NotificationsRig n(list({record}));
    n.open();
    // Set before settle(), so the list is shown against the fixed day. The times in the table have
    // no offset and are read in the same local zone as this clock.
    n.screen->setClock([] { return QDateTime(QDate(2026, 12, 17), QTime(15, 40), QTimeZone::systemTimeZone()); });
    n.settle();
    QCOMPARE(n.screen->cards().first()->date(), shown);
}

void NotificationsScreenTest::dateTextOnTheSystemClock() {
    const QDateTime now = QDateTime::currentDateTime();
    Json record = notification(1, true);
    // Written in UTC with a "Z", while the expected text uses local time, so the card has to
    // convert the zone.
    record["created_at"] = now.toUTC().toString(Qt::ISODate).toStdString();
    Json earlier = notification(2, true);
    earlier["created_at"] = now.addDays(-1).toUTC().toString(Qt::ISODate).toStdString();
    NotificationsRig n(list({record, earlier}));
    n.open();
    n.settle();
    // Past midnight the first record would rightly read as yesterday, so the comparison is
    // skipped. The test asks after settle(), when the texts have already been made.
    if (QDateTime::currentDateTime().date() != now.date()) QSKIP("the day turned during the test");
    QCOMPARE(n.screen->cards().first()->date(), QStringLiteral("сегодня, ") + now.toString(QStringLiteral("HH:mm")));
    QCOMPARE(n.screen->cards().last()->date(), QStringLiteral("вчера"));
}

void NotificationsScreenTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void NotificationsScreenTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    // Applied before the screen is built, so its widgets start with the right colours.
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    {
        Json unread = notification(1, false, "2026-12-17T09:05:00");
        // The discarded value leaves read out, so this card is drawn as unread.
        Json yesterday = notification(2, Json(Json::value_t::discarded), "2026-12-16T18:00:00");
        yesterday["title"] = "Отклик на вакансию «Сварщик НАКС»";
        yesterday["body"] = "Кандидат Анна Кравец откликнулась на вашу вакансию.";
        Json read = notification(3, true, "2026-12-02T10:00:00");
        read["title"] = "Публикация одобрена";
        // A null body puts a card without body text in the picture beside the two that have one.
        read["body"] = nullptr;
        NotificationsRig n(list({unread, yesterday, read}));
        n.open();
        n.screen->setClock([] { return QDateTime(QDate(2026, 12, 17), QTime(15, 40), QTimeZone::systemTimeZone()); });
        n.settle();
        saveScreenshot(&n.navigator, QStringLiteral("notifications") + suffix);
    }
    {
        // The block above has closed, so its rig and window are gone before this one signs in
        // again.
        NotificationsRig n(list({}));
        n.open();
        n.settle();
        saveScreenshot(&n.navigator, QStringLiteral("notifications_empty") + suffix);
    }
    theme::apply(*qApp, theme::Brightness::Light);
}

// Widgets need a full QApplication, which this macro creates before the tests run.
QTEST_MAIN(NotificationsScreenTest)
#include "notifications_screen_test.moc"
