#pragma once
// The passport page's section of the documents: the section header with its upload button, one row per document.

#include "core/json.h"

#include <QWidget>

namespace torvan::passports {

class PassportScope;

class DocumentsSection : public QWidget {
    Q_OBJECT
public:
    explicit DocumentsSection(PassportScope& scope, QWidget* parent = nullptr);

    // Shows `project` (the whole record), keeping what the user opened.
    void setProject(const Json& project);

private:
    PassportScope& _scope;
};

}  // namespace torvan::passports
