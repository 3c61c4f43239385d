#pragma once
// The registry's filters and the entries they offer. The entries come from
// the overview answer: families and their types (admitted codes with
// documents only), official source collections and GOST subjects. Choosing
// in one filter clears the filters it rules out.

#include "core/json.h"
#include "widgets/common/choice.h"

#include <QList>
#include <QString>

namespace torvan::normative {

struct RegistryFilters {
    QString typeGroup;
    QString type;
    QString subject;
    QString source;

    // A family clears the type, the subject and the collection.
    void chooseFamily(const QString& code);
    // A collection clears the family, type and subject; "all" clears nothing else.
    void chooseSource(const QString& code);
    // A type clears the collection, and the subject unless it is "gost".
    void chooseType(const QString& code);
    void chooseSubject(const QString& code);

    bool operator==(const RegistryFilters&) const = default;
};

// The entries of the four filters for an overview answer.
struct RegistryChoices {
    QList<common::Choice> families;
    QList<common::Choice> collections;  // empty: no collection filter
    QList<common::Choice> types;        // of `typeGroup`; used only when it is set
    QList<common::Choice> subjects;
};

RegistryChoices registryChoices(const Json& overview, const QString& typeGroup);

}  // namespace torvan::normative
