#pragma once
// What the workflow card of an engineering order reads from its record: the
// label tables, the permission flags, the stage options and progress, the
// bid terms, the typed numbers of a bid and the address of a result's file.

#include "core/json.h"
#include "widgets/common/choice.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace torvan::engineering {

// Code to label; a code missing from the table is shown as it came.
QString stageLabel(const QString& code);
QString escrowLabel(const QString& code);
QString disputeStatusLabel(const QString& code);
QString deliverableStatusLabel(const QString& code);

// A flag of the record's "permissions": set only when it is the boolean true.
bool permitted(const Json& workflow, std::string_view flag);
// The record's "stage" and "escrow_status".
QString stageOf(const Json& workflow);
QString escrowOf(const Json& workflow);
// "contractor_id" is there and not null: the results section shows.
bool hasContractor(const Json& workflow);
// The stage and escrow controls show: customer or contractor, and a stage that still moves.
bool showsControls(const Json& workflow);
// The dispute's "previous_stage" ("" without a dispute).
QString previousStage(const Json& workflow);

// The stages the side may set: the customer's fixed list; for the contractor
// the current stage, "in_progress" and "review", without repeats.
QList<common::Choice> stageChoices(bool customer, const QString& stage);
QList<common::Choice> escrowChoices();

// The five stages of the progress, in order.
const QStringList& progressStages();
// The row reached: the dispute's previous stage while in "dispute"; -1 when
// the stage is not one of the five.
int progressPosition(const QString& stage, const QString& previousStage);

// "Договорная · Срок не указан", "951 ₽ · 14 дн.".
QString bidTerms(const Json& bid);
// "5 лет опыта · 2 док. · 3 проектов ИЦ".
QString bidCredentials(const Json& bidder);

// The amount field's text with "," read as ".": a finite number or none.
std::optional<double> typedAmount(const QString& text);
// The duration field's text as a whole number, or none.
std::optional<qint64> typedDuration(const QString& text);

// Stars for a review's "rating": its whole part, 0 to 5.
int starCount(const Json& rating);

// Where a result's "file_url" opens: an address beginning with "http" as it
// is, anything else as a path on the web site (a "/" put in front when it
// lacks one). None when that is no address the site or the system would open.
std::optional<QUrl> fileAddress(const QString& fileUrl);

// The reasons offered for a dispute and the ratings offered for a review.
QList<common::Choice> disputeReasons();
QList<common::Choice> reviewRatings();

}  // namespace torvan::engineering
