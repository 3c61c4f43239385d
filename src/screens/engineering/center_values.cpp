#include "screens/engineering/center_values.h"

#include <algorithm>
#include <cmath>

namespace torvan::engineering {

namespace {

constexpr int kMaxSpecializations = 5;

// The texts joined with single blanks, lower-cased.
QString searchable(const QStringList& parts) { return parts.join(u' ').toLower(); }

}  // namespace

QStringList cityEntries(const JsonList& orders) {
    QStringList cities;
    for (const Json& order : orders) {
        const QString city = json::text(order, "city");
        if (!city.isEmpty()) cities.append(city);
    }
    // QString's operator< compares UTF-16 code units, without any locale.
    std::sort(cities.begin(), cities.end());
    // std::unique drops only neighbouring duplicates, so the sort above has to come first: Тула,
    // Казань, Тула becomes Казань, Тула, Тула and then Казань, Тула.
    cities.erase(std::unique(cities.begin(), cities.end()), cities.end());
    return cities;
}

QList<common::Choice> cityChoices(const QStringList& cities) {
    QList<common::Choice> choices{{kAllCities, QStringLiteral("Все города")}};
    for (const QString& city : cities) choices.append({city, city});
    return choices;
}

QString searchQuery(const QString& typed) { return typed.trimmed().toLower(); }

QString orderHaystack(const Json& order) {
    return searchable({json::text(order, "title"), json::text(order, "body"), json::text(order, "category")});
}

// The query must already have gone through searchQuery; an upper-case letter in it would find
// nothing in the lower-cased text. An empty query passes every specialist. As the fields are
// joined into one text, a query may also match across the border of two neighbouring fields.
bool specialistPasses(const Json& specialist, const QString& query) {
    if (query.isEmpty()) return true;
    return searchable({json::text(specialist, "display_name"), json::text(specialist, "headline"),
                       json::text(specialist, "city"),
                       json::displayTexts(json::at(specialist, "specializations")).join(QStringLiteral(", "))})
        .contains(query);
}

BannerLook bannerLook(const Json& status, bool detailed) {
    const bool eligible = json::isTrue(status, "eligible");
    const bool authenticated = json::isTrue(status, "authenticated");
    BannerLook look{BannerLook::Kind::Anonymous, QStringLiteral("shield"),
                    QStringLiteral("Только подтверждённые специалисты"), QString()};
    // The look starts as the anonymous one and is replaced as a whole. Eligible is tested first,
    // so it decides even when authenticated is also true.
    if (eligible) {
        look = {BannerLook::Kind::Admitted, QStringLiteral("verified_user"),
                QStringLiteral("Допуск специалиста действует"), QString()};
    } else if (authenticated) {
        look = {BannerLook::Kind::SignedIn, QStringLiteral("gpp_maybe"), QStringLiteral("Допуск не оформлен"),
                QString()};
    }
    // An eligible viewer without the detailed view keeps the empty line. Otherwise the status's
    // own message wins, and the built-in sentences serve only when it is null.
    if (detailed || !eligible) {
        const Json& message = json::at(status, "message");
        if (!message.is_null()) {
            look.line = json::displayText(message);
        } else {
            look.line = authenticated ? QStringLiteral("Завершите подтверждение квалификации.")
                                      : QStringLiteral("Войдите, чтобы проверить свой статус.");
        }
    }
    return look;
}

// A headline of blanks alone counts as missing, and specializations count only as an array with at
// least one entry. A record without a document count reads as 0, which leaves the document row
// unmet.
Readiness readinessOf(const Json& status) {
    const Json specialist = json::object(status, "specialist");
    const Json& specializations = json::at(specialist, "specializations");
    return {!json::text(specialist, "headline").trimmed().isEmpty(),
            specializations.is_array() && !specializations.empty(),
            json::number(specialist, "verified_document_count", 0) > 0};
}

QString specialistFacts(const Json& specialist, bool detailed) {
    // Null becomes "0" so that no number drops out of the line: 12 years, null documents and 6
    // projects give "12 лет опыта · 0 док. · 6 проектов".
    const auto count = [&specialist](const char* key) {
        const Json& value = json::at(specialist, key);
        return value.is_null() ? QStringLiteral("0") : json::displayText(value);
    };
    return count("experience_years") + QStringLiteral(" лет опыта · ") + count("verified_document_count")
           + (detailed ? QStringLiteral(" документов · ") : QStringLiteral(" док. · "))
           + count("completed_project_count") + (detailed ? QStringLiteral(" проектов ИЦ") : QStringLiteral(" проектов"));
}

QString specialistCity(const Json& specialist) {
    const Json& city = json::at(specialist, "city");
    return city.is_null() ? QStringLiteral("Россия") : json::displayText(city);
}

QString competencyTitle(const Json& competency) {
    return json::displayText(competency, "process_code") + QStringLiteral(" · ")
           + json::displayText(competency, "material_group");
}

QString thicknessText(const Json& competency) {
    const Json& low = json::at(competency, "thickness_min_mm");
    const Json& high = json::at(competency, "thickness_max_mm");
    // Both bounds null means no limit at all and has to be caught before the range is built. With
    // one bound null the range is open on that side: null and 20 give "0–20 мм", 3 and null give
    // "3–∞ мм".
    if (low.is_null() && high.is_null()) return QStringLiteral("толщина без ограничения");
    return (low.is_null() ? QStringLiteral("0") : json::displayText(low)) + QStringLiteral("–")
           + (high.is_null() ? QStringLiteral("∞") : json::displayText(high)) + QStringLiteral(" мм");
}

QString competencySubtitle(const Json& competency) {
    // The thickness and positions line is there for every record; the NAKS groups and the
    // rejection reason each bring their own line break, so an absent one leaves no blank line.
    QString text = thicknessText(competency) + QStringLiteral(" · ")
                   + json::displayTexts(json::at(competency, "welding_positions")).join(QStringLiteral(", "));
    const QStringList naks = json::displayTexts(json::at(competency, "naks_groups"));
    if (!naks.isEmpty()) text += QStringLiteral("\nНАКС: ") + naks.join(QStringLiteral(", "));
    const QString reason = json::displayText(competency, "rejection_reason");
    if (!reason.isEmpty()) text += u'\n' + reason;
    return text;
}

// Blank parts go after trimming, so "MMA, ,TIG," gives MMA and TIG.
QStringList commaParts(const QString& text) {
    QStringList parts;
    for (const QString& part : text.split(u',')) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty()) parts.append(trimmed);
    }
    return parts;
}

// The limit counts after empty parts are dropped, so stray commas use up none of the five places.
QStringList typedSpecializations(const QString& text) { return commaParts(text).mid(0, kMaxSpecializations); }

// toLongLong reports failure for empty text and for "12.5", and both become null instead of 0.
Json typedExperience(const QString& text) {
    bool whole = false;
    const qint64 years = text.trimmed().toLongLong(&whole);
    return whole ? Json(years) : Json(nullptr);
}

Json typedThickness(const QString& text) {
    const QString typed = QString(text).replace(u',', u'.').trimmed();
    bool whole = false;
    const qint64 integer = typed.toLongLong(&whole);
    if (whole) return Json(integer);
    bool number = false;
    const double value = typed.toDouble(&number);
    return number && std::isfinite(value) ? Json(value) : Json(nullptr);
}

QList<common::Choice> processChoices() {
    return {{QStringLiteral("MMA"), QStringLiteral("MMA / РД")},
            {QStringLiteral("MIG/MAG"), QStringLiteral("MIG/MAG / МП")},
            {QStringLiteral("TIG"), QStringLiteral("TIG / РАД")},
            {QStringLiteral("SAW"), QStringLiteral("SAW / АФ")},
            {QStringLiteral("GAS"), QStringLiteral("Газовая сварка")}};
}

const QList<DocumentType>& documentTypes() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QList<DocumentType> types{
        {QStringLiteral("naks"), QStringLiteral("Удостоверение НАКС"), QStringLiteral("workspace_premium")},
        {QStringLiteral("diploma"), QStringLiteral("Диплом"), QStringLiteral("school")},
        {QStringLiteral("qualification"), QStringLiteral("Квалификационное удостоверение"), QStringLiteral("badge")},
        {QStringLiteral("certificate"), QStringLiteral("Профессиональный сертификат"), QStringLiteral("verified")},
    };
    return types;
}

}  // namespace torvan::engineering
