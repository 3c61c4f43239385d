#include "screens/engineering/workflow_panel.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/style_roles.h"

#include <QEvent>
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

void Panel::tintIcon(kit::IconView* icon, brand::Tone tone) {
    _icons.append({icon, tone});
    icon->setColor(kit::toneColor(this, tone));
}

void Panel::_applyTint() {
    if (_tint) setBackgroundColor(kit::toneColor(this, *_tint));
    for (const auto& [icon, tone] : _icons) {
        if (icon) icon->setColor(kit::toneColor(this, tone));
    }
}

Panel* fillWithPanel(QWidget* owner, std::optional<brand::Tone> tint) {
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel = new Panel(owner, tint);
    outer->addWidget(panel);
    return panel;
}

}  // namespace torvan::engineering
