#pragma once
// The passport page's section of the requirements and their evidence: coverage, the evidence gate, one card per requirement.

#include "core/json.h"

#include <QWidget>

namespace torvan::passports {

class PassportScope;

class RequirementsSection : public QWidget {
    Q_OBJECT
public:
    explicit RequirementsSection(PassportScope& scope, QWidget* parent = nullptr);

    // Shows `project` (the whole record), keeping what the user opened.
    void setProject(const Json& project);

private:
    PassportScope& _scope;
};

}  // namespace torvan::passports
