/*
 * Checks the value helpers behind the team screens: role names and choices, permission flags,
 * dates, due times, invitation links and labels for codes. Most tests come in pairs, where a _data
 * function fills a table and the function of the same name runs once per row, fetching its columns
 * by name. The helpers are plain functions from JSON or Qt values to text, so no screen or server
 * is started. The state that can leak between tests is the process's time zone, which ZoneScope
 * changes and puts back.
 */
#include "screens/groups/team_values.h"

#include "core/api_client.h"
#include "core/formatting.h"

#include <QTest>

#include <ctime>

using namespace torvan;
using namespace torvan::groups;

// Lets a Json value travel in a QVariant, which addColumn<Json> and QFETCH need.
Q_DECLARE_METATYPE(torvan::Json)

namespace {

// Sets the process's time zone (TZ) for one test and puts the old one back.
class ZoneScope {
public:
    // Both members are read before the body overwrites TZ. _had is kept apart from _old because
    // qgetenv returns an empty array both for an unset variable and for one set to nothing.
    explicit ZoneScope(const QByteArray& zone) : _old(qgetenv("TZ")), _had(qEnvironmentVariableIsSet("TZ")) {
        qputenv("TZ", zone);
        // The C library keeps the zone it has already worked out; tzset makes it read TZ again.
        tzset();
    }
    ~ZoneScope() {
        if (_had) {
            qputenv("TZ", _old);
        } else {
            qunsetenv("TZ");
        }
        // Needed here as well, or later local times in this process could still follow the test's
        // zone.
        tzset();
    }

private:
    // The former value, meaningful when _had is true.
    QByteArray _old;
    bool _had;
};

}  // namespace

class TeamValuesTest : public QObject {
    Q_OBJECT
private slots:
    void roleLabel_data();
    void roleLabel();
    void roleItems_data();
    void roleItems();
    void permission_data();
    void permission();
    void dateInAZone_data();
    void dateInAZone();
    void dateInTheProcessZone_data();
    void dateInTheProcessZone();
    void dueAtIsLocalWithoutOffset();
    void inviteLink_data();
    void inviteLink();
    void labelsOutsideTheTables();
};

void TeamValuesTest::roleLabel_data() {
    QTest::addColumn<Json>("catalog");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("label");
    // One entry per shape: a map with a label, a map without one, plain text instead of a map, a
    // null label and a number label. The rows below go through the fallbacks in order: the
    // catalogue's label, the built-in name, the key itself.
    const Json catalog = Json::parse(R"({"welder":{"label":"Сварщик 5 разряда"},"foreman":{"title":"x"},
        "brigadier":"Бригадир участка","viewer":{"label":null},"lead":{"label":7}})");
    QTest::newRow("the catalogue's label") << catalog << "welder" << "Сварщик 5 разряда";
    QTest::newRow("an entry without label: built-in") << catalog << "foreman" << "Прораб";
    QTest::newRow("an entry that is no map: built-in") << catalog << "brigadier" << "Бригадир";
    QTest::newRow("a null label: built-in") << catalog << "viewer" << "Наблюдатель";
    // A number is not treated as missing: 7 is shown as "7", although a null label falls back to
    // the built-in name.
    QTest::newRow("a number label as its text") << catalog << "lead" << "7";
    QTest::newRow("not in the catalogue: built-in") << catalog << "ndt_specialist" << "Специалист НК";
    QTest::newRow("unknown everywhere: the key") << catalog << "crane_operator" << "crane_operator";
    // Json() is null rather than an empty map, so the lookup must also stand a catalogue that has
    // no keys at all.
    QTest::newRow("no catalogue") << Json() << "owner" << "Руководитель группы";
    QTest::newRow("empty key") << Json::object() << "" << "";
}

void TeamValuesTest::roleLabel() {
    QFETCH(Json, catalog);
    QFETCH(QString, key);
    QFETCH(QString, label);
    QCOMPARE(teamRoleLabel(catalog, key), label);
}

void TeamValuesTest::roleItems_data() {
    QTest::addColumn<Json>("catalog");
    QTest::addColumn<QStringList>("items");  // "value=text"
    // Unlike roleLabel, a missing label gives the code here: foreman stays "foreman", not
    // "Прораб". "zeta" comes before "alpha", so sorting by key would fail this row.
    QTest::newRow("catalogue order, owner left out, no built-in labels")
        << Json::parse(R"({"welder":{"label":"Сварщик"},"owner":{"label":"Руководитель"},"foreman":{},
                           "zeta":"Зета","alpha":{"label":"Альфа"}})")
        << QStringList{"welder=Сварщик", "foreman=foreman", "zeta=zeta", "alpha=Альфа"};
    QTest::newRow("empty catalogue") << Json::object() << QStringList{};
    QTest::newRow("not a map") << Json::array({"welder"}) << QStringList{};
}

void TeamValuesTest::roleItems() {
    QFETCH(Json, catalog);
    QFETCH(QStringList, items);
    QStringList shown;
    // Code and label are joined into one text, so a single list comparison checks both of them and
    // the order.
    for (const common::Choice& choice : teamRoleItems(catalog)) shown << choice.code + u'=' + choice.label;
    QCOMPARE(shown, items);
}

void TeamValuesTest::permission_data() {
    QTest::addColumn<Json>("group");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("true") << Json::parse(R"({"permissions":{"can_manage_tasks":true}})") << true;
    QTest::newRow("false") << Json::parse(R"({"permissions":{"can_manage_tasks":false}})") << false;
    // The flag must be the JSON boolean true. Text, numbers and null are refused instead of being
    // converted, so an answer of an unexpected shape grants nothing.
    QTest::newRow("text true") << Json::parse(R"({"permissions":{"can_manage_tasks":"true"}})") << false;
    QTest::newRow("number 1") << Json::parse(R"({"permissions":{"can_manage_tasks":1}})") << false;
    QTest::newRow("null") << Json::parse(R"({"permissions":{"can_manage_tasks":null}})") << false;
    QTest::newRow("another flag only") << Json::parse(R"({"permissions":{"can_edit_group":true}})") << false;
    // The name of the permission stands in the list, yet it has no value there, so finding the
    // word is not enough.
    QTest::newRow("permissions a list") << Json::parse(R"({"permissions":["can_manage_tasks"]})") << false;
    QTest::newRow("no permissions") << Json::parse(R"({"id":1})") << false;
    QTest::newRow("no group") << Json() << false;
}

void TeamValuesTest::permission() {
    QFETCH(Json, group);
    QFETCH(bool, allowed);
    QCOMPARE(teamPermission(group, "can_manage_tasks"), allowed);
}

void TeamValuesTest::dateInAZone_data() {
    QTest::addColumn<Json>("value");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("shown");
    QTest::newRow("22:30 UTC in UTC") << Json("2026-12-10T22:30:00Z") << QByteArray("UTC") << "10.12.2026";
    // Moscow is three hours ahead of UTC: 22:30 becomes 01:30 on the 11th.
    QTest::newRow("22:30 UTC in Moscow is the next day")
        << Json("2026-12-10T22:30:00Z") << QByteArray("Europe/Moscow") << "11.12.2026";
    // 20:00 at +03:00 is 17:00 UTC, and Vladivostok at +10 then has 03:00 on 1 February. Both the
    // offset in the text and the target zone count.
    QTest::newRow("an offset, in Vladivostok") << Json("2026-01-31T20:00:00+03:00") << QByteArray("Asia/Vladivostok")
                                               << "01.02.2026";
    // New York is five hours behind in winter: 02:15 on 1 March is 21:15 the evening before, and
    // February 2026 has 28 days.
    QTest::newRow("milliseconds, west of UTC") << Json("2026-03-01T02:15:00.250Z") << QByteArray("America/New_York")
                                               << "28.02.2026";
    // A date without a time names a day, not a moment, so no zone may move it.
    QTest::newRow("a date alone") << Json("2026-05-09") << QByteArray("Asia/Vladivostok") << "09.05.2026";
    QTest::newRow("no date: as it came") << Json("завтра утром") << QByteArray("UTC") << "завтра утром";
    QTest::newRow("a number: its text") << Json(12) << QByteArray("UTC") << "12";
    QTest::newRow("missing: empty") << Json() << QByteArray("UTC") << "";
}

void TeamValuesTest::dateInAZone() {
    QFETCH(Json, value);
    QFETCH(QByteArray, zone);
    QFETCH(QString, shown);
    QCOMPARE(teamDate(value, QTimeZone(zone)), shown);
}

void TeamValuesTest::dateInTheProcessZone_data() {
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<QString>("shown");
    // In POSIX zone strings the sign counts westwards: "MSK-3" is three hours ahead of UTC and
    // "EST5" five behind. 22:30 UTC is thus 01:30 on the 11th in the first and 17:30 on the 10th
    // in the second.
    QTest::newRow("UTC") << QByteArray("UTC0") << "10.12.2026";
    QTest::newRow("UTC+3") << QByteArray("MSK-3") << "11.12.2026";
    QTest::newRow("UTC-5") << QByteArray("EST5") << "10.12.2026";
}

// The form the program uses: the machine's own local time.
void TeamValuesTest::dateInTheProcessZone() {
    QFETCH(QByteArray, zone);
    QFETCH(QString, shown);
    // Lives to the end of the function, and its destructor also runs when a failing QCOMPARE
    // returns early.
    ZoneScope scope(zone);
    QCOMPARE(teamDate(Json("2026-12-10T22:30:00Z")), shown);
    QCOMPARE(teamDate(Json("не дата")), QStringLiteral("не дата"));
    QCOMPARE(teamDate(Json()), QString());
}

void TeamValuesTest::dueAtIsLocalWithoutOffset() {
    // Set before the QDateTime below is made, since one built without a zone is in local time.
    ZoneScope scope("MSK-3");
    const QDateTime due(QDate(2026, 12, 20), QTime(14, 30));
    QCOMPARE(teamDueAt(due), QStringLiteral("2026-12-20T14:30:00.000"));
    // The UTC case after this one adds three hours: 23:05 on the 20th becomes 02:05 on the 21st,
    // so the date moves too.
    QCOMPARE(teamDueText(due), QStringLiteral("20.12.2026, 14:30"));
    // A time given in UTC is written in the machine's local time.
    QCOMPARE(teamDueAt(QDateTime(QDate(2026, 12, 20), QTime(23, 5), QTimeZone::utc())),
             QStringLiteral("2026-12-21T02:05:00.000"));
}

void TeamValuesTest::inviteLink_data() {
    QTest::addColumn<Json>("answer");
    QTest::addColumn<QString>("link");  // "" for none
    const QString origin = ApiClient::siteOrigin();
    QTest::newRow("a path on the site") << Json::parse(R"({"invite_url":"/teams/invite/Ab9?x=1"})")
                                        << origin + "/teams/invite/Ab9?x=1";
    QTest::newRow("no leading slash") << Json::parse(R"({"invite_url":"teams/invite/Ab9"})") << "";
    // Resolved as a relative URL, a text with two leading slashes would name another host. Put
    // after the origin as plain text, it remains a path there.
    QTest::newRow("two slashes stay a path on the site")
        << Json::parse(R"({"invite_url":"//evil.example/x"})") << origin + "//evil.example/x";
    QTest::newRow("a full address") << Json::parse(R"({"invite_url":"https://evil.example/x"})") << "";
    QTest::newRow("missing") << Json::parse(R"({"invitation":{}})") << "";
    QTest::newRow("a number") << Json::parse(R"({"invite_url":5})") << "";
}

void TeamValuesTest::inviteLink() {
    QFETCH(Json, answer);
    QFETCH(QString, link);
    // A path must begin with a slash to be accepted, so an origin that ended in one would double
    // it in the link.
    QVERIFY(!ApiClient::siteOrigin().endsWith(u'/'));
    QCOMPARE(teamInviteLink(answer).value_or(QString()), link);
}

void TeamValuesTest::labelsOutsideTheTables() {
    QCOMPARE(teamEventLabel(QStringLiteral("member_joined_by_code")), QStringLiteral("Участник вступил по коду"));
    // An unknown event is shown with its underscores turned into spaces, while the unknown
    // statuses below keep their code unchanged.
    QCOMPARE(teamEventLabel(QStringLiteral("shift_closed")), QStringLiteral("shift closed"));
    QCOMPARE(common::teamTaskStatusLabel(QStringLiteral("on_hold")), QStringLiteral("on_hold"));
    QCOMPARE(teamAccessStatusLabel(QStringLiteral("expired")), QStringLiteral("Срок истек"));
    QCOMPARE(teamAccessStatusLabel(QStringLiteral("paused")), QStringLiteral("paused"));
}

// The guiless main creates a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TeamValuesTest)
#include "team_values_test.moc"
