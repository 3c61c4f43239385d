#pragma once
// What the engineering center reads from its records and from what the user
// typed: the board's city entries and filters, the specialists' search, the
// admission banner, the readiness rows, a competency's lines and the values
// the admission sheets send.

#include "core/json.h"
#include "widgets/common/choice.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace torvan::engineering {

// The city picker's value for no city filter.
inline const QString kAllCities = QStringLiteral("all");

// The cities of the orders: empty ones dropped, each once, in character-code order.
QStringList cityEntries(const JsonList& orders);
// "Все города" first, then one entry per city.
QList<common::Choice> cityChoices(const QStringList& cities);
// The query of a search field: trimmed and lower-cased.
QString searchQuery(const QString& typed);
// What the board's query is looked for in: title, body and category joined
// with single blanks, lower-cased.
QString orderHaystack(const Json& order);
// The specialists' search over name, headline, city and specializations.
bool specialistPasses(const Json& specialist, const QString& query);

// The admission banner of a viewer status.
struct BannerLook {
    enum class Kind { Admitted, SignedIn, Anonymous };
    Kind kind;
    QString icon;
    QString title;
    // The explanation line; empty when the banner shows the title alone.
    QString line;
};
BannerLook bannerLook(const Json& status, bool detailed);

// The three readiness rows of the admission tab, from the status's "specialist".
struct Readiness {
    bool headline = false;
    bool specialization = false;
    bool document = false;
};
Readiness readinessOf(const Json& status);

// A specialist's facts: "12 лет опыта · 4 док. · 6 проектов" on the card,
// "12 лет опыта · 4 документов · 6 проектов ИЦ" in the details.
QString specialistFacts(const Json& specialist, bool detailed);
// "Россия" when the record has no city.
QString specialistCity(const Json& specialist);

// A competency's title ("MMA · М01"), thickness text and subtitle lines.
QString competencyTitle(const Json& competency);
QString thicknessText(const Json& competency);
QString competencySubtitle(const Json& competency);

// The parts of a comma-separated text, each trimmed, empty ones dropped.
QStringList commaParts(const QString& text);
// The first five specializations of the qualification sheet.
QStringList typedSpecializations(const QString& text);
// Years of experience: a whole number, or null.
Json typedExperience(const QString& text);
// A thickness bound typed with "," or ".": a whole number stays whole, else a decimal; null when no number.
Json typedThickness(const QString& text);

// The competency editor's processes and the professional document types.
QList<common::Choice> processChoices();
struct DocumentType {
    QString code;
    QString label;
    QString icon;
};
const QList<DocumentType>& documentTypes();

}  // namespace torvan::engineering
