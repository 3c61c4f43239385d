/*
 * Translates the service's codes into Russian words, colours and lists of choices, and splits
 * typed standards into a list. The functions keep no state beyond constant tables, which are built
 * on first use. Unknown codes do not fail: each lookup has a fallback, which is the code itself, a
 * default colour or the "closed" badge.
 */
#include "screens/passports/passport_labels.h"

#include "core/brand_colors.h"

#include <QHash>
#include <QRegularExpression>

namespace torvan::passports {

QString projectStatusLabel(const QString& status) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("draft"), QStringLiteral("Черновик")},
        {QStringLiteral("active"), QStringLiteral("В работе")},
        {QStringLiteral("quality_review"), QStringLiteral("Приёмка")},
        {QStringLiteral("completed"), QStringLiteral("Завершён")},
        {QStringLiteral("archived"), QStringLiteral("Архив")},
    };
    // The second argument is the fallback, so a stage the table lacks shows its raw code instead
    // of an empty badge.
    return labels.value(status, status);
}

// "draft" is left out of the table on purpose of the fallback: it gets the same violet as an
// unknown stage. Changing the default colour therefore changes drafts too.
QColor statusColor(const QString& status) {
    static const QHash<QString, QRgb> colors = {
        {QStringLiteral("active"), brand::kRust},
        {QStringLiteral("quality_review"), brand::kBlue},
        {QStringLiteral("completed"), brand::kTeal},
        {QStringLiteral("archived"), brand::kSlate},
    };
    return QColor::fromRgba(colors.value(status, brand::kViolet));
}

// Each list starts with its own key, so the present stage can stay selected. From "quality_review"
// the choices are to stay, go back to "active", complete or archive; a completed project returns
// to "active" by way of "archived". These lists shape what is offered and enforce nothing
// themselves.
QStringList statusTransitions(const QString& status) {
    static const QHash<QString, QStringList> next = {
        {QStringLiteral("draft"), {QStringLiteral("draft"), QStringLiteral("active"), QStringLiteral("archived")}},
        {QStringLiteral("active"),
         {QStringLiteral("active"), QStringLiteral("quality_review"), QStringLiteral("archived")}},
        {QStringLiteral("quality_review"),
         {QStringLiteral("quality_review"), QStringLiteral("active"), QStringLiteral("completed"),
          QStringLiteral("archived")}},
        {QStringLiteral("completed"), {QStringLiteral("completed"), QStringLiteral("archived")}},
        {QStringLiteral("archived"), {QStringLiteral("archived"), QStringLiteral("active")}},
    };
    return next.value(status, QStringList{status});
}

// "private" is not tested by name: it falls through to the last line together with empty and
// unknown codes, so an unexpected value is shown as closed, not as public.
QString visibilityBadgeLabel(const QString& visibility) {
    if (visibility == u"participants") return QStringLiteral("По ссылке");
    if (visibility == u"public") return QStringLiteral("Публичный");
    return QStringLiteral("Закрытый");
}

// Each pair is the code followed by its words. The codes have to match the ones
// visibilityBadgeLabel() tests, though the words here are longer than on the badge.
QList<common::Choice> visibilityChoices() {
    return {{QStringLiteral("private"), QStringLiteral("Только участники")},
            {QStringLiteral("participants"), QStringLiteral("Участники по ссылке")},
            {QStringLiteral("public"), QStringLiteral("Публичный после завершения")}};
}

// MetricsPanel::setMetrics() compares the project's readiness policy with the same "required"
// code, so a renamed code has to change in both places.
QList<common::Choice> readinessPolicyChoices() {
    return {{QStringLiteral("required"), QStringLiteral("Обязательна для выпуска")},
            {QStringLiteral("advisory"), QStringLiteral("Рекомендательная")}};
}

// The codes equal those of readinessPolicyChoices(), but the words have masculine endings, so one
// list cannot stand in for the other.
QList<common::Choice> evidencePolicyChoices() {
    return {{QStringLiteral("required"), QStringLiteral("Обязателен для выпуска")},
            {QStringLiteral("advisory"), QStringLiteral("Рекомендательный")}};
}

// Covers more roles than addableRoles() offers: "owner" and "administrator" have words for display
// but cannot be picked there.
QString roleLabel(const QString& role) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("owner"), QStringLiteral("Владелец проекта")},
        {QStringLiteral("engineer"), QStringLiteral("Инженер")},
        {QStringLiteral("foreman"), QStringLiteral("Производитель работ")},
        {QStringLiteral("welder"), QStringLiteral("Сварщик")},
        {QStringLiteral("inspector"), QStringLiteral("Специалист НК")},
        {QStringLiteral("customer"), QStringLiteral("Заказчик")},
        {QStringLiteral("viewer"), QStringLiteral("Наблюдатель")},
        {QStringLiteral("administrator"), QStringLiteral("Администратор")},
    };
    return labels.value(role, role);
}

QList<common::Choice> addableRoles() {
    QList<common::Choice> roles;
    // The array's order is the order of the choices, and "viewer" has to stay last because the
    // default is defined as the last one. A code added here also needs an entry in roleLabel(), or
    // its raw code appears as the choice's text.
    for (const char* code : {"engineer", "foreman", "welder", "inspector", "customer", "viewer"}) {
        const QString role = QString::fromLatin1(code);
        roles.append({role, roleLabel(role)});
    }
    return roles;
}

// "requirement_updated" reads as a requirement checked, unlike the project and joint updates,
// which read as changed.
QString eventLabel(const QString& type) {
    static const QHash<QString, QString> labels = {
        {QStringLiteral("project_created"), QStringLiteral("Паспорт создан")},
        {QStringLiteral("project_updated"), QStringLiteral("Параметры проекта изменены")},
        {QStringLiteral("public_link_rotated"), QStringLiteral("Публичная ссылка обновлена")},
        {QStringLiteral("member_added"), QStringLiteral("Участник добавлен")},
        {QStringLiteral("member_removed"), QStringLiteral("Участник удалён")},
        {QStringLiteral("joint_added"), QStringLiteral("Соединение добавлено")},
        {QStringLiteral("joint_updated"), QStringLiteral("Соединение изменено")},
        {QStringLiteral("inspection_recorded"), QStringLiteral("Результат контроля зафиксирован")},
        {QStringLiteral("document_added"), QStringLiteral("Документ добавлен")},
        {QStringLiteral("requirement_created"), QStringLiteral("Требование добавлено")},
        {QStringLiteral("requirement_updated"), QStringLiteral("Требование проверено")},
        {QStringLiteral("requirement_removed"), QStringLiteral("Требование удалено")},
        {QStringLiteral("evidence_linked"), QStringLiteral("Доказательство связано")},
        {QStringLiteral("evidence_unlinked"), QStringLiteral("Связь доказательства удалена")},
    };
    return labels.value(type, type);
}

QStringList splitStandards(const QString& text) {
    static const QRegularExpression separators(QStringLiteral("[,;\\r\\n]"));
    QStringList standards;
    // "A 1, B;\r\nC" splits into "A 1", " B", two empty pieces and "C", and gives "A 1", "B", "C".
    // Spaces inside a piece stay, repeated names are kept, and an empty text gives an empty list.
    for (const QString& piece : text.split(separators)) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty()) standards.append(trimmed);
    }
    return standards;
}

}  // namespace torvan::passports
