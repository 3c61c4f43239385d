/*
 * Builds an advertisement card from a JSON record and decides when its impression counts. setAd()
 * stores a changed record and _apply() derives colours, picture or strip, and texts from it. The
 * impression timer is governed by _updateTimer(), reached from a new tracking token and from
 * events of the card and its ancestors, since scrolling moves an ancestor and not the card. When
 * the timer ends, _reportImpression() tests the conditions again and notes the token in
 * _trackedToken, which stops a repeat for that token.
 */
#include "widgets/common/ad_card.h"

#include "core/app_controller.h"
#include "core/async.h"
#include "core/brand_colors.h"
#include "core/external_links.h"
#include "core/formatting.h"
#include "widgets/common/ad_picture.h"
#include "widgets/common/clamped_text.h"
#include "widgets/kit/flow_layout.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"
#include "widgets/theme_widgets.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace torvan {

namespace {

std::chrono::milliseconds gDefaultDelay = AdvertisingCard::kImpressionDelay;

constexpr int kStripHeight = 82;
constexpr int kStripIcon = 42;
constexpr int kCtaIcon = 17;

// The house advertisement without a picture: a dark strip with a campaign mark.
class HouseStrip : public QWidget {
public:
    explicit HouseStrip(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("ad-house-strip"));
        setFixedHeight(kStripHeight);
    }
    void setTopRadius(qreal radius) { _radius = radius; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        painter.fillPath(common::AdPicture::topRounded(box, _radius), QColor::fromRgba(AdvertisingCard::kHouseStrip));
        // The mark is centred by its top left corner: in a strip 300 wide and 82 high the 42-px
        // icon starts at x = 150 - 21 = 129 and y = 41 - 21 = 20.
        const QRectF icon(box.center().x() - kStripIcon / 2.0, box.center().y() - kStripIcon / 2.0, kStripIcon,
                          kStripIcon);
        kit::paintIcon(painter, icon, QStringLiteral("campaign"), QColor::fromRgba(AdvertisingCard::kHouseIcon));
    }

private:
    qreal _radius = 0;
};

QString textOf(const Json& ad, std::string_view key) { return json::displayText(ad, key); }

void setText(QLabel* label, const QString& text) {
    // An unchanged text is not written again, so applying a record with the same wording leaves
    // the label alone.
    if (label->text() != text) label->setText(text);
}

// Events of the card or an ancestor after which the card may have come into
// view or left it.
bool movesInOrOut(QEvent::Type type) {
    switch (type) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::ParentChange:
        // Minimizing a window changes its state, and isOnScreen() tests for that, so the timer has
        // to hear of it.
        case QEvent::WindowStateChange:
            return true;
        default:
            return false;
    }
}

}  // namespace

AdvertisingCard::AdvertisingCard(AppController& controller, Json ad, QWidget* parent)
    : kit::Card(kit::Card::Variant::Outlined, parent),
      _controller(controller),
      _impressionTimer(new QTimer(this)),
      _picture(new common::AdPicture(this)),
      _strip(new HouseStrip(this)),
      _label(new kit::Label(this)),
      _marking(new kit::Label(this)),
      _title(new common::ClampedText(3, this)),
      _description(new common::ClampedText(6, this)),
      _cta(new kit::Label(this)),
      _ctaIcon(new kit::IconView(QStringLiteral("open_in_new"), kCtaIcon, this)) {
    setObjectName(QStringLiteral("ad-card"));
    setClickable(true);
    const auto& theme = kit::themeOf(this);
    _impressionTimer->setSingleShot(true);
    _impressionTimer->setInterval(gDefaultDelay);
    connect(_impressionTimer, &QTimer::timeout, this, &AdvertisingCard::_reportImpression);

    // The picture and the strip sit inside the 1-px border, under its rounded corners.
    const int border = theme.card.borderWidth;
    // The inner curve is the card's radius less the border: radius 12 and border 1 give 11. A
    // border wider than the radius gives 0, square corners, instead of a negative radius.
    const qreal inner = std::max(0, theme.card.radius - border);
    contentLayout()->setContentsMargins(border, border, border, border);
    contentLayout()->setSpacing(0);
    _picture->setTopRadius(inner);
    // The member is a plain QWidget pointer because HouseStrip is known only in this source; the
    // cast holds as long as the constructor creates the strip as a HouseStrip.
    static_cast<HouseStrip*>(_strip)->setTopRadius(inner);
    contentLayout()->addWidget(_picture);
    contentLayout()->addWidget(_strip);

    auto* body = new QWidget(this);
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(8);

    auto* marking = new kit::FlowLayout(nullptr, 8, 4);
    _label->setObjectName(QStringLiteral("ad-label"));
    _label->setFont(kit::font(10, 900));
    // The background is the colour of kLabelTag written out as text; a change to the constant does
    // not reach it.
    _label->setStyleSheet(QStringLiteral("background-color: #EEF1F3; color: #3A4249; border-radius: 4px;"
                                         " padding: 2px 6px;"));
    _marking->setObjectName(QStringLiteral("ad-marking"));
    kit::setTextRole(_marking, kit::TextRole::BodySmall);
    marking->addWidget(_label);
    marking->addWidget(_marking);
    column->addLayout(marking);

    _title->setObjectName(QStringLiteral("ad-title"));
    _title->setTextFont(kit::font(kit::TextRole::TitleMedium));
    column->addWidget(_title);
    _description->setObjectName(QStringLiteral("ad-description"));
    _description->setTextFont(kit::font(kit::TextRole::BodyMedium));
    _description->setLineHeight(theme.text.bodyMedium.lineHeight);
    column->addWidget(_description);

    auto* cta = new QHBoxLayout;
    cta->setSpacing(6);
    _cta->setObjectName(QStringLiteral("ad-cta"));
    kit::setTextRole(_cta, kit::TextRole::LabelLarge, 700);
    kit::setTextColor(_cta, QColor::fromRgba(brand::kRust));
    _ctaIcon->setObjectName(QStringLiteral("ad-cta-icon"));
    _ctaIcon->setColor(QColor::fromRgba(brand::kRust));
    cta->addWidget(_cta, 0, Qt::AlignVCenter);
    cta->addWidget(_ctaIcon, 0, Qt::AlignVCenter);
    cta->addStretch(1);
    column->addLayout(cta);
    contentLayout()->addWidget(body);

    connect(this, &kit::Card::clicked, this, &AdvertisingCard::_open);
    // The record is set directly and not through setAd(), whose equality test would skip _apply()
    // for a record equal to the initial empty one. All child widgets must exist by now, because
    // _apply() writes to them.
    _ad = std::move(ad);
    _apply();
    // The card is not shown yet, so this starts no timer; the later Show event does.
    _scheduleImpression();
}

void AdvertisingCard::setDefaultImpressionDelay(std::chrono::milliseconds delay) { gDefaultDelay = delay; }

// On a running timer Qt begins the wait anew with the new interval.
void AdvertisingCard::setImpressionDelay(std::chrono::milliseconds delay) { _impressionTimer->setInterval(delay); }

bool AdvertisingCard::impressionPending() const { return _impressionTimer->isActive(); }

bool AdvertisingCard::isHouse() const { return json::isTrue(_ad, "is_house"); }

QString AdvertisingCard::absoluteAdUrl(const QString& address) {
    // The site's own address, as for every other picture (a local service keeps its scheme and port).
    return address.isEmpty() ? QString() : common::absoluteMediaUrl(address);
}

QString AdvertisingCard::markingLine(const Json& ad) {
    QStringList parts;
    const QString name = textOf(ad, "advertiser_name");
    const QString inn = textOf(ad, "advertiser_inn");
    const QString erid = textOf(ad, "erid");
    // Joining only the filled parts leaves no stray separators: a name and an ERID without an INN
    // give "Торгсвар · ERID abc".
    if (!name.isEmpty()) parts << name;
    if (!inn.isEmpty()) parts << QStringLiteral("ИНН ") + inn;
    if (!erid.isEmpty()) parts << QStringLiteral("ERID ") + erid;
    return parts.join(QStringLiteral(" · "));
}

QString AdvertisingCard::labelText() const { return _label->text(); }
QString AdvertisingCard::markingText() const { return _marking->text(); }
QString AdvertisingCard::titleText() const { return _title->text(); }
// isHidden() tells the description's own state, whereas isVisible() would also be false while the
// whole card is not shown yet.
QString AdvertisingCard::descriptionText() const { return _description->isHidden() ? QString() : _description->text(); }
QString AdvertisingCard::callToActionText() const { return _cta->text(); }

void AdvertisingCard::setAd(const Json& ad) {
    if (ad == _ad) return;
    // The old token is read before the record is replaced. A record with new texts but the same
    // token is redrawn without disturbing a running wait.
    const QString previousToken = json::text(_ad, "tracking_token");
    _ad = ad;
    _apply();
    if (json::text(_ad, "tracking_token") != previousToken) _scheduleImpression();
}

void AdvertisingCard::_apply() {
    const bool house = isHouse();
    // The house look keeps its light face in the dark theme too, so its texts stay dark.
    const auto& light = theme::themeFor(theme::Brightness::Light).colors;
    // Colours are written for both kinds of card, since setAd() can turn a house card into a
    // booked one and back.
    setBackgroundColor(house ? QColor::fromRgba(kHouseBackground) : QColor());
    setBorderColor(house ? QColor::fromRgba(kHouseBorder) : QColor());
    _title->setColor(house ? light.onSurface : QColor());
    _description->setColor(house ? light.onSurfaceVariant : QColor());
    _colorMarking();

    const QString picture = absoluteAdUrl(textOf(_ad, "image_url"));
    _picture->setVisible(!picture.isEmpty());
    if (!picture.isEmpty()) _picture->setUrl(QUrl(picture));
    // A picture wins over the strip, even on a house card. A booked advertisement without a
    // picture shows neither and begins with its texts.
    _strip->setVisible(picture.isEmpty() && house);

    setText(_label, house ? QStringLiteral("РЕКЛАМНОЕ МЕСТО") : QStringLiteral("РЕКЛАМА"));
    setText(_marking, markingLine(_ad));
    _title->setText(textOf(_ad, "title"));
    setAccessibleName(_title->text());
    const QString description = textOf(_ad, "description");
    _description->setText(description);
    _description->setVisible(!description.isEmpty());
    const Json& cta = json::at(_ad, "cta_label");
    // Only a null label gets the default wording; any other value is shown as displayText() gives
    // it.
    setText(_cta, cta.is_null() ? QStringLiteral("Подробнее") : json::displayText(cta));
}

void AdvertisingCard::_colorMarking() {
    // A house card is always light.
    if (isHouse()) {
        kit::setTextColor(_marking, theme::themeFor(theme::Brightness::Light).colors.onSurfaceVariant);
    } else {
        kit::setTextColor(_marking, kit::ColorRole::OnSurfaceVariant);
    }
}

void AdvertisingCard::_scheduleImpression() {
    // _updateTimer() leaves a running timer alone, so it is stopped first. Otherwise a new
    // advertisement would inherit the old one's wait: after 500 of 700 ms it would be reported 200
    // ms later.
    _impressionTimer->stop();
    _updateTimer();
}

void AdvertisingCard::_updateTimer() {
    if (!_impressionTimer) return;
    const QString token = json::text(_ad, "tracking_token");
    if (token.isEmpty() || token == _trackedToken || !isOnScreen()) {
        // Stopping discards the time already spent on screen, which is what makes the wait an
        // unbroken one.
        _impressionTimer->stop();
        return;
    }
    // A running timer must not be started again: with a move event every 100 ms during scrolling,
    // the 700 ms would never run out.
    if (!_impressionTimer->isActive()) _impressionTimer->start();
}

void AdvertisingCard::_reportImpression() {
    const QString token = json::text(_ad, "tracking_token");
    // The state is tested afresh at the moment of reporting and not taken over from the last
    // event.
    if (token.isEmpty() || token == _trackedToken || !isOnScreen()) return;
    // The token is noted before the request starts and is not taken back if it fails, so a failed
    // report is not repeated for it.
    _trackedToken = token;
    async::spawn(&_controller, _controller.trackAdEvent(_ad, QStringLiteral("impression")));
}

void AdvertisingCard::_open() {
    // The click is reported first and whether or not the target can be opened.
    async::spawn(&_controller, _controller.trackAdEvent(_ad, QStringLiteral("click")));
    const QString target = textOf(_ad, "target_url");
    // Strict parsing turns down a malformed address, such as one with a raw space, where the
    // tolerant mode would repair it.
    const QUrl url(target, QUrl::StrictMode);
    if (!target.isEmpty() && url.isValid()) openExternalUrl(url);
}

bool AdvertisingCard::isOnScreen() const {
    // Qt may still count the widgets of a minimized window as visible, hence the separate test.
    if (!isVisible() || window()->isMinimized()) return false;
    QRect area = rect();
    const QWidget* widget = this;
    while (!widget->isWindow()) {
        // The card's rectangle is carried into each parent's coordinates and cut to that parent's
        // area, up to the window. A card 200 high whose list is scrolled by 150 keeps the strip
        // from 0 to 50 and counts; scrolled by 200 it keeps nothing. Other widgets or windows
        // lying over the card are not considered.
        area.translate(widget->pos());
        widget = widget->parentWidget();
        if (!widget) return false;
        area &= widget->rect();
        if (area.isEmpty()) return false;
    }
    return true;
}

void AdvertisingCard::_watchAncestors() {
    // The chain may have changed, so the filters come off the old ancestors before the new ones
    // are watched. QPointer skips those destroyed meanwhile. The walk ends at the window, just as
    // in isOnScreen().
    for (const QPointer<QWidget>& ancestor : std::as_const(_ancestors)) {
        if (ancestor) ancestor->removeEventFilter(this);
    }
    _ancestors.clear();
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        ancestor->installEventFilter(this);
        _ancestors.append(ancestor);
        if (ancestor->isWindow()) break;
    }
}

bool AdvertisingCard::event(QEvent* event) {
    const bool handled = kit::Card::event(event);
    if (movesInOrOut(event->type())) {
        // The constructor installs no filters; the first Show does, once the card has its place
        // among its ancestors.
        if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show) _watchAncestors();
        _updateTimer();
    }
    return handled;
}

bool AdvertisingCard::eventFilter(QObject* watched, QEvent* event) {
    if (movesInOrOut(event->type())) {
        // An ancestor moved to another parent changes the chain above it, while the card itself
        // gets no ParentChange.
        if (event->type() == QEvent::ParentChange) _watchAncestors();
        _updateTimer();
    }
    // The filter only observes: the ancestors' events go on as the base class decides.
    return kit::Card::eventFilter(watched, event);
}

}  // namespace torvan
