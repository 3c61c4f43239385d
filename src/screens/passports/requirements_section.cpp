#include "screens/passports/requirements_section.h"

#include "screens/passports/passport_scope.h"

namespace torvan::passports {

RequirementsSection::RequirementsSection(PassportScope& scope, QWidget* parent) : QWidget(parent), _scope(scope) {}

void RequirementsSection::setProject(const Json& project) { Q_UNUSED(project) }

}  // namespace torvan::passports
