/*
 * Turns the service's keys into Russian labels and choice lists, and adds the small date formats,
 * tests and counts that go with them. The functions share no changing state: the label tables are
 * constants built on first use. A role, access status or event key without a label falls back to
 * its own text, so a new value from the service still shows something. Role texts come from the
 * catalogue through catalogLabel(), and teamRoleLabel() and teamRoleItems() differ in what they do
 * when it finds none.
 */
#include "screens/groups/team_values.h"

#include "core/external_links.h"
#include "core/formatting.h"

#include <QHash>

namespace torvan::groups {
namespace {

// The table is built on the first call and lives until the program ends, so returning a reference
// is valid.
const QHash<QString, QString>& builtInRoles() {
    static const QHash<QString, QString> roles = {
        {QStringLiteral("owner"), QStringLiteral("Руководитель группы")},
        {QStringLiteral("site_manager"), QStringLiteral("Начальник участка")},
        {QStringLiteral("chief_engineer"), QStringLiteral("Главный инженер")},
        {QStringLiteral("welding_engineer"), QStringLiteral("Инженер по сварке")},
        {QStringLiteral("foreman"), QStringLiteral("Прораб")},
        {QStringLiteral("welding_master"), QStringLiteral("Мастер сварочного производства")},
        {QStringLiteral("brigadier"), QStringLiteral("Бригадир")},
        {QStringLiteral("welder"), QStringLiteral("Сварщик")},
        {QStringLiteral("installer"), QStringLiteral("Монтажник / сборщик")},
        {QStringLiteral("quality_engineer"), QStringLiteral("Инженер ОТК")},
        {QStringLiteral("ndt_specialist"), QStringLiteral("Специалист НК")},
        {QStringLiteral("safety_specialist"), QStringLiteral("Охрана труда")},
        {QStringLiteral("supply_specialist"), QStringLiteral("Снабжение / кладовая")},
        {QStringLiteral("viewer"), QStringLiteral("Наблюдатель")},
    };
    return roles;
}

// The entry's "label" when the entry is a map that has one.
std::optional<QString> catalogLabel(const Json& entry) {
    if (!entry.is_object()) return std::nullopt;
    const Json& label = json::at(entry, "label");
    // Returns nothing instead of an empty text, so each caller can choose its own fallback. A
    // label that is not null counts, even if its text is empty.
    if (label.is_null()) return std::nullopt;
    return json::displayText(label);
}

}  // namespace

QString teamRoleLabel(const Json& catalog, const QString& key) {
    // A catalogue that is not a map, such as null, skips straight to the built-in names. The key
    // "welder" then gives "Сварщик", and a key such as "painter", in neither place, comes back as
    // "painter".
    if (catalog.is_object()) {
        if (auto label = catalogLabel(json::at(catalog, key.toStdString()))) return *label;
    }
    return builtInRoles().value(key, key);
}

QList<common::Choice> teamRoleItems(const Json& catalog) {
    QList<common::Choice> items;
    // The loop reads it.key(), which needs a map; anything else yields no choices.
    if (!catalog.is_object()) return items;
    for (auto it = catalog.begin(); it != catalog.end(); ++it) {
        const QString key = QString::fromStdString(it.key());
        if (key == QLatin1String("owner")) continue;
        // The fallback differs from teamRoleLabel(): an entry "welder" without a label is offered
        // as "welder", not as "Сварщик".
        items.append({key, catalogLabel(it.value()).value_or(key)});
    }
    return items;
}

bool teamPermission(const Json& group, std::string_view flag) {
    return json::isTrue(json::at(group, "permissions"), flag);
}

// The system zone is asked for on each call and not kept here.
QString teamDate(const Json& value) { return teamDate(value, QTimeZone::systemTimeZone()); }

// A calendar date without a time is that day in `zone`, so wherever the machine is.
QString teamDate(const Json& value, const QTimeZone& zone) {
    return common::formatIsoDate(value, zone, QStringLiteral("dd.MM.yyyy"));
}

QString teamAccessStatusLabel(const QString& status) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("pending"), QStringLiteral("Ожидает ответа")},
        {QStringLiteral("accepted"), QStringLiteral("Принято")},
        {QStringLiteral("declined"), QStringLiteral("Отклонено")},
        {QStringLiteral("active"), QStringLiteral("Активен")},
        {QStringLiteral("revoked"), QStringLiteral("Отозван")},
        {QStringLiteral("exhausted"), QStringLiteral("Лимит исчерпан")},
        {QStringLiteral("expired"), QStringLiteral("Срок истек")},
    };
    // The second argument is the default: a status outside the table is shown as it came.
    return labels.value(status, status);
}

// Looks the type up first and makes a readable text from the key only when the table has no entry.
QString teamEventLabel(const QString& type) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("group_created"), QStringLiteral("Группа создана")},
        {QStringLiteral("group_updated"), QStringLiteral("Параметры группы изменены")},
        {QStringLiteral("group_archived"), QStringLiteral("Группа архивирована")},
        {QStringLiteral("invitation_created"), QStringLiteral("Создано приглашение")},
        {QStringLiteral("invitation_revoked"), QStringLiteral("Приглашение отозвано")},
        {QStringLiteral("invitation_accepted"), QStringLiteral("Приглашение принято")},
        {QStringLiteral("invitation_declined"), QStringLiteral("Приглашение отклонено")},
        {QStringLiteral("join_code_created"), QStringLiteral("Создан временный код")},
        {QStringLiteral("join_code_revoked"), QStringLiteral("Временный код отозван")},
        {QStringLiteral("member_joined_by_code"), QStringLiteral("Участник вступил по коду")},
        {QStringLiteral("member_role_changed"), QStringLiteral("Роль участника изменена")},
        {QStringLiteral("member_removed"), QStringLiteral("Участник удален")},
        {QStringLiteral("member_left"), QStringLiteral("Участник покинул группу")},
        {QStringLiteral("task_created"), QStringLiteral("Создано задание")},
        {QStringLiteral("task_updated"), QStringLiteral("Задание изменено")},
        {QStringLiteral("task_canceled"), QStringLiteral("Задание отменено")},
    };
    const auto it = labels.constFind(type);
    if (it != labels.constEnd()) return *it;
    // replace() changes the string in place, so it works on a copy of the const argument. An
    // unlisted "task_paused" becomes "task paused".
    QString spaced = type;
    return spaced.replace(u'_', u' ');
}

QList<common::Choice> teamTaskStates() {
    QList<common::Choice> states;
    // The order here is the menu's order. "canceled" is a state teamOpenTasks() knows, but it is
    // not among these choices.
    for (const char* key : {"planned", "ready", "in_progress", "blocked", "completed"}) {
        const QString value = QString::fromLatin1(key);
        // The text comes from the shared label function, so a state's name is not written a second
        // time here.
        states.append({value, common::teamTaskStatusLabel(value)});
    }
    return states;
}

QList<common::Choice> teamPriorities() {
    // The order is deliberate data, not a ranking: "normal" comes first and "low" last, so sorting
    // would change the list.
    return {{QStringLiteral("normal"), QStringLiteral("Обычный")},
            {QStringLiteral("high"), QStringLiteral("Высокий")},
            {QStringLiteral("urgent"), QStringLiteral("Срочный")},
            {QStringLiteral("low"), QStringLiteral("Низкий")}};
}

QList<common::Choice> teamJoinPolicies() {
    return {{QStringLiteral("invite_or_code"), QStringLiteral("Приглашение или временный код")},
            {QStringLiteral("invite_only"), QStringLiteral("Только приглашение")}};
}

QString teamDueAt(const QDateTime& local) {
    // A value in another zone is first converted to local time, which matters because the text
    // carries no offset to tell them apart. A local 9:05 ends in "T09:05:00.000".
    return local.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Unlike teamDueAt(), this converts nothing. Pass a local time, or the shown hour and the sent
// hour will differ.
QString teamDueText(const QDateTime& local) {
    return local.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(", ") +
           local.toString(QStringLiteral("HH:mm"));
}

std::optional<QString> teamInviteLink(const Json& answer) {
    const Json& path = json::at(answer, "invite_url");
    // A missing, null or non-text value means there is no link, and the caller must handle that
    // case.
    if (!path.is_string()) return std::nullopt;
    // Encoded: a line break or a blank in the path cannot make a second link.
    const std::optional<QUrl> link = common::siteLink(json::text(path));
    if (!link) return std::nullopt;
    return link->toString(QUrl::FullyEncoded);
}

// Counts by exclusion, so a state this code does not know is open too. For planned, blocked and
// completed tasks the result is 2.
int teamOpenTasks(const JsonList& tasks) {
    int open = 0;
    for (const Json& task : tasks) {
        const QString status = json::text(task, "status");
        if (status != QLatin1String("completed") && status != QLatin1String("canceled")) ++open;
    }
    return open;
}

// Blocked tasks are also part of teamOpenTasks(), so the two numbers overlap and must not be added
// up.
int teamBlockedTasks(const JsonList& tasks) {
    int blocked = 0;
    for (const Json& task : tasks) {
        if (json::text(task, "status") == QLatin1String("blocked")) ++blocked;
    }
    return blocked;
}

}  // namespace torvan::groups
