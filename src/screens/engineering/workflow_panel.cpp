/*
 * Frames content in a card whose colours are kept as tones, not as fixed colours. The tones are
 * turned into colours when they are set and again on each palette change, and two helpers build
 * the usual content and placement around the panel.
 */
#include "screens/engineering/workflow_panel.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"
#include "widgets/kit/style_roles.h"

#include <QEvent>

#include <algorithm>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::engineering {

Panel::Panel(QWidget* parent, std::optional<brand::Tone> tint)
    : kit::Card(kit::Card::Variant::Outlined, parent), _tint(tint) {
    _applyTint();
}

void Panel::changeEvent(QEvent* event) {
    kit::Card::changeEvent(event);
    if (event->type() == QEvent::PaletteChange) _applyTint();
}

void Panel::setTint(std::optional<brand::Tone> tint, std::optional<brand::Tone> accent) {
    _tint = tint;
    _accent = accent;
    _applyTint();
}

void Panel::tintIcon(kit::IconView* icon, brand::Tone tone) {
    // A known icon gets its entry changed, so repeated calls do not grow the list.
    const auto known = std::find_if(_icons.begin(), _icons.end(), [icon](const auto& entry) { return entry.first == icon; });
    if (known != _icons.end()) {
        known->second = tone;
    } else {
        _icons.append({icon, tone});
    }
    icon->setColor(kit::toneColor(this, tone));
}

void Panel::_applyTint() {
    if (_tint) setBackgroundColor(kit::toneColor(this, *_tint));
    if (_accent) {
        QColor border = kit::toneColor(this, *_accent);
        border.setAlphaF(0.35f);
        setBorderColor(border);
    }
    for (const auto& [icon, tone] : _icons) {
        // The QPointer turns null once its icon is deleted; the entry stays in the list and is
        // skipped.
        if (icon) icon->setColor(kit::toneColor(this, tone));
    }
}

// Both labels start empty for the caller to fill through the returned pointers, which the panel
// owns. The icon follows the theme's tones only after tintIcon().
Notice addNotice(Panel* panel, const QString& iconName, int iconSize) {
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    Notice notice{new kit::IconView(iconName, iconSize, panel), new kit::Label(QString(), panel),
                  new kit::Label(QString(), kit::TextRole::BodyMedium, panel)};
    row->addWidget(notice.icon, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    kit::setTextRole(notice.title, kit::TextRole::BodyLarge, 800);
    for (kit::Label* label : {notice.title, notice.text}) {
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    panel->contentLayout()->addLayout(row);
    return notice;
}

// `owner` must not have a layout yet, as Qt refuses to install a second one.
Panel* fillWithPanel(QWidget* owner, std::optional<brand::Tone> tint) {
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new Panel(owner, tint);
    outer->addWidget(panel);
    return panel;
}

}  // namespace torvan::engineering
