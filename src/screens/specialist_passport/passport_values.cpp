/*
 * Translates between the JSON of a passport answer and what the widgets show and edit. trustOf,
 * passportOf and userOf pick out parts of the answer; settingsOf turns the passport part into
 * PassportSettings for the form, and settingsBody turns the form's state back into JSON under the
 * same ten keys. The label and choice tables tie the service's codes to Russian texts. Nothing
 * here keeps state, so the functions can be called in any order.
 */
#include "screens/specialist_passport/passport_values.h"

#include "core/brand_colors.h"
#include "core/external_links.h"

#include <QSet>
#include <QUrl>

namespace torvan::specialist_passport {

// An unknown or empty code gets its own label but borrows the icon and grey of "unavailable", so a
// new code still gives a complete look.
AvailabilityLook availabilityLook(const QString& code) {
    if (code == QLatin1String("available"))
        return {QStringLiteral("Открыт к предложениям"), QStringLiteral("circle"), brand::kAvailableGreen};
    if (code == QLatin1String("limited"))
        return {QStringLiteral("Рассматривает выборочно"), QStringLiteral("timelapse"), brand::kLimitedAmber};
    if (code == QLatin1String("unavailable"))
        return {QStringLiteral("Сейчас недоступен"), QStringLiteral("do_not_disturb_on"), brand::kStatusGrey};
    return {QStringLiteral("Статус не указан"), QStringLiteral("do_not_disturb_on"), brand::kStatusGrey};
}

QString availabilityLabel(const QString& code) { return availabilityLook(code).label; }

QString verificationMethodLabel(const Json& method) {
    // Only null becomes "manual". A code that is present but not in the list below falls through
    // to the general label and does not claim a particular kind of check.
    const QString code = method.is_null() ? QStringLiteral("manual") : json::displayText(method);
    if (code == QLatin1String("registry")) return QStringLiteral("Проверено по официальному реестру");
    if (code == QLatin1String("issuer")) return QStringLiteral("Подтверждено выдавшей организацией");
    if (code == QLatin1String("partner")) return QStringLiteral("Подтверждено партнёром Torvan");
    if (code == QLatin1String("manual")) return QStringLiteral("Оригинал проверен администрацией");
    return QStringLiteral("Документ проверен");
}

// Searches the form's own choices, so a format added there is labelled here too. An unlisted code
// is returned as it is rather than hidden.
QString workFormatLabel(const QString& code) {
    for (const common::Choice& choice : workFormatChoices()) {
        if (choice.code == code) return choice.label;
    }
    return code;
}

// The codes must match those in availabilityLook. The label of "limited" differs on purpose of
// place: the form speaks in the first person ("Рассматриваю"), the panel in the third.
QList<common::Choice> availabilityChoices() {
    return {{QStringLiteral("available"), QStringLiteral("Открыт к предложениям")},
            {QStringLiteral("limited"), QStringLiteral("Рассматриваю выборочно")},
            {QStringLiteral("unavailable"), QStringLiteral("Сейчас недоступен")}};
}

QList<common::Choice> visibilityChoices() {
    return {{QStringLiteral("public"), QStringLiteral("Все посетители")},
            {QStringLiteral("members"), QStringLiteral("Только участники Torvan")},
            {QStringLiteral("private"), QStringLiteral("Только я")}};
}

QList<common::Choice> workFormatChoices() {
    return {{QStringLiteral("onsite"), QStringLiteral("На объекте")},
            {QStringLiteral("rotation"), QStringLiteral("Вахта")},
            {QStringLiteral("contract"), QStringLiteral("Проектная работа")},
            {QStringLiteral("remote"), QStringLiteral("Удалённая экспертиза")}};
}

// " TIG, ,MIG,TIG" gives "TIG", "MIG": the blank piece and the second TIG are dropped. "tig" would
// stay beside "TIG", since case counts. The set answers the repeat check, while the list keeps the
// order.
QStringList values(const QString& text) {
    QStringList kept;
    QSet<QString> seen;
    for (const QString& piece : text.split(u',')) {
        const QString value = piece.trimmed();
        if (value.isEmpty() || seen.contains(value)) continue;
        seen.insert(value);
        kept << value;
    }
    return kept;
}

// Null availability or visibility leaves the struct's defaults, "available" and "public". The four
// flags are assigned in every case, so their defaults in the struct do not apply to a loaded
// passport.
PassportSettings settingsOf(const Json& passport) {
    PassportSettings settings;
    const Json& availability = json::at(passport, "availability");
    if (!availability.is_null()) settings.availability = json::displayText(availability);
    const Json& visibility = json::at(passport, "visibility");
    if (!visibility.is_null()) settings.visibility = json::displayText(visibility);
    for (const QString& code : json::displayTexts(json::at(passport, "work_formats"))) {
        if (!settings.workFormats.contains(code)) settings.workFormats << code;
    }
    // The comma is what values() splits at, and it trims the blank after it, so the joined text
    // can be read back as a list when the form is saved.
    const auto joined = [&passport](const char* key) {
        return json::displayTexts(json::at(passport, key)).join(QStringLiteral(", "));
    };
    settings.industries = joined("industries");
    settings.regions = joined("preferred_regions");
    settings.languages = joined("languages");
    settings.travelReady = json::isTrue(passport, "travel_ready");
    settings.remoteReady = json::isTrue(passport, "remote_ready");
    settings.acceptsExpertRequests = json::isTrue(passport, "accepts_expert_requests");
    settings.showDocumentNumbers = json::isTrue(passport, "show_document_numbers");
    return settings;
}

Json settingsBody(const PassportSettings& settings) {
    const auto list = [](const QStringList& texts) {
        // Starting from an explicit array makes an empty list go out as [] and not as null, which
        // is how the owner clears a field.
        Json entries = Json::array();
        for (const QString& text : texts) entries.push_back(text.toStdString());
        return entries;
    };
    Json body = Json::object();
    body["availability"] = settings.availability.toStdString();
    body["visibility"] = settings.visibility.toStdString();
    body["work_formats"] = list(settings.workFormats);
    // The three text fields are cleaned by values() only here; until then the settings hold the
    // text as typed. Work formats are a list already and go out in their own order.
    body["industries"] = list(values(settings.industries));
    body["preferred_regions"] = list(values(settings.regions));
    body["languages"] = list(values(settings.languages));
    body["travel_ready"] = settings.travelReady;
    body["remote_ready"] = settings.remoteReady;
    body["accepts_expert_requests"] = settings.acceptsExpertRequests;
    body["show_document_numbers"] = settings.showDocumentNumbers;
    return body;
}

QString publicUrl(const QString& publicId) {
    // The id is encoded before it joins the query, so a character such as "&" in it cannot end the
    // parameter.
    const std::optional<QUrl> link =
        common::siteLink(QStringLiteral("/?passport=") + json::encodeQueryComponent(publicId));
    return link ? link->toString(QUrl::FullyEncoded) : QString();
}

Json trustOf(const Json& answer) { return json::object(answer, "trust"); }
// The passport lies inside "trust", while the user stands beside "trust" at the top of the answer.
Json passportOf(const Json& answer) { return json::object(trustOf(answer), "passport"); }
Json userOf(const Json& answer) { return json::object(answer, "user"); }

}  // namespace torvan::specialist_passport
