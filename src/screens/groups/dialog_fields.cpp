/*
 * Builds a drop-down under its caption and reads back the value chosen in it, or the preset while
 * nothing is selected.
 */
#include "screens/groups/dialog_fields.h"

#include "widgets/kit/button.h"
#include "widgets/kit/label.h"

#include <QVBoxLayout>

namespace torvan::groups {

const QString kChoiceBoxStyle = QStringLiteral("QComboBox::drop-down { border: none; width: 32px; }");

ChoiceField::ChoiceField(const QString& caption, const QList<TeamChoice>& choices, const QString& preset,
                         const QString& presetText, QWidget* parent)
    : QWidget(parent), _preset(preset) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* label = new kit::Label(caption, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this);
    column->addWidget(label);
    _box = new QComboBox(this);
    _box->setAccessibleName(caption);
    _box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _box->setMinimumContentsLength(12);
    _box->setMinimumHeight(40);
    _box->setStyleSheet(kChoiceBoxStyle);
    for (const TeamChoice& choice : choices) _box->addItem(choice.text, choice.value);
    _box->setPlaceholderText(presetText);
    // findData returns -1 for a preset that is not among the values, and index -1 leaves the
    // placeholder showing. The call matters even then, because the first item added to an empty
    // box becomes the current one. With values "a" and "b" and preset "c", the box shows
    // presetText and value() returns "c".
    _box->setCurrentIndex(_box->findData(preset));
    column->addWidget(_box);
}

QString ChoiceField::value() const {
    return _box->currentIndex() >= 0 ? _box->currentData().toString() : _preset;
}

}  // namespace torvan::groups
