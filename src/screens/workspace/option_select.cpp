/*
 * Keeps the selected code in its own member beside the combo box, because the box can't hold a
 * code that isn't among its items. A choice by the user updates that member and emits `chosen`;
 * setCode updates it silently.
 */
#include "screens/workspace/option_select.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::workspace {

OptionSelect::OptionSelect(const QString& caption, const std::vector<Option>& options, const QString& objectName,
                           QWidget* parent)
    : QWidget(parent), _box(new QComboBox(this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new kit::Label(caption, kit::TextRole::LabelMedium, kit::ColorRole::OnSurfaceVariant, this));
    _box->setObjectName(objectName);
    _box->setAccessibleName(caption);
    _box->setMinimumHeight(48);
    // The application's field look, without the native frame of the arrow button.
    _box->setStyleSheet(QStringLiteral("QComboBox::drop-down { border: none; width: 32px; }"));
    auto* arrow = new kit::IconView(QStringLiteral("arrow_drop_down"), 24, kit::IconView::Role::OnSurfaceVariant, _box);
    // The icon lies over the combo box as its child, so mouse presses must pass through it for a
    // click on the arrow to open the list.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* arrowRow = new QHBoxLayout(_box);
    arrowRow->setContentsMargins(0, 0, 8, 0);
    arrowRow->addStretch(1);
    arrowRow->addWidget(arrow, 0, Qt::AlignVCenter);
    for (const Option& option : options) _box->addItem(option.label, option.code);
    column->addWidget(_box);
    // A combo box selects its first item as soon as it has one, and the code starts out equal to
    // it. With no options it's empty.
    _code = options.empty() ? QString() : options.front().code;
    // `activated` comes from the user's choice and not from setCurrentIndex, so setCode can't echo
    // back as `chosen`.
    connect(_box, &QComboBox::activated, this, [this](int index) {
        _code = _box->itemData(index).toString();
        _box->setPlaceholderText({});
        emit chosen(_code);
    });
}

void OptionSelect::setCode(const QString& code) {
    _code = code;
    // An unknown code gives index -1, which clears the box's selection and lets the placeholder
    // show the code itself. A known code empties the placeholder.
    const int index = _box->findData(code);
    _box->setPlaceholderText(index < 0 ? code : QString());
    _box->setCurrentIndex(index);
}

}  // namespace torvan::workspace
