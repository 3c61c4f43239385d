/*
 * Builds one project's page once and afterwards pushes new data into the same widgets. The
 * constructor stacks a header over a pull-to-refresh scroll column and hands the shared
 * PassportScope to the sections that take it; setProject() then spreads one Json record over them.
 * Reloading and the manage menu go the other way: they pass the stored record or its id to the
 * controller or a dialog, and the page itself changes when setProject() is called again. The
 * scope's busy state gates both the manage button and the entries of its menu.
 */
#include "screens/passports/passport_page.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "screens/passports/audit_panel.h"
#include "screens/passports/documents_section.h"
#include "screens/passports/identity_panel.h"
#include "screens/passports/joints_section.h"
#include "screens/passports/members_section.h"
#include "screens/passports/metrics_panel.h"
#include "screens/passports/passport_parts.h"
#include "screens/passports/passport_scope.h"
#include "screens/passports/passport_values.h"
#include "screens/passports/requirements_section.h"
#include "screens/passports/settings_dialog.h"
#include "widgets/common/clamped_text.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/scroll_page.h"
#include "widgets/kit/style_roles.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QVBoxLayout>

namespace torvan::passports {

namespace {

// The id is a by-value parameter, so it lives in the coroutine frame while the load is awaited.
// The controller is held by reference and has to outlive the reload.
QCoro::Task<> reload(AppController& controller, qint64 projectId) {
    co_await controller.loadWeldingProject(projectId);
}

}  // namespace

PassportPage::PassportPage(PassportScope& scope, QWidget* parent) : QWidget(parent), _scope(scope) {
    setObjectName(QStringLiteral("passport-page"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* header = new QWidget(this);
    header->setMaximumWidth(kit::kContentWidth);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(8, 8, 8, 4);
    row->setSpacing(4);
    _back = new kit::IconButton(QStringLiteral("arrow_back"), QStringLiteral("К списку проектов"),
                                kit::IconButton::Variant::Standard, header);
    _back->setObjectName(QStringLiteral("passport-back"));
    row->addWidget(_back, 0, Qt::AlignVCenter);
    _title = new common::ClampedText(2, header);
    _title->setObjectName(QStringLiteral("passport-title"));
    _title->setTextFont(kit::font(kit::TextRole::TitleLarge));
    row->addWidget(_title, 1, Qt::AlignVCenter);
    _manage = new kit::IconButton(QStringLiteral("more_vert"), QStringLiteral("Управление паспортом"),
                                  kit::IconButton::Variant::Standard, header);
    _manage->setObjectName(QStringLiteral("passport-manage"));
    row->addWidget(_manage, 0, Qt::AlignVCenter);
    // The header stops growing at kContentWidth. This extra row splits the width left over equally
    // between both sides, which keeps the header centred in a wide window.
    auto* headerRow = new QHBoxLayout;
    headerRow->addWidget(header);
    outer->addLayout(headerRow);

    _menu = new QMenu(this);
    _menu->setObjectName(QStringLiteral("passport-manage-menu"));
    // The first of each pair is the key that _openEntry() compares, the second the text shown. A
    // new entry needs a branch there too, or choosing it does nothing.
    const std::pair<const char*, QString> entries[] = {
        {"settings", QStringLiteral("Статус и доступ")},
        {"member", QStringLiteral("Добавить участника")},
        {"rotate", QStringLiteral("Обновить публичную ссылку")},
    };
    for (const auto& [value, text] : entries) {
        QAction* action = _menu->addAction(text);
        action->setData(QString::fromLatin1(value));
        connect(action, &QAction::triggered, this, [this, entry = QString::fromLatin1(value)] { _openEntry(entry); });
    }
    // The point (0, height) in the button's own coordinates is its lower left corner, so the menu
    // opens right below it. popup() returns at once and does not block the way exec() would.
    connect(_manage, &QAbstractButton::clicked, this,
            [this] { _menu->popup(_manage->mapToGlobal(QPoint(0, _manage->height()))); });

    const common::PageColumn page = common::makePageColumn(QStringLiteral("passport-page-scroll"), this);
    _refresh = page.refresh;
    QWidget* content = page.content;
    QVBoxLayout* column = page.layout;
    // Close under the header above, the sections a little further apart.
    column->setContentsMargins(16, 8, 16, 24);
    column->setSpacing(14);
    _identity = new IdentityPanel(scope, content);
    column->addWidget(_identity);
    _metrics = new MetricsPanel(content);
    column->addWidget(_metrics);
    _requirements = new RequirementsSection(scope, content);
    column->addWidget(_requirements);
    _joints = new JointsSection(scope, content);
    column->addWidget(_joints);
    _documents = new DocumentsSection(scope, content);
    column->addWidget(_documents);
    _members = new MembersSection(scope, content);
    column->addWidget(_members);
    auto* auditBox = new QWidget(content);
    auto* auditColumn = new QVBoxLayout(auditBox);
    auditColumn->setContentsMargins(0, 0, 0, 0);
    auditColumn->setSpacing(4);
    _auditHeader = new SectionHeader(QStringLiteral("Журнал аудита"), nullptr, auditBox);
    auditColumn->addWidget(_auditHeader);
    _audit = new AuditPanel(auditBox);
    auditColumn->addWidget(_audit);
    column->addWidget(auditBox);
    // Takes up the spare height, so the sections of a short record stay at the top.
    column->addStretch(1);

    _refresh->setObjectName(QStringLiteral("passport-page-refresh"));
    // Outside the page's runner: a failure is not reported, the copy stays.
    _refresh->setOnRefresh([this] { return reload(_scope.controller(), json::intValue(json::at(_project, "id"), 0)); });
    outer->addWidget(_refresh, 1);

    // A confirmed change is never dropped behind a running one: the menu waits.
    connect(&scope, &PassportScope::busyChanged, _manage, [this](bool busy) { _manage->setEnabled(!busy); });
    connect(_back, &QAbstractButton::clicked, this, &PassportPage::backRequested);
}

// The comparison covers the whole record: a change in one field passes the new record to all the
// sections, including those whose own values stayed the same.
void PassportPage::setProject(const Json& project) {
    // Every stored answer notifies; the page changes only when its project did.
    if (project == _project) return;
    _project = project;
    _title->setText(json::displayText(json::at(project, "title")));
    const bool canManage = json::isTrue(json::at(json::object(json::at(project, "permissions")), "can_manage"));
    _manage->setVisible(canManage);
    // Visibility follows the right to manage and the enabled state follows the scope. The two are
    // independent: during an action the button can be visible yet disabled.
    _manage->setEnabled(!_scope.busy());
    // An open menu does not close with its button, so it would go on offering entries that the new
    // record no longer permits.
    if (!canManage) _menu->close();
    _identity->setProject(project);
    _metrics->setMetrics(json::at(project, "metrics"));
    _requirements->setProject(project);
    _joints->setProject(project);
    _documents->setProject(project);
    _members->setProject(project);
    const Json audit = json::object(json::at(project, "audit"));
    _auditHeader->setCount(QString::number(json::intValue(json::at(audit, "event_count"), 0)));
    _audit->setAudit(audit);
}

QString PassportPage::title() const { return _title->text(); }

// isVisibleTo() asks whether the button would show if the page did, so the answer is right even
// before the page is on screen, where isVisible() would be false.
kit::IconButton* PassportPage::manageButton() const { return _manage->isVisibleTo(this) ? _manage : nullptr; }

// Checks busy again because a menu opened before an action began stays open when the button is
// disabled. A key without a branch is ignored.
void PassportPage::_openEntry(const QString& entry) {
    if (_scope.busy()) return;
    const Json project = _project;
    if (entry == u"settings") {
        async::spawn(this, showProjectSettings(_scope, project));
    } else if (entry == u"member") {
        async::spawn(this, showAddMember(_scope, project));
    } else if (entry == u"rotate") {
        // Rotating the link needs the project's id alone, while the two dialogs get the record.
        async::spawn(this, rotatePublicLink(_scope, json::intValue(json::at(project, "id"), 0)));
    }
}

}  // namespace torvan::passports
