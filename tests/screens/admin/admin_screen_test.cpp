/*
 * Drives the staff console through real mouse clicks and typed text against a scripted service,
 * then compares the widgets shown with the requests the service recorded. AdminRig scripts the
 * answers, signs a user in and opens the screen; the tests then work through cards, the dispute
 * sheet and the text prompt. An answer has to be scripted before the action that asks for it, and
 * scripting the same route again replaces the earlier answer. Reloads are told by counting the
 * statistics requests: one after opening, two after a decision that went through.
 */
#include "screens/admin/admin_screen.h"

#include "core/app_controller_fixture.h"
#include "core/external_links.h"
#include "screens/admin/admin_cards.h"
#include "support/in_flight.h"
#include "support/widget_helpers.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/bottom_sheet.h"
#include "widgets/kit/button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/text_field.h"
#include "widgets/kit/text_prompt.h"
#include "widgets/nav/navigator.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextEdit>

using namespace torvan;
using namespace torvan::test;
using torvan::admin::AdminScreen;
using torvan::admin::CompetencyCard;
using torvan::admin::DisputeCard;
using torvan::admin::UserCard;

// The prompt columns hold an optional text: no value means the prompt is cancelled, which differs
// from confirming a blank one.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// The last element is a string and not a record, so five elements must give four users. "Томск"
// occurs in the first user's name, the second's city and the third's e-mail, which lets one query
// test all three fields. The fourth user has neither name nor role, to exercise the defaults.
Json users() {
    return listOf({Json{{"id", 1}, {"display_name", "Анна Томская"}, {"email", "anna@weld.ru"}, {"city", "Казань"},
                        {"role", "admin"}},
                   Json{{"id", 2}, {"display_name", "Пётр"}, {"email", "petr@weld.ru"}, {"city", "Томск"},
                        {"role", "moderator"}},
                   Json{{"id", 3}, {"display_name", "Ольга"}, {"email", "olga@томск.рф"}, {"city", "Пермь"},
                        {"role", "company"}},
                   Json{{"id", 4}, {"email", "x@weld.ru"}, {"city", "Омск"}},
                   "не запись"});
}

// The id 5.9 is deliberate: the review request is expected at .../5/review, so a fractional id is
// cut down to its whole part.
Json verifications() {
    return Json{{"competencies", Json::array({Json{{"id", 5.9}, {"process_code", "РД"}, {"material_group", "M01"},
                                                   {"user_name", "Иван"}, {"supporting_document_title", "Удостоверение НАКС"}}})},
                {"disputes", Json::array({Json{{"id", 8}, {"project_title", "Эстакада"}, {"opened_by_name", "Заказчик"},
                                               {"details", "Швы не прошли УЗК."}}})}};
}

// The console's first load, sorted.
QStringList firstLoad() {
    // Kept in sorted order because it is compared with sentSorted().
    return {"GET /api/admin/stats", "GET /api/admin/users?per_page=50", "GET /api/admin/verifications"};
}

// Two competencies waiting and the dispute.
Json twoCompetencies() {
    Json both = verifications();
    // Appended last, so competency 6 is the card at index 1 and competency 5 stays at index 0.
    both["competencies"].push_back(Json{{"id", 6}, {"process_code", "ААД"}, {"material_group", "M21"},
                                        {"user_name", "Олег"}, {"supporting_document_title", "Протокол"}});
    return both;
}

const QString kReview5 = QStringLiteral("/api/admin/engineering-competencies/5/review");

struct AdminRig {
    // A null `role` leaves the rig signed out. Requests made by signing in are cleared, so what
    // the tests see starts with the console's first load.
    explicit AdminRig(const char* role = "moderator") {
        // "answers" is left out and one count is the fraction 3.0, to pin how a tile shows a
        // missing number and a non-integer one.
        rig.script.answer("GET", "/api/admin/stats",
                          jsonAnswer(Json{{"stats", {{"users", 1200}, {"published", 48}, {"companies", 12},
                                                     {"job_applications", 7}, {"engineering_projects", 3.0}}}}));
        rig.script.answer("GET", "/api/admin/users?per_page=50", jsonAnswer(users()));
        rig.script.answer("GET", "/api/admin/verifications", jsonAnswer(verifications()));
        rig.script.answer("PATCH", "/api/admin/engineering-disputes/8", jsonAnswer(Json{{"ok", true}}));
        rig.script.answer("POST", "/api/admin/engineering-competencies/5/review", jsonAnswer(Json{{"ok", true}}));
        if (role) rig.signIn(userRecord(3, role));
        rig.service.clearRequests();
        navigator.resize(560, 1500);
    }
    // Returns once the first load has ended, whether it succeeded or not, so tests can look at
    // cards or at the placeholder straight away.
    AdminScreen* open() {
        screen = new AdminScreen(*rig.controller);
        navigator.setRoot(screen);
        navigator.show();
        settle();
        return screen;
    }
    // Waits for the screen, then for the client, and finally runs the events still queued. It
    // needs `screen`, so open() must come first. A time-out here marks the test as failed but
    // returns only from this method.
    void settle() {
        QTRY_VERIFY(!screen->loading());
        QTRY_COMPARE(rig.controller->api().requestsInFlight(), 0);
        QApplication::processEvents();
    }
    // One load of the console asks for the statistics once, so this is the number of loads so far.
    int overviewLoads() const { return int(rig.service.requestsTo(QStringLiteral("/api/admin/stats")).size()); }
    // "METHOD target" of every request so far, sorted: loads that start
    // together reach the service in any order.
    QStringList sentSorted() const {
        QStringList sent = sentRequests(rig);
        sent.sort();
        return sent;
    }
    QStringList shownNames() const {
        QStringList names;
        for (UserCard* card : screen->shownUsers()) names << card->name();
        return names;
    }
    // Answers the open text prompt with `text` (nullopt: "Отмена").
    void answerPrompt(const std::optional<QString>& text) {
        kit::TextPrompt* prompt = nullptr;
        // The assignment sits inside the condition on purpose: the search is repeated until the
        // prompt exists and is visible, and `prompt` then points to it.
        QTRY_VERIFY((prompt = screen->findChild<kit::TextPrompt*>()) && prompt->isVisible());
        if (!text) {
            QTest::mouseClick(prompt->cancelButton(), Qt::LeftButton);
            return;
        }
        typeText(prompt->field()->textEdit(), *text);
        QTest::mouseClick(prompt->saveButton(), Qt::LeftButton);
    }
    // Opens the sheet of the first dispute and clicks the choice with the matching object name,
    // such as dispute-status-closed. For a status that needs a resolution a prompt follows, to be
    // handled with answerPrompt().
    void chooseStatus(const QString& status) {
        QTest::mouseClick(screen->disputeCards().first(), Qt::LeftButton);
        QTRY_VERIFY(screen->disputeSheet() && screen->disputeSheet()->isOpen());
        QTest::mouseClick(findNamed(screen->disputeSheet(), QStringLiteral("dispute-status-") + status), Qt::LeftButton);
    }

    // Members are destroyed in reverse order: the navigator goes first, while the controller
    // behind its screen still exists.
    ControllerRig rig;
    Navigator navigator;
    AdminScreen* screen = nullptr;
};

// Gives an empty text both when there is no message bar host and when no bar is shown, so
// comparing with QString() checks that nothing was announced.
QString shownMessage(QWidget* widget) {
    auto* host = kit::MessageBarHost::of(widget);
    return host && host->currentBar() ? host->currentBar()->text() : QString();
}

// Compares rgb() values, which leave out the alpha channel, so a translucent background of the
// same colour would match as well.
bool shownMessageIsError(QWidget* widget) {
    auto* host = kit::MessageBarHost::of(widget);
    return host && host->currentBar() && host->currentBar()->background().rgb() == kit::colors(widget).error.rgb();
}

}  // namespace

class AdminScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Without animation sheets open and close at once. Light is the starting theme for all tests,
    // and screenshots() returns to it.
    void initTestCase() {
        theme::apply(*qApp, theme::Brightness::Light);
        kit::BottomSheet::setAnimationDuration(0);
    }
    void staffSeeTheConsole();
    void othersSendNoRequest_data();
    void othersSendNoRequest();
    void failedLoadIsTitledByItsCause_data();
    void failedLoadIsTitledByItsCause();
    void userFilter_data();
    void userFilter();
    void roleBadgesAndLetters();
    void disputeResolution_data();
    void disputeResolution();
    void takingADisputeIntoWorkAsksNothing();
    void competencyDecisions_data();
    void competencyDecisions();
    void failedDecisionShowsItsMessageAndDoesNotReload();
    void failedDisputeUpdateShowsItsMessageAndDoesNotReload();
    void decisionsOnTwoRecordsRunAtOnce_data();
    void decisionsOnTwoRecordsRunAtOnce();
    void aSecondDecisionOnTheSameRecordIsNotOffered_data();
    void aSecondDecisionOnTheSameRecordIsNotOffered();
    void noVerificationsHidesBothSections();
    void webAdministrationOpensInTheBrowser();
    void screenshots_data();
    void screenshots();
};

void AdminScreenTest::staffSeeTheConsole() {
    AdminRig a;
    a.open();
    QCOMPARE(a.screen->states()->state(), kit::LoadStateView::State::Content);
    QStringList tiles;
    // Joins label and value so one comparison covers the texts, the values and the order of the
    // tiles: the missing count shows as 0 and 3.0 keeps its fraction.
    for (admin::StatCard* card : a.screen->stats()->cards()) tiles << card->label() + u'=' + card->value();
    QCOMPARE(tiles, (QStringList{"Пользователи=1200", "Публикации=48", "Ответы=0", "Компании=12", "Отклики=7",
                                 "Инж. проекты=3.0"}));
    // Two columns of tiles 1.75 times as wide as high.
    const QRect first = a.screen->stats()->cards().at(0)->geometry();
    // Equal tops put the first two tiles in one row. The ratio has a tolerance because sizes are
    // whole pixels: 262 by 150, for example, gives 1.747 and not 1.75.
    QCOMPARE(a.screen->stats()->cards().at(1)->geometry().top(), first.top());
    QVERIFY(qAbs(first.width() / double(first.height()) - 1.75) < 0.02);
    QCOMPARE(a.screen->disputeCards().size(), 1);
    QCOMPARE(a.screen->disputeCards().first()->line(), QStringLiteral("Заказчик · Швы не прошли УЗК."));
    QCOMPARE(a.screen->competencyCards().first()->title(), QStringLiteral("РД · M01"));
    // Four and not five: the element that is no record is not counted.
    QCOMPARE(a.screen->usersHeading(), QStringLiteral("Пользователи: 4"));
    QCOMPARE(a.sentSorted(), firstLoad());
}

void AdminScreenTest::othersSendNoRequest_data() {
    QTest::addColumn<QString>("role");  // empty: signed out
    QTest::newRow("member") << "user";
    QTest::newRow("company") << "company";
    QTest::newRow("signed out") << "";
}

void AdminScreenTest::othersSendNoRequest() {
    QFETCH(QString, role);
    // Holds the bytes in a named variable because the rig receives a bare pointer into them.
    const QByteArray roleText = role.toUtf8();
    AdminRig a(role.isEmpty() ? nullptr : roleText.constData());
    a.open();
    common::EmptyState* placeholder = a.screen->placeholder();
    QVERIFY(placeholder && placeholder->isVisible());
    QCOMPARE(placeholder->title(), QStringLiteral("Нет доступа"));
    QCOMPARE(placeholder->message().value_or(QString()), QStringLiteral("Раздел доступен только администрации."));
    // The refresh button is there even without access, so the role has to be checked on refresh
    // too and not just on opening. Looking both right after the click and again after settling
    // covers a request under way as well as one already recorded.
    QTest::mouseClick(findNamed(a.screen, "admin-refresh"), Qt::LeftButton);
    QVERIFY2(a.rig.onTheWire() == 0, "the refresh of a user without access sent a request");
    a.settle();
    QCOMPARE(sentRequests(a.rig), QStringList());
}

void AdminScreenTest::failedLoadIsTitledByItsCause_data() {
    QTest::addColumn<int>("status");  // 0: the connection drops
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");
    QTest::newRow("refused") << 403 << "Нет доступа" << "lock";
    QTest::newRow("signed out by the service") << 401 << "Нет доступа" << "lock";
    QTest::newRow("network") << 0 << "Не удалось загрузить данные" << "cloud_off";
    QTest::newRow("server error") << 500 << "Не удалось загрузить данные" << "cloud_off";
}

void AdminScreenTest::failedLoadIsTitledByItsCause() {
    QFETCH(int, status);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    AdminRig a;
    // Only one of the three loads fails, yet the placeholder must replace the whole console rather
    // than leave it half filled.
    a.rig.script.answer("GET", "/api/admin/verifications",
                        status == 0 ? FakeAnswer::dropped()
                                    : jsonAnswer(Json{{"message", "Ответ сервиса"}}, status));
    a.open();
    common::EmptyState* placeholder = a.screen->placeholder();
    QVERIFY(placeholder && placeholder->isVisible());
    QCOMPARE(placeholder->title(), title);
    QCOMPARE(placeholder->iconName(), icon);
    QVERIFY(a.screen->error());
    QCOMPARE(placeholder->message().value_or(QString()), *a.screen->error());
    // With an HTTP status the service's own message is shown word for word. A dropped connection
    // has no such message, so that row checks only that the placeholder and error() agree.
    if (status != 0) QCOMPARE(*a.screen->error(), QStringLiteral("Ответ сервиса"));

    // The app bar's refresh loads again.
    a.rig.script.answer("GET", "/api/admin/verifications", jsonAnswer(verifications()));
    QTest::mouseClick(findNamed(a.screen, "admin-refresh"), Qt::LeftButton);
    a.settle();
    QCOMPARE(a.screen->states()->state(), kit::LoadStateView::State::Content);
    // The failed load counts too: one on opening and one from the refresh.
    QCOMPARE(a.overviewLoads(), 2);
}

void AdminScreenTest::userFilter_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("names");
    // The last name is empty because the fourth user has none; such a user is still listed.
    QTest::newRow("empty") << "" << QStringList{"Анна Томская", "Пётр", "Ольга", ""};
    QTest::newRow("city, name or e-mail, any case, blanks around")
        << "  ТОМСК " << QStringList{"Анна Томская", "Пётр", "Ольга"};
    // Finds the user without a name, so a missing field must not keep the others from matching.
    QTest::newRow("e-mail") << "x@weld" << QStringList{""};
    QTest::newRow("none") << "Владивосток" << QStringList{};
}

void AdminScreenTest::userFilter() {
    QFETCH(QString, query);
    QFETCH(QStringList, names);
    AdminRig a;
    a.open();
    typeText(a.screen->filterField()->lineEdit(), query);
    QCOMPARE(a.shownNames(), names);
    // The heading counts the users left by the filter, not all that were loaded.
    QCOMPARE(a.screen->usersHeading(), QStringLiteral("Пользователи: ") + QString::number(names.size()));
    // The filter survives a reload.
    QTest::mouseClick(findNamed(a.screen, "admin-refresh"), Qt::LeftButton);
    a.settle();
    // The field keeps the text exactly as typed. The blanks are ignored for matching but not
    // removed from the input.
    QCOMPARE(a.screen->filterField()->text(), query);
    QCOMPARE(a.shownNames(), names);
    QCOMPARE(a.overviewLoads(), 2);
}

void AdminScreenTest::roleBadgesAndLetters() {
    AdminRig a;
    a.open();
    QStringList shown;
    for (UserCard* card : a.screen->shownUsers()) {
        // Encodes the badge colour as a letter: "o" for this one colour, "t" for whatever else it
        // may be. Only the administrator's badge is expected to have it.
        shown << card->letter() + u' ' + card->badge()->text() + u' '
                     + (card->badge()->color() == QColor::fromRgba(0xFFF36B21) ? u'o' : u't');
    }
    // The last entry comes from the record without name and role: it gets the letter T, not one
    // from its e-mail, and the role text of an ordinary member.
    QCOMPARE(shown, (QStringList{"А Админ o", "П Модератор t", "О Компания t", "T Участник t"}));
    // A name that starts with an emoji shows the whole emoji, never half of its pair.
    UserCard card(Json{{"display_name", "👷 Пётр"}, {"role", "moderator"}});
    // The emoji takes two UTF-16 units in a QString, so taking just the first QChar would yield an
    // unpaired surrogate.
    QCOMPARE(card.letter(), QStringLiteral("👷"));
}

// Ten characters are the minimum, counted after trimming. "Переделат" with four blanks on each
// side is 17 characters long but only 9 count, so it is refused; "Переделать" has exactly 10 and
// is sent without its blanks.
void AdminScreenTest::disputeResolution_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<QString>("sent");  // empty: nothing sent
    QTest::newRow("7 characters") << "resolved_customer" << std::optional<QString>(QStringLiteral("Передел"))
                                  << "";
    QTest::newRow("exactly 10 after trimming") << "resolved_contractor"
                                               << std::optional<QString>(QStringLiteral("   Переделать  "))
                                               << "Переделать";
    QTest::newRow("9 with blanks around") << "closed" << std::optional<QString>(QStringLiteral("    Переделат    "))
                                          << "";
    QTest::newRow("cancelled") << "closed" << std::optional<QString>() << "";
}

void AdminScreenTest::disputeResolution() {
    QFETCH(QString, status);
    QFETCH(std::optional<QString>, typed);
    QFETCH(QString, sent);
    AdminRig a;
    a.open();
    a.chooseStatus(status);
    a.answerPrompt(typed);
    if (sent.isEmpty()) {
        // The prompt must close even when the text is too short. The checks below then confirm
        // that it did so without a request, a reload or a message.
        QTRY_VERIFY(!a.screen->findChild<kit::TextPrompt*>());
        QVERIFY2(a.rig.onTheWire() == 0, "a resolution that is too short or cancelled sent a request");
        a.settle();
        QCOMPARE(a.sentSorted(), firstLoad());
        QCOMPARE(shownMessage(a.screen), QString());
        return;
    }
    QTRY_COMPARE(shownMessage(a.screen), QStringLiteral("Статус спора обновлён"));
    const auto patches = a.rig.service.requestsTo(QStringLiteral("/api/admin/engineering-disputes/8"));
    // Exactly one PATCH, holding the chosen status and the trimmed resolution.
    QCOMPARE(patches.size(), 1);
    QCOMPARE(patches.first().method, QByteArray("PATCH"));
    QCOMPARE(bodyText(patches.first()), dump(Json{{"status", status.toStdString()}, {"resolution", sent.toStdString()}}));
    QCOMPARE(a.overviewLoads(), 2);
}
// The status "reviewing" is sent as soon as it is chosen. The resolution still goes along as an
// empty string, so the body has the same two fields for each status.
void AdminScreenTest::takingADisputeIntoWorkAsksNothing() {
    AdminRig a;
    a.open();
    a.chooseStatus(QStringLiteral("reviewing"));
    QTRY_COMPARE(shownMessage(a.screen), QStringLiteral("Статус спора обновлён"));
    QVERIFY(!a.screen->findChild<kit::TextPrompt*>());
    const auto patches = a.rig.service.requestsTo(QStringLiteral("/api/admin/engineering-disputes/8"));
    QCOMPARE(patches.size(), 1);
    QCOMPARE(bodyText(patches.first()), dump(Json{{"status", "reviewing"}, {"resolution", ""}}));
    QCOMPARE(a.overviewLoads(), 2);

    // A dismissed sheet sends nothing.
    a.settle();
    // Cleared only after settling; otherwise requests of the reload could still arrive and be
    // blamed on the dismissed sheet.
    a.rig.service.clearRequests();
    QTest::mouseClick(a.screen->disputeCards().first(), Qt::LeftButton);
    QTRY_VERIFY(a.screen->disputeSheet() && a.screen->disputeSheet()->isOpen());
    a.screen->disputeSheet()->dismiss();
    QTRY_VERIFY(!a.screen->disputeSheet());
    QVERIFY2(a.rig.onTheWire() == 0, "the dismissed dispute sheet sent a request");
    a.settle();
    QCOMPARE(sentRequests(a.rig), QStringList());
}

// A rejection needs a reason of at least one character after trimming, unlike the ten asked of a
// dispute's resolution. Accepting asks for none and sends the reason empty.
void AdminScreenTest::competencyDecisions_data() {
    QTest::addColumn<bool>("accept");
    QTest::addColumn<std::optional<QString>>("typed");
    QTest::addColumn<QString>("body");  // empty: nothing sent
    QTest::newRow("accept") << true << std::optional<QString>() << R"({"status":"verified","reason":""})";
    QTest::newRow("reject, one character") << false << std::optional<QString>(QStringLiteral("  Х "))
                                           << R"({"status":"rejected","reason":"Х"})";
    QTest::newRow("reject, blanks only") << false << std::optional<QString>(QStringLiteral("   ")) << "";
    QTest::newRow("reject, cancelled") << false << std::optional<QString>() << "";
}

void AdminScreenTest::competencyDecisions() {
    QFETCH(bool, accept);
    QFETCH(std::optional<QString>, typed);
    QFETCH(QString, body);
    AdminRig a;
    a.open();
    auto* card = a.screen->competencyCards().first();
    QTest::mouseClick(accept ? card->acceptButton() : card->rejectButton(), Qt::LeftButton);
    // Accepting opens no prompt, so waiting for one there would run into the time-out.
    if (!accept) a.answerPrompt(typed);
    const QString path = QStringLiteral("/api/admin/engineering-competencies/5/review");
    if (body.isEmpty()) {
        QTRY_VERIFY(!a.screen->findChild<kit::TextPrompt*>());
        QVERIFY2(a.rig.onTheWire() == 0, "a blank or cancelled reason sent a request");
        a.settle();
        QCOMPARE(a.sentSorted(), firstLoad());
        QCOMPARE(shownMessage(a.screen), QString());
        return;
    }
    QTRY_COMPARE(shownMessage(a.screen), QStringLiteral("Решение сохранено"));
    QCOMPARE(a.rig.service.requestsTo(path).size(), 1);
    // Compared byte for byte, so the order of the fields matters here: status first, then reason.
    QCOMPARE(a.rig.service.requestsTo(path).first().body, body.toUtf8());
    QCOMPARE(a.overviewLoads(), 2);
}

void AdminScreenTest::failedDecisionShowsItsMessageAndDoesNotReload() {
    AdminRig a;
    a.open();
    // Scripted after open(), replacing the rig's successful answer for this route just before the
    // click.
    a.rig.script.answer("POST", "/api/admin/engineering-competencies/5/review",
                        jsonAnswer(Json{{"message", "Компетенция уже проверена"}}, 409));
    QTest::mouseClick(a.screen->competencyCards().first()->acceptButton(), Qt::LeftButton);
    QTRY_COMPARE(shownMessage(a.screen), QStringLiteral("Компетенция уже проверена"));
    QVERIFY(shownMessageIsError(a.screen));
    QVERIFY2(a.rig.onTheWire() == 0, "a refused decision reloaded the console");
    a.settle();
    // Appending keeps the list in order, since "POST" sorts after each "GET". Three loads and the
    // decision make four requests; a reload would add more.
    QCOMPARE(a.sentSorted(), firstLoad() << "POST /api/admin/engineering-competencies/5/review");
    QCOMPARE(a.overviewLoads(), 1);
    QCOMPARE(a.screen->states()->state(), kit::LoadStateView::State::Content);
}

// A refused status change: its message in the error colour, the console as it was, no reload.
void AdminScreenTest::failedDisputeUpdateShowsItsMessageAndDoesNotReload() {
    AdminRig a;
    a.open();
    a.rig.script.answer("PATCH", "/api/admin/engineering-disputes/8",
                        jsonAnswer(Json{{"message", "Спор уже закрыт"}}, 409));
    // With the first load cleared, the list checked below must consist of the PATCH alone.
    a.rig.service.clearRequests();
    a.chooseStatus(QStringLiteral("reviewing"));
    QTRY_COMPARE(shownMessage(a.screen), QStringLiteral("Спор уже закрыт"));
    QVERIFY(shownMessageIsError(a.screen));
    QVERIFY2(a.rig.onTheWire() == 0, "a refused dispute update reloaded the console");
    a.settle();
    QCOMPARE(sentRequests(a.rig), QStringList{"PATCH /api/admin/engineering-disputes/8"});
    QCOMPARE(bodyText(a.rig.service.lastRequest()), dump(Json{{"status", "reviewing"}, {"resolution", ""}}));
    QCOMPARE(a.screen->states()->state(), kit::LoadStateView::State::Content);
    // The dispute is still on show after the refusal, so the user can try again.
    QCOMPARE(a.screen->disputeCards().size(), 1);
}

// The second decision is made on another record in each of the ways the screen offers: directly,
// through the reason prompt, or through the sheet and its resolution prompt.
void AdminScreenTest::decisionsOnTwoRecordsRunAtOnce_data() {
    QTest::addColumn<QString>("second");  // accept, reject (asks a reason) or dispute (asks a resolution)
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("message");
    QTest::newRow("accept another") << "accept" << "/api/admin/engineering-competencies/6/review"
                                    << R"({"status":"verified","reason":""})" << "Решение сохранено";
    QTest::newRow("reject another with a reason") << "reject" << "/api/admin/engineering-competencies/6/review"
                                                  << R"({"status":"rejected","reason":"Нет подписи"})"
                                                  << "Решение сохранено";
    QTest::newRow("resolve a dispute") << "dispute" << "/api/admin/engineering-disputes/8"
                                       << R"({"status":"closed","resolution":"Работы переделаны"})"
                                       << "Статус спора обновлён";
}

// Holds back the answer to the first decision, carries a second one through on another record,
// then lets the first finish. The number of loads tells the stages apart: 1 after opening, 2 after
// the second decision, 3 after the first.
void AdminScreenTest::decisionsOnTwoRecordsRunAtOnce() {
    QFETCH(QString, second);
    QFETCH(QString, target);
    QFETCH(QString, body);
    QFETCH(QString, message);
    AdminRig a;
    a.rig.script.answer("GET", "/api/admin/verifications", jsonAnswer(twoCompetencies()));
    auto gate = std::make_shared<AnswerGate>();
    a.rig.script.answer("POST", kReview5, FakeAnswer::held(jsonAnswer(Json{{"ok", true}}), gate));
    a.rig.script.answer("POST", "/api/admin/engineering-competencies/6/review", jsonAnswer(Json{{"ok", true}}));
    a.open();
    QTest::mouseClick(a.screen->competencyCards().at(0)->acceptButton(), Qt::LeftButton);
    QVERIFY(a.rig.service.waitForRequests(1));

    // The first decision's answer is held back while the second one is made.
    if (second == u"dispute") {
        a.chooseStatus(QStringLiteral("closed"));
        a.answerPrompt(QStringLiteral("Работы переделаны"));
    } else {
        auto* other = a.screen->competencyCards().at(1);
        QTest::mouseClick(second == u"accept" ? other->acceptButton() : other->rejectButton(), Qt::LeftButton);
        if (second == u"reject") a.answerPrompt(QStringLiteral("Нет подписи"));
    }
    QTRY_COMPARE(shownMessage(a.screen), message);
    QCOMPARE(a.rig.service.requestsTo(target).size(), 1);
    // Parsed and dumped again before comparing, so the spacing of the expected text in the data
    // row does not matter.
    QCOMPARE(bodyText(a.rig.service.requestsTo(target).first()), dump(Json::parse(body.toStdString())));
    // Only the second decision has caused a reload so far; the first is still waiting for its
    // answer.
    QCOMPARE(a.overviewLoads(), 2);
    // The reload rebuilt the cards; the first record's decision still runs, so its new card waits.
    auto* first = a.screen->competencyCards().at(0);
    // This card was created after the decision began. Its buttons can be disabled only if the
    // running decision is remembered by record and not in the old card.
    QVERIFY(!first->acceptButton()->isEnabled());
    QVERIFY(!first->rejectButton()->isEnabled());

    // Releasing the answer ends the first decision, which brings its own reload and makes its
    // record available again.
    gate->open();
    QTRY_COMPARE(a.overviewLoads(), 3);
    a.settle();
    QTRY_VERIFY(a.screen->competencyCards().at(0)->acceptButton()->isEnabled());
    QTRY_COMPARE(shownMessage(a.screen), QStringLiteral("Решение сохранено"));
    // Neither the second decision nor the rebuilt card may have sent the first decision again.
    QCOMPARE(a.rig.service.requestsTo(kReview5).size(), 1);
}

void AdminScreenTest::aSecondDecisionOnTheSameRecordIsNotOffered_data() {
    QTest::addColumn<bool>("dispute");
    QTest::newRow("competency") << false;
    QTest::newRow("dispute") << true;
}

void AdminScreenTest::aSecondDecisionOnTheSameRecordIsNotOffered() {
    QFETCH(bool, dispute);
    AdminRig a;
    auto gate = std::make_shared<AnswerGate>();
    const QString target = dispute ? QStringLiteral("/api/admin/engineering-disputes/8") : kReview5;
    // The answer is held, so the decision stays in progress until the gate opens and the disabled
    // state can be examined without a race.
    a.rig.script.answer(dispute ? "PATCH" : "POST", target, FakeAnswer::held(jsonAnswer(Json{{"ok", true}}), gate));
    a.open();
    if (dispute) {
        a.chooseStatus(QStringLiteral("reviewing"));
    } else {
        QTest::mouseClick(a.screen->competencyCards().first()->acceptButton(), Qt::LeftButton);
    }
    QVERIFY(a.rig.service.waitForRequests(1));

    // While it runs the record's controls are disabled: no sheet, no prompt, no request.
    if (dispute) {
        DisputeCard* card = a.screen->disputeCards().first();
        QVERIFY(!card->isEnabled());
        // Clicked although disabled, to show that the click has no effect and not merely that the
        // card looks inactive.
        QTest::mouseClick(card, Qt::LeftButton);
        QVERIFY(!a.screen->disputeSheet());
    } else {
        CompetencyCard* card = a.screen->competencyCards().first();
        QVERIFY(!card->acceptButton()->isEnabled());
        QVERIFY(!card->rejectButton()->isEnabled());
        QTest::mouseClick(card->rejectButton(), Qt::LeftButton);
        QVERIFY(!a.screen->findChild<kit::TextPrompt*>());
        QTest::mouseClick(card->acceptButton(), Qt::LeftButton);
    }
    // The one exchange left is the held decision itself; a click that got through would have added
    // another.
    QCOMPARE(test::exchangesInFlight(&a.rig.controller->api()), 1);

    gate->open();
    QTRY_COMPARE(shownMessage(a.screen),
                 dispute ? QStringLiteral("Статус спора обновлён") : QStringLiteral("Решение сохранено"));
    a.settle();
    QCOMPARE(a.rig.service.requestsTo(target).size(), 1);
    // One load on opening and one after the decision, however many clicks were tried in between.
    QCOMPARE(a.overviewLoads(), 2);
    // The reloaded record is open to decisions again.
    QVERIFY(dispute ? a.screen->disputeCards().first()->isEnabled()
                    : a.screen->competencyCards().first()->rejectButton()->isEnabled());
}

void AdminScreenTest::noVerificationsHidesBothSections() {
    AdminRig a;
    // The answer has neither of the two lists. They must be read as empty, not as a failed load,
    // and the rest of the console still appears.
    a.rig.script.answer("GET", "/api/admin/verifications", jsonAnswer(Json::object()));
    a.open();
    // isHidden() tells whether the section itself was hidden, whereas isVisible() would also be
    // false because of a hidden parent.
    QVERIFY(findNamed(a.screen, "admin-disputes")->isHidden());
    QVERIFY(findNamed(a.screen, "admin-competencies")->isHidden());
    QVERIFY(a.screen->disputeCards().isEmpty());
    QCOMPARE(a.screen->usersHeading(), QStringLiteral("Пользователи: 4"));
}

void AdminScreenTest::webAdministrationOpensInTheBrowser() {
    QList<QUrl> opened;
    // Records the address instead of starting a browser. Returning true reports the address as
    // opened.
    const ExternalUrlOpener previous = setExternalUrlOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    AdminRig a;
    a.open();
    QTest::mouseClick(findNamed(a.screen, "admin-web"), Qt::LeftButton);
    // Restored before the first check: a failing QCOMPARE leaves the function at once, and the
    // replaced opener would go on referring to the destroyed `opened`.
    setExternalUrlOpener(previous);
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened.first().toString(), torvan::ApiClient::siteOrigin() + QStringLiteral("/?view=admin"));
}

void AdminScreenTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Saves the console, the dispute sheet and the reason prompt as staff see them, then the screen of
// a user without access, once in each theme.
void AdminScreenTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    {
        AdminRig a;
        a.open();
        saveScreenshot(&a.navigator, QStringLiteral("admin_console") + suffix);
        QTest::mouseClick(a.screen->disputeCards().first(), Qt::LeftButton);
        QTRY_VERIFY(a.screen->disputeSheet() && a.screen->disputeSheet()->isOpen());
        QApplication::processEvents();
        saveScreenshot(&a.navigator, QStringLiteral("admin_dispute_sheet") + suffix);
        // The sheet has to be gone before the next click, which is meant for the competency card.
        a.screen->disputeSheet()->dismiss();
        QTRY_VERIFY(!a.screen->disputeSheet());
        QTest::mouseClick(a.screen->competencyCards().first()->rejectButton(), Qt::LeftButton);
        kit::TextPrompt* prompt = nullptr;
        QTRY_VERIFY((prompt = a.screen->findChild<kit::TextPrompt*>()) && prompt->isVisible());
        typeText(prompt->field()->textEdit(), QStringLiteral("Срок действия удостоверения истёк"));
        QApplication::processEvents();
        // Grabs the prompt itself rather than the navigator, unlike the other pictures.
        saveScreenshot(prompt, QStringLiteral("admin_reason_prompt") + suffix);
        QTest::mouseClick(prompt->cancelButton(), Qt::LeftButton);
        QTRY_VERIFY(!a.screen->findChild<kit::TextPrompt*>());
    }
    {
        AdminRig a("user");
        a.open();
        saveScreenshot(&a.navigator, QStringLiteral("admin_no_access") + suffix);
    }
    // The theme belongs to the application and outlives the rigs, so it is set back to the one
    // initTestCase() chose.
    theme::apply(*qApp, theme::Brightness::Light);
}

QTEST_MAIN(AdminScreenTest)
#include "admin_screen_test.moc"
