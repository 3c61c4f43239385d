/*
 * Table-driven Qt tests for the helpers that turn JSON fields into display text and links: dates,
 * prices, labels, trade terms, addresses and avatar letters. QtTest runs each slot once per row of
 * the table filled by the slot with the same name plus _data, and QFETCH reads the row's columns
 * by name. Many tables hold raw JSON text that is parsed only when the row runs, so one column can
 * carry strings, numbers, null and objects. Date tests pass in their own clock and zone, except
 * the one that reads the system clock. The two opener tests replace a shared handler, so each has
 * to put the previous one back.
 */
#include "widgets/common/format.h"

#include "core/api_client.h"

#include <QTest>
#include <QTimeZone>

using torvan::Json;
namespace common = torvan::common;

namespace {

// The text must be complete JSON: a string value carries its own quotes inside the raw literal,
// while bare null or 12 gives a real null or number.
Json parse(const QString& raw) { return Json::parse(raw.toStdString()); }

// The no-break space expected between groups of thousands, named because it looks like a plain
// space in source. Being a QString, it also makes "150" + kNbsp a string concatenation.
const QString kNbsp = QStringLiteral("\u00A0");

}  // namespace

// QtTest discovers tests through the private slots, so a function declared elsewhere in the class
// would compile but not run. Q_OBJECT in a .cpp file is also why the generated .moc is included at
// the end.
class FormatTest : public QObject {
    Q_OBJECT
private slots:
    void formatDate_data();
    void formatDate();
    void formatDateInAWesternZone();
    void formatDateReadsTheClock();
    void formatPrice_data();
    void formatPrice();
    void publicationTypes_data();
    void publicationTypes();
    void attributeLabels_data();
    void attributeLabels();
    void professionalTerm_data();
    void professionalTerm();
    void absoluteMediaUrl_data();
    void absoluteMediaUrl();
    void openExternalUrlSchemes_data();
    void openExternalUrlSchemes();
    void openExternalUrlReportsTheHandlersAnswer();
    void siteLink_data();
    void siteLink();
    void avatarLetter_data();
    void avatarLetter();
    void isoDatePadsParts();
    void formatIsoDate_data();
    void formatIsoDate();
};

// "Now" is 17 December 2026, 15:00 at UTC+3 throughout the table.
void FormatTest::formatDate_data() {
    // The values streamed into a row must follow the order of these columns and match their types;
    // QtTest turns a plain literal into a QString.
    QTest::addColumn<QString>("raw");  // the JSON value
    QTest::addColumn<QString>("now");  // local time at UTC+3
    QTest::addColumn<QString>("expected");
    const QString now = QStringLiteral("2026-12-17T15:00:00");
    QTest::newRow("today with zone") << R"("2026-12-17T09:05:00+03:00")" << now << "сегодня, 09:05";
    // 06:05 UTC plus three hours is 09:05, the same instant as the row above.
    QTest::newRow("today written in UTC") << R"("2026-12-17T06:05:00Z")" << now << "сегодня, 09:05";
    // Text without a zone is read in the zone passed to formatDate, so its hours are not shifted.
    QTest::newRow("today without zone is local") << R"("2026-12-17T09:05:00")" << now << "сегодня, 09:05";
    // Seconds are cut, not rounded: 06:05:59.98 would otherwise show as 09:06.
    QTest::newRow("fraction of microseconds") << R"("2026-12-17T06:05:59.987654Z")" << now << "сегодня, 09:05";
    // The offset needs no colon: 10:05 at UTC+4 is 06:05 UTC, hence 09:05 at UTC+3.
    QTest::newRow("compact offset") << R"("2026-12-17T10:05:00+0400")" << now << "сегодня, 09:05";
    QTest::newRow("no seconds") << R"("2026-12-17T09:05")" << now << "сегодня, 09:05";
    QTest::newRow("date only") << R"("2026-12-17")" << now << "сегодня, 00:00";
    QTest::newRow("yesterday 23:59") << R"("2026-12-16T23:59:00+03:00")" << now << "вчера";
    // This row and the next lie on either side of local midnight: 20:59 UTC is 23:59 on the 16th,
    // and 21:00 UTC is already 00:00 on the 17th.
    QTest::newRow("yesterday in UTC") << R"("2026-12-16T20:59:00Z")" << now << "вчера";
    QTest::newRow("UTC yesterday is local today") << R"("2026-12-16T21:00:00Z")" << now << "сегодня, 00:00";
    QTest::newRow("day before yesterday") << R"("2026-12-15T23:59:00+03:00")" << now << "15 дек.";
    // There is no word for tomorrow; a future day is shown as day and month, like days before
    // yesterday.
    QTest::newRow("later day") << R"("2026-12-18T10:00:00+03:00")" << now << "18 дек.";
    QTest::newRow("other year, no year shown") << R"("2025-05-03T10:00:00+03:00")" << now << "3 мая";
    // Only 31 seconds separate the two times, yet the answer is "вчера": calendar days are
    // compared, not elapsed hours.
    QTest::newRow("just after midnight, yesterday")
        << R"("2026-12-16T23:59:59+03:00")" << QStringLiteral("2026-12-17T00:00:30") << "вчера";
    QTest::newRow("just after midnight, today")
        << R"("2026-12-17T00:00:10+03:00")" << QStringLiteral("2026-12-17T00:00:30") << "сегодня, 00:00";
    QTest::newRow("last minute of the day")
        << R"("2026-12-17T20:59:00Z")" << QStringLiteral("2026-12-17T23:59:00") << "сегодня, 23:59";
    // Yesterday has to be found by date arithmetic; comparing day numbers within a month or year
    // would miss 31 December against 1 January.
    QTest::newRow("yesterday across a new year")
        << R"("2026-12-31T12:00:00+03:00")" << QStringLiteral("2027-01-01T08:00:00") << "вчера";
    // From here on the value is no readable date, and the result is empty text rather than an
    // error or the raw input.
    QTest::newRow("empty text") << R"("")" << now << "";
    QTest::newRow("null") << "null" << now << "";
    QTest::newRow("not a date") << R"("завтра")" << now << "";
    QTest::newRow("impossible month") << R"("2026-13-01T10:00:00Z")" << now << "";
    QTest::newRow("impossible hour") << R"("2026-12-17T25:00:00Z")" << now << "";
    // The digits would read as a date if they were text, but a JSON number is not accepted as one.
    QTest::newRow("number") << "20261217" << now << "";
    QTest::newRow("object") << R"({"at":"2026-12-17"})" << now << "";
}

// The zone is a fixed offset in seconds, so neither the machine's own zone nor daylight saving can
// change the results.
void FormatTest::formatDate() {
    QFETCH(QString, raw);
    QFETCH(QString, now);
    QFETCH(QString, expected);
    const QTimeZone zone(3 * 3600);
    const QDateTime clock = common::parseIsoDateTime(now, zone);
    // The clock comes from parseIsoDateTime, itself project code. Checking it first keeps a
    // parsing failure from showing up as a puzzling mismatch in formatDate.
    QVERIFY(clock.isValid());
    QCOMPARE(common::formatDate(parse(raw), clock, zone), expected);
}

// Covers a negative offset, where the local day lags behind the UTC day. Here "now" is 07:00 UTC
// on the 17th, so comparing UTC dates would call the first value today.
void FormatTest::formatDateInAWesternZone() {
    const QTimeZone zone(-5 * 3600);
    const QDateTime now = common::parseIsoDateTime(QStringLiteral("2026-12-17T02:00:00"), zone);
    // 03:00 UTC on the 17th is 22:00 of the 16th five hours west.
    QCOMPARE(common::formatDate(Json("2026-12-17T03:00:00Z"), now, zone), QStringLiteral("вчера"));
    // 06:30 UTC less five hours is 01:30 on the 17th, the same local day as the clock.
    QCOMPARE(common::formatDate(Json("2026-12-17T06:30:00Z"), now, zone), QStringLiteral("сегодня, 01:30"));
    QCOMPARE(common::formatDate(Json("2026-12-15T12:00:00Z"), now, zone), QStringLiteral("15 дек."));
}

// Calls formatDate with the value alone, so the current time and zone are its own defaults.
void FormatTest::formatDateReadsTheClock() {
    // A run that crosses local midnight between the two clock readings is
    // repeated: "сегодня" is then yesterday's date.
    for (int attempt = 0; attempt < 3; ++attempt) {
        const QDateTime now = QDateTime::currentDateTime();
        // Qt::ISODate writes a local time without an offset, so this also relies on zoneless text
        // being read as local time.
        const QString shown = common::formatDate(Json(now.toString(Qt::ISODate).toStdString()));
        if (QDateTime::currentDateTime().date() != now.date()) continue;
        QCOMPARE(shown, QStringLiteral("сегодня, ") + now.toString(QStringLiteral("HH:mm")));
        return;
    }
    // Without this, three skipped attempts would count as a pass although nothing had been
    // compared.
    QFAIL("the date changed on every attempt");
}

// The rows settle an order of precedence: the publication type can rule a price out, then a true
// negotiable flag wins, and only then is a numeric price formatted.
void FormatTest::formatPrice_data() {
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("expected");
    QTest::newRow("grouped thousands") << R"({"type":"listing","price":150000})" << "150" + kNbsp + "000 ₽";
    QTest::newRow("decimal comma") << R"({"type":"listing","price":1234.5})" << "1" + kNbsp + "234,5 ₽";
    QTest::newRow("integral float has no fraction") << R"({"type":"listing","price":1500.0})"
                                                    << "1" + kNbsp + "500 ₽";
    // The fraction is rounded, not cut: 1.23456 becomes 1,235. Trailing zeros are not padded, as
    // 234,5 above shows.
    QTest::newRow("at most three fraction digits") << R"({"type":"listing","price":1.23456})" << "1,235 ₽";
    QTest::newRow("zero") << R"({"type":"listing","price":0})" << "0 ₽";
    QTest::newRow("millions") << R"({"type":"vacancy","price":1250000})"
                              << "1" + kNbsp + "250" + kNbsp + "000 ₽";
    QTest::newRow("negative") << R"({"type":"listing","price":-1500})" << "-1" + kNbsp + "500 ₽";
    // A missing type does not suppress the price; news and question do.
    QTest::newRow("no type") << R"({"price":10})" << "10 ₽";
    QTest::newRow("negotiable wins over price") << R"({"type":"listing","negotiable":true,"price":100})"
                                                << "Договорная";
    QTest::newRow("negotiable without price") << R"({"type":"resume","negotiable":true})" << "Договорная";
    // Only the JSON boolean true counts. The text "true" is ignored and the price is shown.
    QTest::newRow("negotiable as text is not true") << R"({"type":"listing","negotiable":"true","price":100})"
                                                    << "100 ₽";
    QTest::newRow("news never, even negotiable") << R"({"type":"news","negotiable":true,"price":5})" << "";
    QTest::newRow("question never") << R"({"type":"question","price":100})" << "";
    // A price must be a JSON number; numeric text is not converted and gives empty text, as null
    // and a missing price do.
    QTest::newRow("price as text") << R"({"type":"listing","price":"1000"})" << "";
    QTest::newRow("price null") << R"({"type":"listing","price":null})" << "";
    QTest::newRow("no price") << R"({"type":"listing"})" << "";
    QTest::newRow("not an object") << R"([1,2])" << "";
}

void FormatTest::formatPrice() {
    QFETCH(QString, record);
    QFETCH(QString, expected);
    QCOMPARE(common::formatPrice(parse(record)), expected);
}

// Colours are written as 0xAARRGGBB, the layout QColor::rgba() returns, so the leading FF means
// fully opaque.
void FormatTest::publicationTypes_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("label");
    QTest::addColumn<uint>("color");
    QTest::newRow("question") << "question" << "Вопрос" << 0xFF168B88u;
    QTest::newRow("listing") << "listing" << "Объявление" << 0xFFBF4519u;
    QTest::newRow("vacancy") << "vacancy" << "Вакансия" << 0xFF2F6FBBu;
    QTest::newRow("resume") << "resume" << "Резюме" << 0xFF6A5EAFu;
    QTest::newRow("order") << "order" << "Инженерный центр" << 0xFFB5362Du;
    QTest::newRow("news") << "news" << "Новость" << 0xFF0F766Eu;
    // Unknown, differently capitalised and empty types share one fallback label and colour, so an
    // unfamiliar type still gets something to show.
    QTest::newRow("unknown") << "event" << "Публикация" << 0xFF66707Du;
    QTest::newRow("matched exactly") << "Question" << "Публикация" << 0xFF66707Du;
    QTest::newRow("empty") << "" << "Публикация" << 0xFF66707Du;
}

// The label and colour helpers accept either a QString or a Json value; running both on every row
// keeps the two forms in agreement.
void FormatTest::publicationTypes() {
    QFETCH(QString, type);
    QFETCH(QString, label);
    QFETCH(uint, color);
    QCOMPARE(common::publicationTypeLabel(type), label);
    QCOMPARE(common::publicationTypeColor(type).rgba(), color);
    QCOMPARE(common::publicationTypeLabel(Json(type.toStdString())), label);
    QCOMPARE(common::publicationTypeColor(Json(type.toStdString())).rgba(), color);
}

// A key that has no caption comes back unchanged, as bonus_scheme does. Matching is
// case-sensitive, so Grade is not taken for grade.
void FormatTest::attributeLabels_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("caption");
    const QList<std::pair<const char*, const char*>> table{
        {"grade", "Разряд"},
        {"experience", "Опыт"},
        {"naks", "НАКС"},
        {"welding_methods", "Способы сварки"},
        {"specialist_type", "Тип специалиста"},
        {"conditions", "Условия"},
        {"deadline", "Срок"},
        {"standards", "Стандарты"},
        {"profession_group", "Направление"},
        {"employment", "Занятость"},
        {"schedule", "График"},
        {"education", "Образование"},
        {"work_places", "Рабочих мест"},
        {"address", "Адрес"},
        {"salary_text", "Оплата"},
        {"editorial_contact", "Вопросы по публикации"},
        {"bonus_scheme", "bonus_scheme"},
        {"Grade", "Grade"},
    };
    for (const auto& [key, caption] : table) {
        // The pairs hold plain UTF-8 bytes, so the Cyrillic captions are decoded explicitly.
        QTest::newRow(key) << QString::fromUtf8(key) << QString::fromUtf8(caption);
    }
}

void FormatTest::attributeLabels() {
    QFETCH(QString, key);
    QFETCH(QString, caption);
    QCOMPARE(common::publicationAttributeLabel(key), caption);
    QCOMPARE(common::publicationAttributeLabel(Json(key.toStdString())), caption);
}

// Several spellings lead to one term. Lookup ignores case, outer blanks and one leading hash, and
// accepts blanks around or instead of the slash in MIG/MAG.
void FormatTest::professionalTerm_data() {
    QTest::addColumn<QString>("raw");  // the JSON value
    QTest::addColumn<QString>("expected");
    const QString argon = QStringLiteral("Аргонодуговая сварка");
    const QString semi = QStringLiteral("Полуавтоматическая сварка");
    const QString manual = QStringLiteral("Ручная дуговая сварка");
    QTest::newRow("TIG") << R"("TIG")" << argon;
    QTest::newRow("hash and lower case") << R"("#tig")" << argon;
    QTest::newRow("GTAW") << R"("GTAW")" << argon;
    QTest::newRow("РАД lower case") << R"("рад")" << argon;
    QTest::newRow("mig / mag with blanks") << R"("mig / mag")" << semi;
    QTest::newRow("MIG MAG without slash") << R"("MIG MAG")" << semi;
    QTest::newRow("GMAW") << R"("GMAW")" << semi;
    QTest::newRow("МИГ/МАГ") << R"("МИГ/МАГ")" << semi;
    QTest::newRow("МП with blanks around") << R"("  мп ")" << semi;
    QTest::newRow("MMA") << R"("MMA")" << manual;
    QTest::newRow("SMAW") << R"("smaw")" << manual;
    QTest::newRow("РД") << R"("РД")" << manual;
    QTest::newRow("FCAW") << R"("FCAW")" << "Сварка порошковой проволокой";
    QTest::newRow("SAW") << R"("SAW")" << "Сварка под флюсом";
    QTest::newRow("WPS") << R"("#WPS")" << "Технологическая инструкция";
    QTest::newRow("QA") << R"("qa")" << "Контроль качества";
    QTest::newRow("MIG-MAG unchanged") << R"("MIG-MAG")" << "MIG-MAG";
    // An unknown term loses its hash but keeps its case and inner blank, so the result must come
    // from the original text and not from the normalised lookup key.
    QTest::newRow("unknown keeps case and blanks") << R"("#Лазерная сварка")" << "Лазерная сварка";
    // After one hash is removed the rest is "#tig", which is no known term and is returned as it
    // stands.
    QTest::newRow("only one hash removed") << R"("##tig")" << "#tig";
    QTest::newRow("Latin look-alikes are not Cyrillic") << R"("PД")" << "PД";
    QTest::newRow("number") << "141" << "141";
    QTest::newRow("null") << "null" << "";
}

void FormatTest::professionalTerm() {
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    QCOMPARE(common::professionalTerm(parse(raw)), expected);
}

void FormatTest::absoluteMediaUrl_data() {
    QTest::addColumn<QString>("raw");  // the JSON value
    QTest::addColumn<QString>("expected");
    const QString site = torvan::ApiClient::siteOrigin();
    QTest::newRow("https kept") << R"("https://cdn.example/a.jpg")" << "https://cdn.example/a.jpg";
    QTest::newRow("http kept") << R"("http://cdn.example/a.jpg")" << "http://cdn.example/a.jpg";
    QTest::newRow("relative") << R"("uploads/a.jpg")" << site + "/uploads/a.jpg";
    QTest::newRow("rooted") << R"("/uploads/a.jpg")" << site + "/uploads/a.jpg";
    QTest::newRow("capital scheme is not absolute") << R"("HTTPS://cdn.example/a.jpg")"
                                                    << site + "/HTTPS://cdn.example/a.jpg";
    QTest::newRow("other scheme stays on the site") << R"("file:///etc/passwd")" << site + "/file:///etc/passwd";
    QTest::newRow("number") << "12" << site + "/12";
    // Null counts as empty text, which leaves the origin and the joining slash.
    QTest::newRow("null") << "null" << site + "/";
}

void FormatTest::absoluteMediaUrl() {
    QFETCH(QString, raw);
    QFETCH(QString, expected);
    // The expected values add their own slash, so an origin ending in one would give them two.
    QVERIFY(!torvan::ApiClient::siteOrigin().endsWith(u'/'));
    QCOMPARE(common::absoluteMediaUrl(parse(raw)), expected);
}

void FormatTest::openExternalUrlSchemes_data() {
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("opened");
    QTest::newRow("https") << "https://torvan.example/support" << true;
    QTest::newRow("http") << "http://example.org/a?b=c" << true;
    // mailto and tel addresses have no host and are still opened; the host is demanded only of web
    // addresses, as the "http without host" row shows.
    QTest::newRow("mailto") << "mailto:help@torvan.example" << true;
    QTest::newRow("tel") << "tel:+79991234567" << true;
    // QUrl lower-cases the scheme while parsing, so capitals make no difference here, unlike in
    // absoluteMediaUrl.
    QTest::newRow("capital scheme") << "HTTPS://torvan.example/" << true;
    QTest::newRow("file") << "file:///usr/bin/xterm" << false;
    // QUrl reads the drive letter as a scheme named "c", which is not among the accepted ones.
    QTest::newRow("windows path") << "C:/Windows/System32/calc.exe" << false;
    QTest::newRow("javascript") << "javascript:alert(1)" << false;
    QTest::newRow("ftp") << "ftp://example.org/x" << false;
    QTest::newRow("smb share") << "smb://host/share/run.exe" << false;
    QTest::newRow("custom handler") << "ms-settings:privacy" << false;
    QTest::newRow("relative") << "run.sh" << false;
    QTest::newRow("http without host") << "http:/only/path" << false;
    QTest::newRow("empty") << "" << false;
}

// The substitute opener records the address instead of launching anything. It answers true, so a
// false result can only mean the address was refused before reaching it.
void FormatTest::openExternalUrlSchemes() {
    QFETCH(QString, address);
    QFETCH(bool, opened);
    QList<QUrl> handed;
    const auto previous = torvan::setExternalUrlOpener([&handed](const QUrl& url) {
        handed.append(url);
        return true;
    });
    const bool result = torvan::openExternalUrl(QUrl(address));
    // Restored before the comparisons: a failed QCOMPARE returns at once and would leave a handler
    // holding a reference to the destroyed local list.
    torvan::setExternalUrlOpener(previous);
    QCOMPARE(result, opened);
    QCOMPARE(handed.size(), opened ? 1 : 0);
    if (opened) QCOMPARE(handed.first(), QUrl(address));
}

// The address is of an accepted kind, so the false result must be the handler's own answer passed
// through.
void FormatTest::openExternalUrlReportsTheHandlersAnswer() {
    const auto previous = torvan::setExternalUrlOpener([](const QUrl&) { return false; });
    QVERIFY(!common::openExternalUrl(QUrl(QStringLiteral("https://torvan.example/"))));
    torvan::setExternalUrlOpener(previous);
}

void FormatTest::siteLink_data() {
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");  // "" for no link
    const QString site = torvan::ApiClient::siteOrigin();
    QTest::newRow("invitation") << "/invite/AbC123" << site + "/invite/AbC123";
    QTest::newRow("with query") << "/p/12?ref=app" << site + "/p/12?ref=app";
    QTest::newRow("no leading slash") << "invite/AbC123" << "";
    QTest::newRow("absolute address") << "https://evil.example/x" << "";
    // Appended to the origin, this would turn the site's name into user info and make evil.example
    // the host. Requiring a leading slash rules it out.
    QTest::newRow("user info trick") << "@evil.example/x" << "";
    QTest::newRow("empty") << "" << "";
    // On its own this text would name another host, but placed after the origin it is merely a
    // path that begins with two slashes.
    QTest::newRow("double slash stays on the site") << "//evil.example/x" << site + "//evil.example/x";
}

void FormatTest::siteLink() {
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const std::optional<QUrl> link = common::siteLink(path);
    if (expected.isEmpty()) {
        QVERIFY(!link.has_value());
    } else {
        // Checked first because the lines below dereference the optional, which is undefined when
        // it is empty.
        QVERIFY(link.has_value());
        QCOMPARE(link->toString(), expected);
        // The text alone could match while parsing to a different host, so the host is compared
        // separately.
        QCOMPARE(link->host(), QUrl(torvan::ApiClient::siteOrigin()).host());
    }
}

// One user-perceived character, never half of one: an emoji is a surrogate
// pair, a flag two of them, a family several joined by U+200D.
void FormatTest::avatarLetter_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("fallback");
    QTest::addColumn<QString>("letter");
    QTest::newRow("lower case") << "иван" << "" << "И";
    QTest::newRow("emoji first") << "🔥 Иван" << "" << "🔥";
    QTest::newRow("emoji alone") << "👷" << "" << "👷";
    // A flag is two regional indicators, four UTF-16 units in all; taking a single QChar would
    // leave half a surrogate pair.
    QTest::newRow("flag") << "🇷🇺 Россия" << "" << "🇷🇺";
    QTest::newRow("joined emoji") << "👨‍👩‍👧 семья" << "" << "👨‍👩‍👧";
    QTest::newRow("skin tone") << "👍🏽 да" << "" << "👍🏽";
    QTest::newRow("letter and its mark") << "йван" << "" << "Й";
    // With both name and fallback empty, the letter is a fixed "T"; a given fallback takes its
    // place in the next row.
    QTest::newRow("empty: the product's initial") << "" << "" << "T";
    QTest::newRow("empty: the given fallback") << "" << "?" << "?";
}

void FormatTest::avatarLetter() {
    QFETCH(QString, name);
    QFETCH(QString, fallback);
    QFETCH(QString, letter);
    QCOMPARE(common::avatarLetter(name, fallback), letter);
    // firstCharacter makes the same cut but knows no fallback: an empty name gives empty text,
    // where avatarLetter still supplies a letter.
    QCOMPARE(common::firstCharacter(name).toUpper(), name.isEmpty() ? QString() : letter);
}

// Month and day are padded to two digits and the year to four, so 987 becomes 0987.
void FormatTest::isoDatePadsParts() {
    QCOMPARE(common::isoDate(QDate(2026, 3, 7)), QStringLiteral("2026-03-07"));
    QCOMPARE(common::isoDate(QDate(987, 12, 31)), QStringLiteral("0987-12-31"));
}

void FormatTest::formatIsoDate_data() {
    QTest::addColumn<QString>("raw");  // the JSON value
    QTest::addColumn<QString>("shown");
    // 22:30 UTC plus three hours is 01:30, which moves the date on to the 11th.
    QTest::newRow("UTC, the next day at UTC+3") << R"("2026-12-10T22:30:00Z")" << "11.12.2026 01:30";
    QTest::newRow("no zone is a time at UTC+3") << R"("2026-12-10T22:30:00")" << "10.12.2026 22:30";
    // A bare date means midnight in the given zone; taken as UTC midnight it would show 03:00.
    QTest::newRow("a date alone keeps its day") << R"("2026-05-09")" << "09.05.2026 00:00";
    QTest::newRow("blanks around") << R"(" 2026-05-09T08:00:00+03:00 ")" << "09.05.2026 08:00";
    // Unlike formatDate, which gives empty text here, this helper hands unreadable text back
    // unchanged.
    QTest::newRow("no date: as it came") << R"("завтра утром")" << "завтра утром";
    QTest::newRow("a number: its text") << "12" << "12";
    QTest::newRow("null: empty") << "null" << "";
}

void FormatTest::formatIsoDate() {
    QFETCH(QString, raw);
    QFETCH(QString, shown);
    const QTimeZone zone(3 * 3600);
    QCOMPARE(common::formatIsoDate(parse(raw), zone, QStringLiteral("dd.MM.yyyy HH:mm")), shown);
}

// Runs on a QCoreApplication, so no display is needed; QColor and QUrl work without a GUI
// application.
QTEST_GUILESS_MAIN(FormatTest)
#include "format_test.moc"
