/*
 * Checks texts against lists of rules, each a predicate paired with the message for when it
 * returns false. The makers in `rules` build the pairs, firstFailure() walks one list in order,
 * and Form::validate() does so for each active field. The order of a list therefore decides which
 * message the user sees.
 */
#include "widgets/common/form.h"

#include "widgets/kit/text_field.h"

#include <algorithm>

namespace torvan::common {
namespace rules {
namespace {

QString measured(const QString& text, Blanks blanks) { return blanks == Blanks::Trimmed ? text.trimmed() : text; }

}  // namespace

Rule required(QString message) {
    return {[](const QString& text) { return !text.trimmed().isEmpty(); }, std::move(message)};
}

// size() counts UTF-16 units. With length 3, " ab " fails when Trimmed (2) and passes when Counted
// (4).
Rule minLength(int length, QString message, Blanks blanks) {
    return {[length, blanks](const QString& text) { return measured(text, blanks).size() >= length; },
            std::move(message)};
}

Rule maxLength(int length, QString message, Blanks blanks) {
    return {[length, blanks](const QString& text) { return measured(text, blanks).size() <= length; },
            std::move(message)};
}

Rule email(QString message) {
    return {[](const QString& text) { return text.contains(u'@'); }, std::move(message)};
}

Rule digits(QString message) {
    return {[](const QString& text) {
                const QString trimmed = text.trimmed();
                return std::all_of(trimmed.cbegin(), trimmed.cend(),
                                   [](QChar c) { return c >= u'0' && c <= u'9'; });
            },
            std::move(message)};
}

Rule custom(std::function<bool(const QString& text)> passes, QString message) {
    return {std::move(passes), std::move(message)};
}

}  // namespace rules

QString firstFailure(const QString& text, const QList<Rule>& rules) {
    for (const Rule& rule : rules) {
        if (rule.passes && !rule.passes(text)) return rule.message;
    }
    return {};
}

// The form keeps the bare pointer, so the field must live as long as the form is used.
void Form::add(kit::TextField* field, QList<Rule> rules, std::function<bool()> active) {
    _entries.push_back({field, std::move(rules), std::move(active)});
}

bool Form::validate() {
    _firstError.clear();
    bool ok = true;
    for (const Entry& entry : _entries) {
        // An inactive field is skipped whole: its error line stays as it was.
        if (entry.active && !entry.active()) continue;
        const QString failure = firstFailure(entry.field->text(), entry.rules);
        entry.field->setErrorText(failure);
        // An empty string stands for success, so a rule needs a non-empty message for its failure
        // to count.
        if (failure.isEmpty()) continue;
        if (ok) _firstError = failure;
        ok = false;
    }
    return ok;
}

void Form::clearErrors() {
    for (const Entry& entry : _entries) entry.field->clearError();
}

kit::TextField* makeField(const QString& label, const QString& objectName, QWidget* parent) {
    auto* field = new kit::TextField(label, parent);
    field->setObjectName(objectName);
    return field;
}

}  // namespace torvan::common
