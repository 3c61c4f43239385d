/*
 * Keeps a code as the value and makes a combo box follow it. Entries carry their code as item
 * data; _show() looks the code up there and falls back to placeholder text when it is missing.
 * Only a user's pick travels the other way, from the box to the code and out through chosen().
 */
#include "widgets/common/choice_field.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace torvan::common {

void styleDropDown(QComboBox* box) {
    box->setStyleSheet(QStringLiteral("QComboBox::drop-down { border: none; width: 32px; }"));
    auto* arrow = new kit::IconView(QStringLiteral("arrow_drop_down"), 24, kit::IconView::Role::OnSurfaceVariant, box);
    // Without this the icon would take the clicks meant for the box beneath it.
    arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* arrowRow = new QHBoxLayout(box);
    arrowRow->setContentsMargins(0, 0, 8, 0);
    arrowRow->addStretch(1);
    arrowRow->addWidget(arrow, 0, Qt::AlignVCenter);
}

ChoiceField::ChoiceField(const QString& caption, const QList<Choice>& choices, const QString& code,
                         QWidget* parent)
    : QWidget(parent), _box(new QComboBox(this)), _code(code) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(new kit::Label(caption, kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, this));
    _box->setAccessibleName(caption);
    _box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    _box->setMinimumContentsLength(12);
    _box->setMinimumHeight(48);
    styleDropDown(_box);
    column->addWidget(_box);
    _choices = choices;
    for (const Choice& choice : _choices) _box->addItem(choice.label, choice.code);
    _show();
    // activated fires for the user's picks, not for setCurrentIndex(), and also when the current
    // entry is picked again.
    connect(_box, &QComboBox::activated, this, [this](int index) {
        _code = _box->itemData(index).toString();
        // The picked entry has its own label, so the text given for an unknown code no longer
        // applies.
        _shownAs.clear();
        _box->setPlaceholderText({});
        emit chosen(_code);
    });
}

void ChoiceField::setCode(const QString& code, const QString& shownAs) {
    _code = code;
    _shownAs = shownAs;
    _show();
}

void ChoiceField::setChoices(const QList<Choice>& choices) {
    if (choices == _choices) return;
    _choices = choices;
    // Clearing and refilling moves the current index; _show() then restores it from _code.
    const QSignalBlocker blocker(_box);
    _box->clear();
    for (const Choice& choice : _choices) _box->addItem(choice.label, choice.code);
    _show();
}

void ChoiceField::setLeadingIcon(const QString& iconName) {
    auto* row = qobject_cast<QHBoxLayout*>(_box->layout());
    if (!row) return;
    auto* icon = new kit::IconView(iconName, 20, kit::IconView::Role::OnSurfaceVariant, _box);
    icon->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->setContentsMargins(12, 0, 8, 0);
    row->insertWidget(0, icon, 0, Qt::AlignVCenter);
    // The padding clears the icon: 12 px of margin and 20 px of icon leave 8 px before the text.
    _box->setStyleSheet(_box->styleSheet() + QStringLiteral(" QComboBox { padding-left: 40px; }"));
}

void ChoiceField::_show() {
    const QSignalBlocker blocker(_box);
    // findData() gives -1 for an unknown code, which deselects the entries so that the placeholder
    // shows.
    const int index = _box->findData(_code);
    _box->setPlaceholderText(index >= 0 ? QString() : _shownAs.isEmpty() ? _code : _shownAs);
    _box->setCurrentIndex(index);
}

}  // namespace torvan::common
