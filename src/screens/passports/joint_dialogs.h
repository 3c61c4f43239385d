#pragma once
// The dialogs of the joints section: adding a joint (planned or bound to a
// weld journal record) and recording an inspection of a joint. Each closes
// when the service has taken it and keeps its input when it refused.

#include "core/json.h"

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <qcorotask.h>

namespace torvan::passports {

class PassportScope;

struct JointInput {
    QString jointNumber;
    qint64 weldingRecordId = 0;  // 0: a planned joint
    QString drawingReference, weldMapZone, material, thickness, processCode, wpsCode;
};

struct InspectionInput {
    QString method, result, reportNumber, standardCode, notes;
};

// The add-joint body, keys in the service's order; the thickness as a number
// or null, the record id only when one was chosen.
Json jointBody(const JointInput& input);
// The inspection body; "inspected_at" is `at` in UTC with milliseconds and "Z".
Json inspectionBody(const InspectionInput& input, const QDateTime& at);

// The user's weld journal records that may be bound to a joint (not drafts), in order.
JsonList jointCandidates(const JsonList& weldingRecords);

QCoro::Task<> showAddJoint(PassportScope& scope, Json project, QWidget* parent);
QCoro::Task<> showInspection(PassportScope& scope, Json project, Json joint, QWidget* parent);

}  // namespace torvan::passports
