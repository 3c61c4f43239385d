#pragma once
// The passport page's section of the joints: the section header with its add button, one card per joint with its latest inspections.

#include "core/json.h"

#include <QWidget>

namespace torvan::passports {

class PassportScope;

class JointsSection : public QWidget {
    Q_OBJECT
public:
    explicit JointsSection(PassportScope& scope, QWidget* parent = nullptr);

    // Shows `project` (the whole record), keeping what the user opened.
    void setProject(const Json& project);

private:
    PassportScope& _scope;
};

}  // namespace torvan::passports
