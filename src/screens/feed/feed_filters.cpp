/*
 * Builds the type chips and the period box from the shared choice lists and reports what the user
 * picks by key. The selection on show follows setType and setPeriod, which the owner calls in
 * answer to the signals. Neither setter emits a signal, so the owner can call them from its own
 * handlers without a loop.
 */
#include "screens/feed/feed_filters.h"

#include "screens/feed/feed_filter.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/clamped_text.h"
#include "widgets/kit/chip.h"
#include "widgets/kit/chip_row.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"

#include <QComboBox>
#include <QEvent>
#include <QVBoxLayout>

namespace torvan::feed {

namespace {
constexpr int kStripHeight = 44;
constexpr int kChipSpacing = 7;
// Dynamic property under which each chip carries its type's key; setType reads it back to find the
// chip to check.
const char* const kKeyProperty = "feedKey";
}  // namespace

FeedFilters::FeedFilters(QWidget* parent) : QWidget(parent), _chips(new kit::ChipRow(this)), _period(new QComboBox(this)) {
    setObjectName(QStringLiteral("feed-filters"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* strip = new QWidget(this);
    strip->setFixedHeight(kStripHeight);
    auto* stripLayout = new QVBoxLayout(strip);
    // The top margin of 4 leaves 40 px of the 44-px strip for the chips.
    stripLayout->setContentsMargins(0, 4, 0, 0);
    _chips->setParent(strip);
    _chips->setObjectName(QStringLiteral("feed-types"));
    _chips->setSpacing(kChipSpacing);
    stripLayout->addWidget(_chips);
    for (const FeedChoice& type : feedTypes()) {
        kit::Chip* chip = _chips->addFilterChip(type.label);
        chip->setObjectName(QStringLiteral("feed-type-") + type.key);
        chip->setProperty(kKeyProperty, type.key);
        // The chip toggles itself on a click; the owner's key decides what shows selected.
        connect(chip, &QAbstractButton::clicked, this, [this, key = type.key] {
            // Undoes the click's own toggle. With "all" on show, a click on "question" checks that
            // chip, this line unchecks it, and it is checked again once the owner calls
            // setType("question"). A click on the selected chip would otherwise leave no chip
            // checked.
            setType(_type);
            emit typeChosen(key);
        });
    }
    column->addWidget(strip);

    auto* caption = new common::ClampedText(1, this);
    caption->setObjectName(QStringLiteral("feed-period-label"));
    caption->setTextFont(kit::font(kit::TextRole::BodySmall));
    caption->setTone(common::ClampedText::Tone::Secondary);
    caption->setText(QStringLiteral("Период"));
    _period->setObjectName(QStringLiteral("feed-period"));
    _period->setAccessibleName(QStringLiteral("Период"));
    common::styleDropDown(_period);
    // The key travels as item data, which both the signal below and setPeriod use, so the labels
    // can change freely.
    for (const FeedChoice& period : feedPeriods()) _period->addItem(period.label, period.key);
    _applyIcons();
    // Qt emits activated only for a choice made by the user, also when the same item is chosen
    // again. A change made by setPeriod therefore does not come back as periodChosen.
    connect(_period, &QComboBox::activated, this,
            [this](int index) { emit periodChosen(_period->itemData(index).toString()); });
    auto* periodColumn = new QVBoxLayout;
    periodColumn->setSpacing(4);
    periodColumn->addWidget(caption);
    periodColumn->addWidget(_period);
    column->addLayout(periodColumn);

    // Comes after the chips exist, as setType can only check chips already in the row.
    setType(QStringLiteral("all"));
}

// A key that no chip carries is stored all the same and leaves every chip unchecked.
void FeedFilters::setType(const QString& key) {
    _type = key;
    for (kit::Chip* chip : _chips->chips()) {
        const bool selected = chip->property(kKeyProperty).toString() == key;
        // The row lays its chips out again when one toggles (a selected chip is wider).
        if (chip->isChecked() != selected) chip->setChecked(selected);
    }
}

void FeedFilters::setPeriod(const QString& key) {
    // An unknown key gives −1 and leaves the current period on show, since index −1 would empty
    // the box.
    const int index = _period->findData(key);
    if (index >= 0 && index != _period->currentIndex()) _period->setCurrentIndex(index);
}

// Relies on the object names given in the constructor; returns null for a key without a chip.
kit::Chip* FeedFilters::chip(const QString& key) const {
    return findChild<kit::Chip*>(QStringLiteral("feed-type-") + key);
}

// An icon is made with a fixed colour, so the items need new ones whenever the palette changes;
// changeEvent calls this again for that reason.
void FeedFilters::_applyIcons() {
    const QIcon calendar = kit::icon(QStringLiteral("calendar_month"), kit::colors(this).onSurfaceVariant, 20);
    for (int i = 0; i < _period->count(); ++i) _period->setItemIcon(i, calendar);
}

void FeedFilters::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) _applyIcons();
}

}  // namespace torvan::feed
