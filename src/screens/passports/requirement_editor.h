#pragma once
// The bottom sheet that adds a requirement or reviews one (edits it and
// records the decision).

#include "core/json.h"

#include <QString>
#include <QWidget>
#include <qcorotask.h>

#include <optional>

namespace torvan::passports {

class PassportScope;

// What the sheet holds when it is saved.
struct RequirementInput {
    QString code, title, kind, criticality, sourceReference, normativeDesignation, description,
        acceptanceCriteria, owner, status, decisionNote;
};

// The request body, keys in the service's order; status and decision note only
// when reviewing; the owner as an integer or null.
Json requirementBody(const RequirementInput& input, bool reviewing);

// Opens the sheet for a new requirement (no `requirement`) or for reviewing
// one; completes when it has closed. Saving closes it only when the service
// took the change.
QCoro::Task<> showRequirementEditor(PassportScope& scope, Json project, std::optional<Json> requirement,
                                     QWidget* parent);

}  // namespace torvan::passports
