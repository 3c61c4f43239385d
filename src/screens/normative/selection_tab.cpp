/*
 * Collects the description of a welding object and shows how complete it is. The widgets
 * themselves hold the input: form() reads them afresh, and collectContext() turns the result into
 * the JSON context. Picks, typed text and the switch lead to _updateCompleteness(), which rebuilds
 * that context and rewrites the badge. Classifier choices come in later through setClassifiers().
 * The two buttons only emit signals, and the owner hands a result back through setEvaluation().
 */
#include "screens/normative/selection_tab.h"

#include "core/formatting.h"
#include "screens/normative/evaluation_view.h"
#include "screens/normative/normative_values.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/form.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/switch.h"
#include "widgets/kit/text_field.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

namespace torvan::normative {
namespace {

// The label is the text the user reads; the scheme is the key under which setClassifiers() finds
// the nodes. The object name of a select comes from kSelectionKeys instead, so both tables have to
// keep the same order.
struct ClassifierField {
    const char* label;
    const char* scheme;
};
// In the order of kSelectionKeys.
constexpr ClassifierField kClassifierFields[] = {
    {"Отрасль", "industry"},
    {"Объект или оборудование", "object-type"},
    {"Группа материала", "material-family"},
    {"Процесс сварки", "welding-process"},
    {"Стадия работ", "lifecycle-stage"},
    {"Метод контроля", "control-method"},
};

// Indexes into _texts, and the numbers callers pass to textField(). A new value needs a larger
// array in the header and its own line in form().
enum TextIndex { HazardClass, Pressure, Temperature, Dn, Thickness, MaterialGrade, JointType };

// The code stays whole because it is what form() returns; only the name, which is there for
// reading, is clipped.
QList<common::Choice> nodeChoices(const JsonList& nodes) {
    QList<common::Choice> choices;
    for (const Json& node : nodes) {
        choices.append({normativeText(node, "code"), common::clipForDisplay(normativeText(node, "name"))});
    }
    return choices;
}

}  // namespace

// Nodes are stored by scheme code. If a code occurs twice, the later scheme replaces the nodes of
// the earlier one, as QHash::insert does.
Classifiers readClassifiers(const Json& answer) {
    Classifiers classifiers;
    for (const Json& scheme : normativeList(json::at(answer, "schemes"))) {
        classifiers.insert(normativeText(scheme, "code"), normativeList(json::at(scheme, "nodes")));
    }
    return classifiers;
}

SelectionTab::SelectionTab(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("normative-selection"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const common::PageColumn page = common::makePageColumn(QStringLiteral("normative-selection-scroll"), this);
    // The shared page column brings a pull-to-refresh area. This tab gives it no reload action, so
    // the gesture is switched off.
    page.refresh->setRefreshEnabled(false);
    outer->addWidget(page.refresh);
    _content = page.content;
    QVBoxLayout* column = page.layout;
    _column = column;

    auto* head = new QHBoxLayout;
    head->addWidget(new kit::Label(QStringLiteral("Подбор по объекту"), kit::TextRole::TitleLarge, _content), 1);
    _completeness = new common::TintBadge(QString(), orangeMark(), _content);
    _completeness->setObjectName(QStringLiteral("normative-completeness"));
    _completeness->setPadding(12, 6);
    head->addWidget(_completeness, 0, Qt::AlignVCenter);
    column->addLayout(head);
    auto* lead = new kit::Label(QStringLiteral("Чем точнее исходные данные, тем меньше неопределенных правил в результате."),
                                kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, _content);
    lead->setWordWrap(true);
    column->addWidget(lead);

    // One index ties together the label, the selection key and the slot in _selects. The selects
    // start without choices, and they enter the layout further down because the switch and some
    // text fields stand between them.
    for (std::size_t i = 0; i < _selects.size(); ++i) {
        auto* field = new common::ChoiceField(QString::fromUtf8(kClassifierFields[i].label), {}, QString(), _content);
        field->setObjectName(QStringLiteral("normative-select-") + QString::fromLatin1(kSelectionKeys[i]));
        connect(field, &common::ChoiceField::chosen, this, [this, field](const QString& code) {
            // The code has to be stored before the count: _updateCompleteness() reads it back
            // through form(), so the other order would count the previous pick.
            field->setCode(code);
            _updateCompleteness();
        });
        _selects[i] = field;
    }
    const auto makeText = [this](const QString& label, const QString& name) {
        kit::TextField* field = common::makeField(label, name, _content);
        connect(field, &kit::TextField::textChanged, this, [this] { _updateCompleteness(); });
        return field;
    };
    _texts[HazardClass] = makeText(QStringLiteral("Класс опасности"), QStringLiteral("normative-hazard-class"));
    _texts[Pressure] = makeText(QStringLiteral("Давление, МПа"), QStringLiteral("normative-pressure"));
    _texts[Temperature] = makeText(QStringLiteral("Температура, °C"), QStringLiteral("normative-temperature"));
    _texts[Dn] = makeText(QStringLiteral("DN, мм"), QStringLiteral("normative-dn"));
    _texts[Thickness] = makeText(QStringLiteral("Толщина, мм"), QStringLiteral("normative-thickness"));
    _texts[MaterialGrade] = makeText(QStringLiteral("Марка материала"), QStringLiteral("normative-material-grade"));
    _texts[JointType] = makeText(QStringLiteral("Тип соединения"), QStringLiteral("normative-joint-type"));
    _texts[JointType]->setHelperText(QStringLiteral("Стыковое, угловое, тавровое"));
    // The hint only suggests a numeric on-screen keyboard. It does not reject letters, so form()
    // can still return any text for these four.
    for (int index : {Pressure, Temperature, Dn, Thickness}) {
        if (QLineEdit* edit = _texts[std::size_t(index)]->lineEdit()) {
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        }
    }

    column->addWidget(_selects[0]);
    column->addWidget(_selects[1]);
    auto* opoRow = new QHBoxLayout;
    auto* opoTexts = new QVBoxLayout;
    opoTexts->setSpacing(2);
    opoTexts->addWidget(new kit::Label(QStringLiteral("Опасный производственный объект"), kit::TextRole::BodyLarge, _content));
    opoTexts->addWidget(new kit::Label(QStringLiteral("Учитывать требования промышленной безопасности"),
                                       kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, _content));
    opoRow->addLayout(opoTexts, 1);
    _opo = new kit::Switch(_content);
    _opo->setObjectName(QStringLiteral("normative-opo"));
    _opo->setAccessibleName(QStringLiteral("Опасный производственный объект"));
    connect(_opo, &QAbstractButton::toggled, this, [this] { _updateCompleteness(); });
    opoRow->addWidget(_opo, 0, Qt::AlignVCenter);
    column->addLayout(opoRow);
    column->addWidget(_texts[HazardClass]);
    // Pressure shares a row with temperature, and DN with thickness; equal stretch gives both
    // halves the same share of the width.
    for (auto [left, right] : {std::pair{Pressure, Temperature}, std::pair{Dn, Thickness}}) {
        auto* pair = new QHBoxLayout;
        pair->setSpacing(12);
        pair->addWidget(_texts[std::size_t(left)], 1);
        pair->addWidget(_texts[std::size_t(right)], 1);
        column->addLayout(pair);
    }
    column->addWidget(_texts[MaterialGrade]);
    // Selects 0 and 1 already stand above the switch, so this adds 2 to 5: material family,
    // welding process, lifecycle stage and control method.
    for (std::size_t i = 2; i < _selects.size(); ++i) column->addWidget(_selects[i]);
    column->addWidget(_texts[JointType]);

    _evaluate = new kit::Button(QStringLiteral("Проверить применимость"), kit::Button::Variant::Filled, _content);
    _evaluate->setObjectName(QStringLiteral("normative-evaluate"));
    _evaluate->setIconName(QStringLiteral("rule"));
    connect(_evaluate, &QAbstractButton::clicked, this, &SelectionTab::evaluateRequested);
    column->addWidget(_evaluate);
    _save = new kit::Button(QStringLiteral("Сохранить профиль проекта"), kit::Button::Variant::Outlined, _content);
    _save->setObjectName(QStringLiteral("normative-save-profile"));
    _save->setIconName(QStringLiteral("bookmark_border"));
    connect(_save, &QAbstractButton::clicked, this, &SelectionTab::saveRequested);
    column->addWidget(_save);
    // Takes up the spare height so that the form stays at the top. The evaluation view is later
    // inserted before this stretch.
    column->addStretch(1);
    // The first count has to wait until here: form() reads the selects, the switch and the texts,
    // and _opo has no value before it is created.
    _updateCompleteness();
}

void SelectionTab::setClassifiers(const Classifiers& classifiers) {
    _classifiers = classifiers;
    for (std::size_t i = 0; i < _selects.size(); ++i) {
        // A scheme that the answer lacks gives an empty list from value(), so its select is left
        // with no choices instead of failing.
        _selects[i]->setChoices(nodeChoices(classifiers.value(QString::fromLatin1(kClassifierFields[i].scheme))));
    }
}

void SelectionTab::setEvaluation(const Json& evaluation) {
    // The view is created on the first result and reused afterwards, so later calls only replace
    // its content.
    if (!_evaluation) {
        _evaluation = new EvaluationView(_content);
        // The position is looked up from the save button, not fixed as a number, so rows added
        // above it do not move the result away from the buttons.
        _column->insertWidget(_column->indexOf(_save) + 1, _evaluation);
    }
    _evaluation->setEvaluation(evaluation);
}

// Texts are passed on exactly as typed, without trimming or number parsing. The order of
// selections follows kSelectionKeys.
ObjectForm SelectionTab::form() const {
    ObjectForm form;
    for (std::size_t i = 0; i < _selects.size(); ++i) form.selections[i] = _selects[i]->code();
    form.isOpo = _opo->isChecked();
    form.hazardClass = _texts[HazardClass]->text();
    form.pressure = _texts[Pressure]->text();
    form.temperature = _texts[Temperature]->text();
    form.dn = _texts[Dn]->text();
    form.thickness = _texts[Thickness]->text();
    form.materialGrade = _texts[MaterialGrade]->text();
    form.jointType = _texts[JointType]->text();
    return form;
}

QString SelectionTab::completenessText() const { return _completeness->text(); }

void SelectionTab::_updateCompleteness() {
    // Counts on the same context that context() gives to callers, so the badge and the submitted
    // data agree. With three groups given it reads "3 из 8 групп". The 8 is plain text here and
    // must be changed together with what completeness() counts.
    _completeness->setText(QString::number(completeness(context())) + QStringLiteral(" из 8 групп"));
}

}  // namespace torvan::normative
