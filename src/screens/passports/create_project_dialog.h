#pragma once
// The dialog "Новый сварочный проект": title, object, site, customer,
// contractor and standards. It stays open with its input until the service
// has created the project, then hands the new project's id over.

#include <qcorotask.h>

#include <functional>

namespace torvan::passports {

class PassportScope;

QCoro::Task<> showCreateProject(PassportScope& scope, std::function<void(qint64 projectId)> created);

}  // namespace torvan::passports
