#pragma once
// The tab "Подбор": the object form (six classifier selects, the hazardous
// facility switch, four measured values, three texts), the count of groups
// given, "Проверить применимость", "Сохранить профиль проекта" and the
// evaluation shown under them.

#include "core/json.h"
#include "screens/normative/object_context.h"

#include <QHash>
#include <QWidget>

#include <array>

class QAbstractButton;
class QVBoxLayout;

namespace torvan {

namespace common {
class TintBadge;
class ChoiceField;
}
namespace kit {
class Button;
class PullToRefresh;
class Switch;
class TextField;
}  // namespace kit

namespace normative {

class EvaluationView;

// Classifier nodes by scheme code, from the classifiers answer.
using Classifiers = QHash<QString, JsonList>;
Classifiers readClassifiers(const Json& answer);

class SelectionTab : public QWidget {
    Q_OBJECT
public:
    explicit SelectionTab(QWidget* parent = nullptr);

    void setClassifiers(const Classifiers& classifiers);
    // Shows `evaluation` under the form (kept until the next one).
    void setEvaluation(const Json& evaluation);

    ObjectForm form() const;
    Json context() const { return collectContext(form()); }

    kit::Button* evaluateButton() const { return _evaluate; }
    kit::Button* saveButton() const { return _save; }
    QString completenessText() const;
    common::ChoiceField* classifierField(int index) const { return _selects[std::size_t(index)]; }
    kit::Switch* opoSwitch() const { return _opo; }
    // Hazard class, pressure, temperature, DN, thickness, material grade, joint type.
    kit::TextField* textField(int index) const { return _texts[std::size_t(index)]; }
    // Null until an evaluation is shown.
    EvaluationView* evaluationView() const { return _evaluation; }

signals:
    void evaluateRequested();
    void saveRequested();

private:
    void _updateCompleteness();

    std::array<common::ChoiceField*, 6> _selects{};
    kit::Switch* _opo;
    std::array<kit::TextField*, 7> _texts{};
    common::TintBadge* _completeness;
    kit::Button* _evaluate;
    kit::Button* _save;
    QWidget* _content;
    QVBoxLayout* _column;
    EvaluationView* _evaluation = nullptr;
    Classifiers _classifiers;
};

}  // namespace normative
}  // namespace torvan
