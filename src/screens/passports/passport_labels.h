#pragma once
// The passport's codes in words: stages and their colours and transitions,
// visibility, release policies, member roles and audit events; and the split
// of the standards text of the creation dialog.

#include "widgets/common/choice_field.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

namespace torvan::passports {

// "draft" → "Черновик", …; another code as it came.
QString projectStatusLabel(const QString& status);
// The badge colour of a stage; violet for an unknown one.
QColor statusColor(const QString& status);
// The stages the settings dialog offers from `status`, the current one first;
// an unknown stage offers itself alone.
QStringList statusTransitions(const QString& status);

// The visibility badge: "Закрытый", "По ссылке", "Публичный" ("Закрытый" for an unknown code).
QString visibilityBadgeLabel(const QString& visibility);
// The three choices of the settings dialog.
QList<common::Choice> visibilityChoices();
QList<common::Choice> readinessPolicyChoices();
QList<common::Choice> evidencePolicyChoices();

// "owner" → "Владелец проекта", …; another code as it came.
QString roleLabel(const QString& role);
// The roles a member can be added with, in order; the last ("viewer") is the default.
QList<common::Choice> addableRoles();

// "project_created" → "Паспорт создан", …; another type as it came.
QString eventLabel(const QString& type);

// The standards typed as one text: split at commas, semicolons and line
// breaks, each piece trimmed, empty pieces dropped.
QStringList splitStandards(const QString& text);

}  // namespace torvan::passports
