/*
 * Supplies the widgets around bids on an order: a tile that shows one bid with its choose and
 * reject buttons, a form for making a bid, and a banner telling a viewer what is needed to bid.
 * Each fills itself with a Panel and puts its labels and fields inside. The tile remembers the
 * bid's id, whether the bidder is verified and whether it is busy; setBid and setBusy change
 * these, and the colours and buttons are derived from them. Clicks are only reported as signals,
 * so acting on them is left to the receiver.
 */
#include "screens/engineering/bid_parts.h"

#include "core/brand_colors.h"
#include "screens/engineering/workflow_panel.h"
#include "screens/engineering/workflow_values.h"
#include "widgets/common/form.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"
#include "widgets/kit/style_roles.h"
#include "widgets/kit/text_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace torvan::engineering {

namespace {

// A round avatar with a white icon on teal (a verified bidder) or grey.
class IconAvatar : public QWidget {
public:
    explicit IconAvatar(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }
    void setFill(QRgb fill) {
        // fromRgba keeps the alpha of the value, which the plain QColor constructor for a QRgb
        // would ignore.
        _fill = QColor::fromRgba(fill);
        // Changing the member does not repaint by itself, so a repaint is requested here.
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(_fill);
        painter.drawEllipse(rect());
        // Drawn after the disc so that it lies on top. The inset of 9 on each side leaves a 22 by
        // 22 icon in the middle of the 40 by 40 avatar.
        kit::paintIcon(painter, QRectF(rect()).adjusted(9, 9, -9, -9), QStringLiteral("engineering"),
                       QColor::fromRgba(brand::kOnBrand));
    }

private:
    QColor _fill;
};

// Returns the label it was given, so wrapping can be switched on within the expression that
// creates it.
kit::Label* wrapped(kit::Label* label) {
    label->setWordWrap(true);
    return label;
}

}  // namespace

// Creates the labels empty; the tile shows nothing of a bid until setBid is called.
BidTile::BidTile(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workflow-bid"));
    Panel* panel = fillWithPanel(this);
    QVBoxLayout* column = panel->contentLayout();
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    _avatar = new IconAvatar(panel);
    top->addWidget(_avatar, 0, Qt::AlignTop);
    auto* names = new QVBoxLayout;
    names->setSpacing(2);
    _name = wrapped(new kit::Label(QString(), panel));
    kit::setTextRole(_name, kit::TextRole::BodyLarge, 800);
    _headline = wrapped(new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, panel));
    names->addWidget(_name);
    names->addWidget(_headline);
    top->addLayout(names, 1);
    _mark = new kit::IconView(QStringLiteral("verified"), 24, panel);
    top->addWidget(_mark, 0, Qt::AlignTop);
    column->addLayout(top);
    _message = wrapped(new kit::Label(QString(), kit::TextRole::BodyMedium, panel));
    _message->setObjectName(QStringLiteral("workflow-bid-message"));
    column->addWidget(_message);
    _terms = wrapped(new kit::Label(QString(), panel));
    kit::setTextRole(_terms, kit::TextRole::BodyMedium, 800);
    _terms->setObjectName(QStringLiteral("workflow-bid-terms"));
    column->addWidget(_terms);
    _credentials = wrapped(new kit::Label(QString(), kit::TextRole::BodySmall, kit::ColorRole::OnSurfaceVariant, panel));
    column->addWidget(_credentials);
    // The buttons have a widget of their own so that setBid can hide the whole row, margins
    // included.
    _buttons = new QWidget(panel);
    auto* buttons = new QHBoxLayout(_buttons);
    buttons->setContentsMargins(0, 4, 0, 0);
    buttons->setSpacing(8);
    _choose = new kit::Button(QStringLiteral("Выбрать"), kit::Button::Variant::Filled, _buttons);
    _choose->setObjectName(QStringLiteral("workflow-bid-choose"));
    _reject = new kit::Button(QStringLiteral("Отклонить"), kit::Button::Variant::Outlined, _buttons);
    _reject->setObjectName(QStringLiteral("workflow-bid-reject"));
    for (kit::Button* button : {_choose, _reject}) {
        // With an expanding width and equal stretch the two buttons share the row, while each
        // keeps its own vertical policy.
        button->setSizePolicy(QSizePolicy::Expanding, button->sizePolicy().verticalPolicy());
        buttons->addWidget(button, 1);
    }
    column->addWidget(_buttons);
    // The id is read at the moment of the click, so a tile that was given another bid reports the
    // current one.
    connect(_choose, &QAbstractButton::clicked, this,
            [this] { emit reviewRequested(_bidId, QStringLiteral("accepted")); });
    connect(_reject, &QAbstractButton::clicked, this,
            [this] { emit reviewRequested(_bidId, QStringLiteral("rejected")); });
}

// Replaces everything the tile shows. The id and the verified flag are stored first, because the
// colour and button updates at the end depend on the flag. The busy state is left alone, so new
// data arriving during a request does not enable the buttons again.
void BidTile::setBid(const Json& bid, bool customer) {
    const Json& bidder = json::at(bid, "bidder");
    _bidId = json::integer(bid, "id");
    _verified = json::isTrue(bidder, "verified");
    _name->setText(json::text(bidder, "display_name"));
    _headline->setText(json::text(bidder, "headline"));
    // Hidden when empty, so that no blank line remains under the name.
    _headline->setVisible(!_headline->text().isEmpty());
    _message->setText(json::text(bid, "message"));
    _terms->setText(bidTerms(bid));
    _credentials->setText(bidCredentials(bidder));
    // Only the customer can decide, and only while the bid is "new"; a bid with status "accepted",
    // for example, shows no buttons even to the customer.
    _buttons->setVisible(customer && json::text(bid, "status") == QStringLiteral("new"));
    _applyColors();
    _updateButtons();
}

void BidTile::setBusy(bool busy) {
    _busy = busy;
    _updateButtons();
}

QString BidTile::terms() const { return _terms->text(); }
QString BidTile::credentials() const { return _credentials->text(); }

void BidTile::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The mark's colour for an unverified bidder is worked out from this widget when it is set, so
    // it has to be computed again after a palette change.
    if (event->type() == QEvent::PaletteChange) _applyColors();
}

void BidTile::_applyColors() {
    // The cast relies on the constructor having created _avatar as an IconAvatar; the same goes
    // for _mark and IconView below. Replacing either widget with another type means changing its
    // cast too.
    static_cast<IconAvatar*>(_avatar)->setFill(_verified ? brand::kTeal : brand::kStatusGrey);
    auto* mark = static_cast<kit::IconView*>(_mark);
    mark->setName(_verified ? QStringLiteral("verified") : QStringLiteral("remove_moderator"));
    mark->setColor(_verified ? QColor::fromRgba(brand::kTeal) : kit::toneColor(this, brand::kVoidInk));
}

void BidTile::_updateButtons() {
    // Computed from both flags each time, not restored from an earlier state: when busy ends on an
    // unverified bidder's tile, reject comes back and choose stays off.
    _reject->setEnabled(!_busy);
    // An unverified bidder can only be rejected.
    _choose->setEnabled(!_busy && _verified);
}

BidForm::BidForm(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workflow-bid-form"));
    Panel* panel = fillWithPanel(this);
    QVBoxLayout* column = panel->contentLayout();
    column->setSpacing(12);
    column->addWidget(new kit::Label(QStringLiteral("Предложить выполнение"), kit::TextRole::TitleMedium, panel));
    auto* numbers = new QHBoxLayout;
    numbers->setSpacing(12);
    _amount = common::makeField(QStringLiteral("Стоимость, ₽"), QStringLiteral("workflow-bid-amount"), panel);
    _duration = common::makeField(QStringLiteral("Срок, дней"), QStringLiteral("workflow-bid-duration"), panel);
    numbers->addWidget(_amount, 1);
    numbers->addWidget(_duration, 1);
    column->addLayout(numbers);
    _message = common::makeField(QStringLiteral("Комментарий"), QStringLiteral("workflow-bid-text"), panel);
    _message->setMultiLine(3, 7);
    // Limits the comment while it is being typed, so a longer text never gets as far as
    // submitRequested.
    _message->setMaxLength(3000);
    column->addWidget(_message);
    _send = new kit::Button(QStringLiteral("send"), QStringLiteral("Отправить предложение"), kit::Button::Variant::Filled,
                            panel);
    _send->setObjectName(QStringLiteral("workflow-bid-send"));
    column->addWidget(_send, 0, Qt::AlignLeft);
    // The click is passed on without checking the fields, so the receiver has to validate what was
    // typed.
    connect(_send, &QAbstractButton::clicked, this, &BidForm::submitRequested);
}

BidAccessBanner::BidAccessBanner(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("workflow-bid-banner"));
    Panel* panel = fillWithPanel(this, brand::kDisputeFill);
    const Notice notice = addNotice(panel, QStringLiteral("shield"));
    panel->tintIcon(notice.icon, brand::kDisputeInk);
    // The notice's labels are kept because their texts depend on the status and are written later
    // by setSpecialistStatus.
    _title = notice.title;
    _message = notice.text;
}

// The title depends only on whether the viewer is signed in. The status's own message takes
// precedence, and the built-in sentence fills in when it is empty, so the banner always has some
// text: a signed-in viewer with an empty message sees "Нужен действующий допуск" above the
// built-in sentence.
void BidAccessBanner::setSpecialistStatus(const Json& status) {
    _title->setText(json::isTrue(status, "authenticated") ? QStringLiteral("Нужен действующий допуск")
                                                          : QStringLiteral("Войдите как специалист"));
    const QString message = json::text(status, "message");
    _message->setText(message.isEmpty() ? QStringLiteral("Отклики доступны только подтверждённым специалистам.")
                                        : message);
}

QString BidAccessBanner::title() const { return _title->text(); }
QString BidAccessBanner::message() const { return _message->text(); }

}  // namespace torvan::engineering
