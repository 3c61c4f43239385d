#pragma once
// The frame of every tile and box of the workflow card: the full width, a thin
// divider-coloured border with rounded corners, the surface or a tint.

#include "core/brand_tone.h"
#include "widgets/kit/card.h"

#include <QList>
#include <QPointer>

#include <optional>
#include <utility>

namespace torvan::kit {
class IconView;
class Label;
}  // namespace torvan::kit

namespace torvan::engineering {

class Panel : public kit::Card {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr, std::optional<brand::Tone> tint = std::nullopt);

    std::optional<brand::Tone> tint() const { return _tint; }
    // A new fill, and a border in `accent` at 35 % opacity (the divider's colour without one).
    void setTint(std::optional<brand::Tone> tint, std::optional<brand::Tone> accent = std::nullopt);
    // `icon` is drawn in `tone`, following the theme; a later call for the same icon changes its tone.
    void tintIcon(kit::IconView* icon, brand::Tone tone);

protected:
    void changeEvent(QEvent* event) override;

private:
    void _applyTint();

    std::optional<brand::Tone> _tint;
    std::optional<brand::Tone> _accent;
    QList<std::pair<QPointer<kit::IconView>, brand::Tone>> _icons;
};

// A notice in a panel: the icon at the top left, a bold title and a text beside it.
struct Notice {
    kit::IconView* icon;
    kit::Label* title;
    kit::Label* text;
};
Notice addNotice(Panel* panel, const QString& iconName, int iconSize = 24);

// A panel that fills `owner` (a tile or box of the card): its only child.
Panel* fillWithPanel(QWidget* owner, std::optional<brand::Tone> tint = std::nullopt);

}  // namespace torvan::engineering
