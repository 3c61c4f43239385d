#pragma once
// What the card of one normative document and a profile's dossier derive
// from their answers: the label tables of decisions, events, relations and
// publications, the expert confirmation, the status notice, the lines of the
// catalog, of a version and of a publication, and the dossier's workflow.

#include "core/json.h"
#include "widgets/common/choice.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace torvan::normative {

// The texts of `values` (each through normativeText), the empty ones
// dropped, joined with " · ".
QString normativeJoin(const QList<Json>& values);

// The decisions of normative control, in table order.
QList<common::Choice> decisionChoices();
QString documentEventLabel(const QString& code);    // "Событие документа" for an unknown code
QString relationLabel(const QString& code);         // "Связан с документом"
QString publicationKindLabel(const QString& code);  // "Публикация"
QString trustLevelLabel(const QString& code);       // "Уровень источника уточняется"
QString rightsStatusLabel(const QString& code);     // "Условия использования уточняются"
QString dossierEventLabel(const QString& code);     // the code itself for an unknown one

// An engineering analysis confirmed by an independent expert: not
// "metadata_assisted", review state "approved", verification "confirmed".
bool isExpertConfirmed(const Json& analysis);
// The editorial status: the review's own label, else by the confirmation.
QString editorialStatusText(const Json& document);
// The notice under the marks: the status on the page's date and its basis.
QString statusNoticeText(const Json& document, const QString& asOf);
// The text of the card's official button: "Скачать оригинал" (with the
// format unless it is empty or "ФАЙЛ") or "Официальный источник".
QString officialButtonText(const Json& document);

// The facts of an official catalog card, each only when it has a value.
QStringList catalogFacts(const Json& catalog);
// "<from> — <to>" of a version.
QString versionSubtitle(const Json& version);
QString publicationTitle(const Json& publication);
QString publicationSubtitle(const Json& publication);

// The text form of a count as sent; "0" when missing.
QString countText(const Json& value);

// One workflow step of a dossier.
struct DossierAction {
    QString code;
    QString label;
    QString icon;
    bool filled = false;
    QString confirmation;  // empty for the remarks dialog
};
// The steps a profile offers by its review state and permissions, in order.
QList<DossierAction> offeredActions(const Json& profile);
// The non-empty texts of readiness.blockers.
QStringList dossierBlockers(const Json& readiness);

}  // namespace torvan::normative
