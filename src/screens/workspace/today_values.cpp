/*
 * Turns dashboard, joint, record and shift JSON into texts, icons, colours and row targets, with
 * no widget involved. The tiles and the attention rows both read their numbers through
 * summaryCounter and add up repairs the same way, so the two places agree. For the shift and its
 * tasks, a status code is read first, with "planned" standing in for null, and that code then
 * decides the label, icon, colour or buttons. The functions share no state beyond constant tables
 * that are built on first use.
 */
#include "screens/workspace/today_values.h"

#include "core/brand_colors.h"
#include "core/formatting.h"

#include <QHash>

#include <algorithm>

namespace torvan::workspace {

namespace {

const QString kSeparator = QStringLiteral(" · ");

// Texts of the values that are present and not blank, joined with " · ".
QString joinPresent(const Json& record, std::initializer_list<const char*> keys) {
    QStringList parts;
    for (const char* key : keys) {
        const QString value = json::displayText(record, key);
        // Only the test trims; the text is joined as it came. Dropping blanks here keeps
        // separators from doubling: "A", a blank and "B" give "A · B".
        if (!value.trimmed().isEmpty()) parts << value;
    }
    return parts.join(kSeparator);
}

}  // namespace

// Callers add and compare the result without checks of their own, so an absent counter has to read
// as 0 here.
qint64 summaryCounter(const Json& dashboard, const char* key) {
    return json::integer(json::at(json::at(dashboard, "summary"), key));
}

// The order of the entries is the order of the tiles. Two tiles add a pair of counters:
// pending_inspection 2 and assigned_inspection 3 show as 5. The lambda holds the dashboard by
// reference, which is enough because the tiles take plain numbers and nothing keeps the lambda
// after the return.
std::vector<SummaryTile> summaryTiles(const Json& dashboard) {
    const auto value = [&dashboard](const char* key) { return summaryCounter(dashboard, key); };
    return {
        {QStringLiteral("Соединения в работе"), value("assigned_planned"), QStringLiteral("fact_check"), PassportsTab},
        {QStringLiteral("Ожидают контроля"), value("pending_inspection") + value("assigned_inspection"),
         QStringLiteral("search"), JournalTab},
        {QStringLiteral("Требуют ремонта"), value("repairs") + value("assigned_repair"), QStringLiteral("warning"),
         JournalTab},
        {QStringLiteral("Активные проекты"), value("active_projects"), QStringLiteral("folder_open"), PassportsTab},
        {QStringLiteral("Готовы к сварке"), value("ready"), QStringLiteral("verified"), JournalTab},
        {QStringLiteral("Черновики"), value("drafts"), QStringLiteral("edit_note"), JournalTab},
        {QStringLiteral("Мои группы"), value("active_groups"), QStringLiteral("groups"), TeamTab},
    };
}

std::vector<AttentionRow> attentionRows(const Json& dashboard) {
    // The same sum as the repair tile in summaryTiles; change both together, or the tile and this
    // row will disagree.
    const qint64 repairs = summaryCounter(dashboard, "repairs") + summaryCounter(dashboard, "assigned_repair");
    const qint64 blocked = summaryCounter(dashboard, "blocked");
    const qint64 expiring = summaryCounter(dashboard, "expiring_documents");
    std::vector<AttentionRow> rows;
    // The three tests are independent, so up to three rows can appear, repairs first. This row
    // names no number, while the next two start with theirs.
    if (repairs > 0) {
        rows.push_back({QStringLiteral("warning"), brand::kAlertRed,
                        QStringLiteral("Есть соединения с ремонтом или отклонением"), {}, RowTarget::Journal});
    }
    if (blocked > 0) {
        rows.push_back({QStringLiteral("shield"), brand::kRust,
                        QString::number(blocked) + QStringLiteral(" записей не прошли контроль готовности"), {},
                        RowTarget::Journal});
    }
    if (expiring > 0) {
        rows.push_back({QStringLiteral("badge"), brand::kRust,
                        QString::number(expiring) + QStringLiteral(" документов истекают в течение 45 дней"), {},
                        RowTarget::Profile});
    }
    // With counters of 0 or more this is the exact opposite of the three tests above, so the list
    // is never empty and the all-clear row never stands beside a warning. It also sets its own
    // title weight, 800 instead of the default 700.
    if (repairs == 0 && blocked == 0 && expiring == 0) {
        rows.push_back({QStringLiteral("check_circle"), brand::kTeal, QStringLiteral("Критичных отклонений нет"),
                        QStringLiteral("Новые результаты контроля появятся здесь."), RowTarget::None, 800});
    }
    return rows;
}

OverviewRow groupTaskRow(const Json& task) {
    // The default is a code, not a label, so the blocked test and the label lookup below treat a
    // missing status like a real "planned".
    const QString status = json::at(task, "status").is_null() ? QStringLiteral("planned")
                                                               : json::displayText(task, "status");
    const bool blocked = status == u"blocked";
    const QString title = json::at(task, "title").is_null() ? QStringLiteral("Задание") : json::displayText(task, "title");
    // Icon and colour both follow the blocked flag and must change together. The trailing text
    // stays empty, since the status is already in the subtitle.
    return {blocked ? QStringLiteral("warning") : QStringLiteral("assignment_turned_in"),
            blocked ? brand::kAlertRed : brand::kTeal, title,
            json::displayText(task, "group_name") + kSeparator + common::teamTaskStatusLabel(status), {}};
}

// Unlike a group task, a joint shows its status in the trailing text, leaving the subtitle to
// project, process and material.
OverviewRow jointRow(const Json& joint) {
    const QString title =
        json::at(joint, "joint_number").is_null() ? QStringLiteral("Соединение") : json::displayText(joint, "joint_number");
    return {QStringLiteral("precision_manufacturing"), brand::kTeal, title,
            json::displayText(joint, "project_title") + kSeparator + json::displayText(joint, "process_code") + kSeparator
                + json::displayText(joint, "material"),
            jointStatusLabel(json::displayText(joint, "status"))};
}

OverviewRow recentRecordRow(const Json& record) {
    QString icon = QStringLiteral("receipt_long");
    QRgb color = brand::kTeal;
    // Voided is tested first, so a voided record that also belongs to a project shows the red
    // block icon, not the folder. A linked record changes only its icon and keeps the teal.
    if (json::isTrue(record, "voided")) {
        icon = QStringLiteral("block");
        color = brand::kAlertRed;
    } else if (json::at(record, "linked_project").is_object()) {
        icon = QStringLiteral("folder_special");
    }
    // The joint number wins over the object name, and the generic word stays only when both are
    // null. The choice goes by null, not by blank text as in recordTitle.
    QString title = QStringLiteral("Запись");
    if (!json::at(record, "joint_number").is_null()) {
        title = json::displayText(record, "joint_number");
    } else if (!json::at(record, "object_name").is_null()) {
        title = json::displayText(record, "object_name");
    }
    // A record without a revision counts as its first one and reads "редакция 1".
    const Json& revision = json::at(record, "revision");
    return {icon, color, title,
            json::displayText(record, "process_code") + kSeparator + json::displayText(record, "material")
                + QStringLiteral(" · редакция ") + (revision.is_null() ? QStringLiteral("1") : json::displayText(revision)),
            {}};
}

QString jointStatusLabel(const QString& status) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("planned"), QStringLiteral("Запланировано")},
        {QStringLiteral("welded"), QStringLiteral("Сварено")},
        {QStringLiteral("inspection"), QStringLiteral("Контроль")},
        {QStringLiteral("accepted"), QStringLiteral("Принято")},
        {QStringLiteral("repair"), QStringLiteral("Ремонт")},
        {QStringLiteral("rejected"), QStringLiteral("Отклонено")},
    };
    // The second argument is the fallback: a code absent from the table is shown itself instead of
    // an empty label.
    return labels.value(status, status);
}

// The one place that sets the default for a shift; shiftActions relies on it, so a shift without a
// status is offered "activate".
QString shiftStatus(const Json& shift) {
    const Json& status = json::at(shift, "status");
    return status.is_null() ? QStringLiteral("planned") : json::displayText(status);
}

QString shiftStatusLabel(const QString& status) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("planned"), QStringLiteral("Смена запланирована")},
        {QStringLiteral("active"), QStringLiteral("Смена идет")},
        {QStringLiteral("completed"), QStringLiteral("Смена завершена")},
    };
    return labels.value(status, status);
}

int shiftProgress(const Json& shift) {
    const qint64 percent = json::integer(json::at(json::at(shift, "metrics"), "progress_percent"));
    // Clamped while still 64 bits wide, then narrowed, so a huge value cannot wrap on its way to
    // int: 250 gives 100 and -5 gives 0.
    return int(std::clamp<qint64>(percent, 0, 100));
}

// Reads the same "metrics" object as shiftProgress but does not clamp, since a count has no upper
// limit.
qint64 shiftMetric(const Json& shift, const char* key) {
    return json::integer(json::at(json::at(shift, "metrics"), key));
}

// The order of appending is the order of the buttons. A planned shift with joints gives activate,
// import, task, parameters; an active one without joints gives task, parameters, complete. A
// status outside the known three gets neither activate nor complete.
QStringList shiftActions(const Json& shift, bool jointsAssigned) {
    const QString status = shiftStatus(shift);
    if (status == u"completed") return {};
    QStringList actions;
    if (status == u"planned") actions << QStringLiteral("activate");
    if (jointsAssigned) actions << QStringLiteral("import");
    actions << QStringLiteral("task") << QStringLiteral("parameters");
    if (status == u"active") actions << QStringLiteral("complete");
    return actions;
}

QString shiftTaskStatus(const Json& task) {
    const Json& status = json::at(task, "status");
    return status.is_null() ? QStringLiteral("planned") : json::displayText(status);
}

// The list is a function-local static, so the returned reference stays valid for later callers.
// shiftTaskStatusLabel searches the same list, which keeps menu and row wording identical.
const QList<common::Choice>& shiftTaskStatuses() {
    static const QList<common::Choice> statuses = {
        {QStringLiteral("planned"), QStringLiteral("Запланировано")},
        {QStringLiteral("ready"), QStringLiteral("Готово")},
        {QStringLiteral("in_progress"), QStringLiteral("В работе")},
        {QStringLiteral("blocked"), QStringLiteral("Заблокировано")},
        {QStringLiteral("completed"), QStringLiteral("Выполнено")},
    };
    return statuses;
}

// The order is not by urgency: "normal" leads because the first entry is the preset, so sorting
// this list would change the default priority.
const QList<common::Choice>& shiftTaskPriorities() {
    static const QList<common::Choice> priorities = {
        {QStringLiteral("normal"), QStringLiteral("Обычный")},
        {QStringLiteral("high"), QStringLiteral("Высокий")},
        {QStringLiteral("urgent"), QStringLiteral("Срочный")},
        {QStringLiteral("low"), QStringLiteral("Низкий")},
    };
    return priorities;
}

// A linear search is enough for five entries; an unknown code comes back unchanged.
QString shiftTaskStatusLabel(const QString& status) {
    for (const common::Choice& option : shiftTaskStatuses()) {
        if (option.code == status) return option.label;
    }
    return status;
}

QString shiftTaskIcon(const QString& status) {
    static const QHash<QString, QString> icons = {
        {QStringLiteral("ready"), QStringLiteral("verified")},
        {QStringLiteral("in_progress"), QStringLiteral("construction")},
        {QStringLiteral("blocked"), QStringLiteral("warning")},
        {QStringLiteral("completed"), QStringLiteral("done")},
    };
    // "planned" has no entry and takes the clock icon from this fallback, as does an unknown code.
    return icons.value(status, QStringLiteral("schedule"));
}

QRgb shiftTaskColor(const QString& status) { return status == u"blocked" ? brand::kAlertRed : brand::kTeal; }

QString shiftTaskSubtitle(const Json& task) {
    const Json& joint = json::at(task, "joint");
    QString detail;
    // A task tied to a joint is described by the joint's own fields, and its description is not
    // read. Without a joint object the description is used, or the words for a personal task when
    // it is null.
    if (joint.is_object()) {
        detail = joinPresent(joint, {"project_title", "joint_number", "process_code", "wps_code"});
    } else {
        detail = json::at(task, "description").is_null() ? QStringLiteral("Личное задание")
                                                          : json::displayText(task, "description");
    }
    QString subtitle = shiftTaskStatusLabel(shiftTaskStatus(task)) + kSeparator + detail;
    const QString reason = json::displayText(task, "blocked_reason");
    // The reason is tested by its own text, not by the status, so a task that still carries one
    // shows it under another status too. A blocked task may read "Заблокировано · Личное задание ·
    // нет газа".
    if (!reason.trimmed().isEmpty()) subtitle += kSeparator + reason;
    return subtitle;
}

}  // namespace torvan::workspace
