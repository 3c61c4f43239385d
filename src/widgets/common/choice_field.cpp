#include "widgets/common/choice_field.h"

#include "widgets/kit/label.h"

#include <QComboBox>
#include <QVBoxLayout>

namespace torvan::common {

ChoiceField::ChoiceField(const QString& caption, const QList<Choice>& choices, const QString& code,
                         QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new kit::Label(caption, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this));
    _box = new QComboBox(this);
    _box->setAccessibleName(caption);
    _box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _box->setMinimumContentsLength(12);
    _box->setMinimumHeight(40);
    _box->setStyleSheet(QStringLiteral("QComboBox::drop-down { border: none; width: 32px; }"));
    for (const Choice& choice : choices) _box->addItem(choice.label, choice.code);
    column->addWidget(_box);
    setCode(code);
    connect(_box, &QComboBox::activated, this, [this](int index) {
        _code = _box->itemData(index).toString();
        emit chosen(_code);
    });
}

void ChoiceField::setCode(const QString& code) {
    _code = code;
    const int index = _box->findData(code);
    // A code outside the choices shows as the placeholder text.
    _box->setPlaceholderText(index < 0 ? code : QString());
    _box->setCurrentIndex(index);
}

}  // namespace torvan::common
