#include "screens/passports/documents_section.h"

#include "screens/passports/passport_scope.h"

namespace torvan::passports {

DocumentsSection::DocumentsSection(PassportScope& scope, QWidget* parent) : QWidget(parent), _scope(scope) {}

void DocumentsSection::setProject(const Json& project) { Q_UNUSED(project) }

}  // namespace torvan::passports
