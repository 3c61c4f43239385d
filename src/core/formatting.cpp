/*
 * Turns loosely typed service values into Russian display texts, colours and media addresses.
 * Where a label, colour, term or address function has a Json form, that form reads the value
 * through json::displayText and calls the QString form, so null arrives there as an empty text.
 * Dates are parsed by parseIsoDateTime and moved to the wanted zone before they are compared or
 * printed. The lookup tables are built on first use and do not change afterwards.
 */
#include "core/formatting.h"

#include "core/api_client.h"
#include "core/brand_colors.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QTextBoundaryFinder>

namespace torvan::common {

// The limit does not count the added "…", so a clipped result has up to 20001 units. If the unit
// at index 19999 is the first half of a surrogate pair, the cut moves back by one and the whole
// pair is dropped.
QString clipForDisplay(const QString& text) {
    if (text.size() <= kMaxShownTextLength) return text;
    qsizetype cut = kMaxShownTextLength;
    if (text.at(cut - 1).isHighSurrogate()) --cut;
    return text.left(cut) + QChar(0x2026);
}

namespace {

// One fixed locale for digit groups, decimal comma and month names, so the output does not follow
// the system's language.
const QLocale& russian() {
    static const QLocale locale(QLocale::Russian, QLocale::Russia);
    return locale;
}

// Date, optional time with optional seconds and fraction, optional zone.
const QRegularExpression& isoPattern() {
    // Groups 1 to 3 are the date, 4 to 7 hours, minutes, seconds and fraction, 8 is Z, and 9 to 11
    // are the offset's sign, hours and minutes. parseIsoDateTime reads them by number, so a new
    // group shifts the ones after it. The zone sits inside the optional time part: "2024-05-01Z"
    // does not match.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2}))"
        R"((?:[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)"
        R"(\s*(?:([Zz])|([+-])(\d{2})(?::?(\d{2}))?)?)?$)"));
    return pattern;
}

}  // namespace

QDateTime parseIsoDateTime(const QString& text, const QTimeZone& zone) {
    const QRegularExpressionMatch m = isoPattern().match(text);
    if (!m.hasMatch()) return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks only the shape; "2024-02-30" matches it and is rejected here.
    if (!date.isValid()) return {};
    QTime time(0, 0);
    if (m.hasCaptured(4)) {
        int msec = 0;
        // The fraction is brought to exactly three digits: ".5" is padded to 500, ".123456" is
        // cut, not rounded, to 123.
        if (m.hasCaptured(7)) msec = m.captured(7).left(3).leftJustified(3, u'0').toInt();
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(),
                     m.hasCaptured(6) ? m.captured(6).toInt() : 0, msec);
        // An hour of 24 or a seconds value of 60 ends here, since QTime accepts neither.
        if (!time.isValid()) return {};
    }
    if (m.hasCaptured(8)) return QDateTime(date, time, QTimeZone::utc());
    if (m.hasCaptured(9)) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.hasCaptured(11) ? m.captured(11).toInt() : 0;
        if (hours > 23 || minutes > 59) return {};
        const int sign = m.captured(9) == u'-' ? -1 : 1;
        // The offset is in seconds east of UTC and the sign covers the minutes too: "-03:30" gives
        // -(3 * 3600 + 30 * 60) = -12600.
        return QDateTime(date, time, QTimeZone(sign * (hours * 3600 + minutes * 60)));
    }
    return QDateTime(date, time, zone);
}

QString formatIsoDate(const Json& value, const QTimeZone& zone, const QString& pattern) {
    const QString text = json::displayText(value);
    // Blanks are trimmed only for parsing; a text that fails to parse comes back with them.
    const QDateTime moment = parseIsoDateTime(text.trimmed(), zone);
    if (!moment.isValid()) return text;
    // The conversion can change the day: 22:30Z on 1 May prints as 2 May in a zone at +03:00.
    return moment.toTimeZone(zone).toString(pattern);
}

QString isoDate(QDate date) {
    // Each part is padded with zeros, so 5 March 987 gives "0987-03-05".
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString firstCharacter(const QString& text) {
    if (text.isEmpty()) return {};
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
    // The finder starts at 0 and returns the offset just after the first grapheme, which may span
    // several units. Falling back to 1 keeps the result non-empty when no boundary is found.
    const qsizetype end = graphemes.toNextBoundary();
    return text.left(end > 0 ? end : 1);
}

QString avatarLetter(const QString& name, const QString& fallback) {
    // The fallback is returned whole: it is neither shortened nor put in upper case.
    if (name.isEmpty()) return fallback.isEmpty() ? brand::kProductName.left(1) : fallback;
    return firstCharacter(name).toUpper();
}

QString formatDate(const Json& value, const QDateTime& now, const QTimeZone& zone) {
    const QString text = json::displayText(value);
    if (text.isEmpty()) return {};
    const QDateTime moment = parseIsoDateTime(text, zone);
    if (!moment.isValid()) return {};
    // Both moments are moved to `zone` because today and yesterday are calendar days there, not
    // spans of 24 hours. With `now` at 00:10 on 2 May, a moment at 23:50 on 1 May is "вчера"
    // although only 20 minutes have passed. A date after today takes the "d MMM" form.
    const QDateTime local = moment.toTimeZone(zone);
    const QDate today = now.toTimeZone(zone).date();
    if (local.date() == today) return QStringLiteral("сегодня, ") + local.time().toString(QStringLiteral("HH:mm"));
    if (local.date() == today.addDays(-1)) return QStringLiteral("вчера");
    return russian().toString(local.date(), QStringLiteral("d MMM"));
}

QString formatDate(const Json& value) {
    // The clock is read on each call, so a text that says "сегодня" stays that way after midnight
    // until it is formatted again.
    return formatDate(value, QDateTime::currentDateTime(), QTimeZone::systemTimeZone());
}

QString formatRoubles(const Json& number) {
    QString digits;
    // This test must come first: is_number_integer is true for unsigned values too, and the signed
    // branch would misread those above the qint64 maximum.
    if (number.is_number_unsigned()) {
        digits = russian().toString(static_cast<qulonglong>(number.get<std::uint64_t>()));
    } else if (number.is_number_integer()) {
        digits = russian().toString(static_cast<qlonglong>(number.get<std::int64_t>()));
    } else if (number.is_number_float()) {
        // Rounds to three fraction digits, then drops the zeros at the end: 1500.5 goes from "1
        // 500,500" to "1 500,5", and 12.0 ends as "12". The check for a decimal point keeps the
        // zeros of a whole number from being cut.
        digits = russian().toString(number.get<double>(), 'f', 3);
        const QString point = russian().decimalPoint();
        if (digits.contains(point)) {
            while (digits.endsWith(u'0')) digits.chop(1);
            if (digits.endsWith(point)) digits.chop(point.size());
        }
        // -0.0001 is rounded to "-0,000" and shortened to "-0"; this drops the sign.
        if (digits == russian().negativeSign() + u'0') digits = QStringLiteral("0");
    } else {
        return {};
    }
    return digits + QStringLiteral(" ₽");
}

// The order of the checks decides: the type can hide a price altogether, and "negotiable" wins
// over a number in "price". A price sent as a string gives "".
QString formatPrice(const Json& publication) {
    const QString type = json::displayText(publication, "type");
    if (type == u"question" || type == u"news") return {};
    if (json::isTrue(publication, "negotiable")) return QStringLiteral("Договорная");
    const Json& price = json::at(publication, "price");
    if (price.is_number()) return formatRoubles(price);
    return {};
}

QString publicationTypeLabel(const QString& type) {
    static const QHash<QString, QString> labels{
        {QStringLiteral("question"), QStringLiteral("Вопрос")},
        {QStringLiteral("listing"), QStringLiteral("Объявление")},
        {QStringLiteral("vacancy"), QStringLiteral("Вакансия")},
        {QStringLiteral("resume"), QStringLiteral("Резюме")},
        {QStringLiteral("order"), QStringLiteral("Инженерный центр")},
        {QStringLiteral("news"), QStringLiteral("Новость")},
    };
    // An unknown type gets a general word here, whereas attribute and status captions fall back to
    // the code itself.
    return labels.value(type, QStringLiteral("Публикация"));
}

QString publicationTypeLabel(const Json& type) { return publicationTypeLabel(json::displayText(type)); }

QColor publicationTypeColor(const QString& type) {
    static const QHash<QString, QRgb> colors{
        {QStringLiteral("question"), brand::kTeal},
        {QStringLiteral("listing"), brand::kRust},
        {QStringLiteral("vacancy"), brand::kBlue},
        {QStringLiteral("resume"), brand::kViolet},
        {QStringLiteral("order"), brand::kBrickRed},
        {QStringLiteral("news"), brand::kDeepTeal},
    };
    // fromRgba takes the alpha from the colour constant as well; the plain QColor(QRgb)
    // constructor would ignore it.
    return QColor::fromRgba(colors.value(type, brand::kSlate));
}

QColor publicationTypeColor(const Json& type) { return publicationTypeColor(json::displayText(type)); }

QString publicationAttributeLabel(const QString& key) {
    static const QHash<QString, QString> captions{
        {QStringLiteral("grade"), QStringLiteral("Разряд")},
        {QStringLiteral("experience"), QStringLiteral("Опыт")},
        {QStringLiteral("naks"), QStringLiteral("НАКС")},
        {QStringLiteral("welding_methods"), QStringLiteral("Способы сварки")},
        {QStringLiteral("specialist_type"), QStringLiteral("Тип специалиста")},
        {QStringLiteral("conditions"), QStringLiteral("Условия")},
        {QStringLiteral("deadline"), QStringLiteral("Срок")},
        {QStringLiteral("standards"), QStringLiteral("Стандарты")},
        {QStringLiteral("profession_group"), QStringLiteral("Направление")},
        {QStringLiteral("employment"), QStringLiteral("Занятость")},
        {QStringLiteral("schedule"), QStringLiteral("График")},
        {QStringLiteral("education"), QStringLiteral("Образование")},
        {QStringLiteral("work_places"), QStringLiteral("Рабочих мест")},
        {QStringLiteral("address"), QStringLiteral("Адрес")},
        {QStringLiteral("salary_text"), QStringLiteral("Оплата")},
        {QStringLiteral("editorial_contact"), QStringLiteral("Вопросы по публикации")},
    };
    // With the key as its own default, an attribute that is not in the table is still shown, under
    // its raw name.
    return captions.value(key, key);
}

QString publicationAttributeLabel(const Json& key) { return publicationAttributeLabel(json::displayText(key)); }

QString professionalTerm(const QString& code) {
    static const QHash<QString, QString> terms{
        {QStringLiteral("TIG"), QStringLiteral("Аргонодуговая сварка")},
        {QStringLiteral("GTAW"), QStringLiteral("Аргонодуговая сварка")},
        {QStringLiteral("РАД"), QStringLiteral("Аргонодуговая сварка")},
        {QStringLiteral("MIG/MAG"), QStringLiteral("Полуавтоматическая сварка")},
        {QStringLiteral("MIGMAG"), QStringLiteral("Полуавтоматическая сварка")},
        {QStringLiteral("GMAW"), QStringLiteral("Полуавтоматическая сварка")},
        {QStringLiteral("МИГ/МАГ"), QStringLiteral("Полуавтоматическая сварка")},
        {QStringLiteral("МП"), QStringLiteral("Полуавтоматическая сварка")},
        {QStringLiteral("MMA"), QStringLiteral("Ручная дуговая сварка")},
        {QStringLiteral("SMAW"), QStringLiteral("Ручная дуговая сварка")},
        {QStringLiteral("РД"), QStringLiteral("Ручная дуговая сварка")},
        {QStringLiteral("FCAW"), QStringLiteral("Сварка порошковой проволокой")},
        {QStringLiteral("SAW"), QStringLiteral("Сварка под флюсом")},
        {QStringLiteral("WPS"), QStringLiteral("Технологическая инструкция")},
        {QStringLiteral("QA"), QStringLiteral("Контроль качества")},
    };
    // Two forms are kept: `key`, in upper case and without blanks, finds the term, while `cleaned`
    // is what an unknown code shows. "#mig / mag" is looked up as "MIG/MAG"; "#Abc d" comes back
    // as "Abc d".
    QString cleaned = code.trimmed();
    if (cleaned.startsWith(u'#')) cleaned.remove(0, 1);
    QString key;
    key.reserve(cleaned.size());
    for (const QChar c : cleaned.toUpper()) {
        if (!c.isSpace()) key.append(c);
    }
    return terms.value(key, cleaned);
}

QString professionalTerm(const Json& code) { return professionalTerm(json::displayText(code)); }

QString absoluteMediaUrl(const QString& address) {
    if (address.startsWith(QLatin1String("http://")) || address.startsWith(QLatin1String("https://"))) {
        return address;
    }
    const QString origin = ApiClient::siteOrigin();
    // A slash is added only when the address lacks one, so "a/b.jpg" follows the origin as
    // "/a/b.jpg". An empty address gives the origin with a final slash.
    return address.startsWith(u'/') ? origin + address : origin + u'/' + address;
}

QString absoluteMediaUrl(const Json& address) { return absoluteMediaUrl(json::displayText(address)); }

QString teamTaskStatusLabel(const QString& status) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("planned"), QStringLiteral("Запланировано")},
        {QStringLiteral("ready"), QStringLiteral("Готово")},
        {QStringLiteral("in_progress"), QStringLiteral("В работе")},
        {QStringLiteral("blocked"), QStringLiteral("Заблокировано")},
        {QStringLiteral("completed"), QStringLiteral("Выполнено")},
        {QStringLiteral("canceled"), QStringLiteral("Отменено")},
    };
    // The match is exact and case-sensitive, so "Ready" comes back unchanged.
    return labels.value(status, status);
}

}  // namespace torvan::common
