#pragma once
// The options chosen during a test attempt, keyed by question id. Entries keep
// the order in which each question was first answered; choosing again for a
// question replaces its option in place.

#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace torvan {

class ProfessionalTestAnswers {
public:
    using Entry = std::pair<QString, QString>;  // question id, option id

    void choose(const QString& questionId, const QString& optionId) {
        for (Entry& entry : _entries) {
            if (entry.first == questionId) {
                entry.second = optionId;
                return;
            }
        }
        _entries.append({questionId, optionId});
    }

    std::optional<QString> optionFor(const QString& questionId) const {
        for (const Entry& entry : _entries) {
            if (entry.first == questionId) return entry.second;
        }
        return std::nullopt;
    }

    qsizetype size() const { return _entries.size(); }
    bool isEmpty() const { return _entries.isEmpty(); }
    const QList<Entry>& entries() const { return _entries; }

private:
    QList<Entry> _entries;
};

}  // namespace torvan
