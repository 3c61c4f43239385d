/*
 * Turns a status record into the banner's colours, icon and texts: bannerLook() decides what to
 * show, and setStatus() applies it to widgets that the constructor makes once. Only the kind
 * Admitted selects the admitted colours; any other kind gets the admission ones. The constructor
 * applies an empty object, so the banner has a complete look before the first real status arrives.
 */
#include "screens/engineering/status_banner.h"

#include "core/brand_colors.h"
#include "screens/engineering/center_values.h"
#include "screens/engineering/workflow_panel.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"

namespace torvan::engineering {

StatusBanner::StatusBanner(bool detailed, QWidget* parent) : QWidget(parent), _detailed(detailed) {
    _panel = fillWithPanel(this, brand::kAdmissionFill);
    const Notice notice = addNotice(_panel, QStringLiteral("shield"));
    _icon = notice.icon;
    _title = notice.title;
    _line = notice.text;
    setStatus(Json::object());
}

void StatusBanner::setStatus(const Json& status) {
    const BannerLook look = bannerLook(status, _detailed);
    const bool admitted = look.kind == BannerLook::Kind::Admitted;
    const brand::Tone ink = admitted ? brand::kAdmittedInk : brand::kAdmissionInk;
    _panel->setTint(admitted ? brand::kAdmittedFill : brand::kAdmissionFill, ink);
    _icon->setName(look.icon);
    _panel->tintIcon(_icon, ink);
    _title->setText(look.title);
    _line->setText(look.line);
    _line->setVisible(!look.line.isEmpty());
}

QString StatusBanner::title() const { return _title->text(); }
// isHidden() reads the line's own flag, so the text is still reported while the banner itself is
// off screen.
QString StatusBanner::line() const { return _line->isHidden() ? QString() : _line->text(); }
QString StatusBanner::iconName() const { return _icon->name(); }

}  // namespace torvan::engineering
