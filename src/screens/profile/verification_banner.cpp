/*
 * Lays out a filled card with a mail icon beside a title and a wrapped text, and two buttons on a
 * flowing row beneath. A click on either button leaves the card as one of its own signals, so the
 * card starts no request itself. The owner answers such a signal and reports progress back through
 * setVerifying(). The tint comes from the palette, so it is computed once at the end of
 * construction and again after a palette change.
 */
#include "screens/profile/verification_banner.h"

#include "core/brand_colors.h"
#include "widgets/kit/button.h"
#include "widgets/kit/flow_layout.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace torvan::profile {
VerificationBanner::VerificationBanner(QWidget* parent) : kit::Card(kit::Card::Variant::Filled, parent) {
    setObjectName(QStringLiteral("verification-banner"));

    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    auto* icon = new kit::IconView(QStringLiteral("mail"), 28, this);
    // A fixed brand colour, not a palette one: applyColors() doesn't touch it, and it stays the
    // same when the palette changes.
    icon->setColor(QColor::fromRgba(brand::kRust));
    row->addWidget(icon, 0, Qt::AlignTop);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    auto* title = new kit::Label(QStringLiteral("Подтвердите email"), this);
    title->setObjectName(QStringLiteral("verification-title"));
    kit::setTextRole(title, kit::TextRole::TitleMedium);
    texts->addWidget(title);
    auto* text = new kit::Label(QStringLiteral("Откройте письмо от Torvan и перейдите по ссылке. "
                                           "До подтверждения публикации и ответы недоступны."),
                            this);
    text->setObjectName(QStringLiteral("verification-text"));
    kit::setTextRole(text, kit::TextRole::BodyMedium);
    text->setWordWrap(true);
    texts->addWidget(text);
    // Stretch 1 hands the texts all the width the icon leaves, so the body wraps as late as
    // possible.
    row->addLayout(texts, 1);
    contentLayout()->addLayout(row);

    auto* buttons = new QWidget(this);
    auto* flow = new kit::FlowLayout(buttons, 8, 8);
    // The left margin of 40 is the 28 px icon plus the row's spacing of 12, which starts the
    // buttons under the texts' left edge. Change the three numbers together.
    flow->setContentsMargins(40, 4, 0, 0);
    _resend = new kit::Button(QStringLiteral("mail"), QStringLiteral("Отправить повторно"),
                              kit::Button::Variant::Filled, buttons);
    _resend->setObjectName(QStringLiteral("resend-verification"));
    _check = new kit::Button(QStringLiteral("refresh"), QStringLiteral("Проверить"), kit::Button::Variant::Outlined,
                             buttons);
    _check->setObjectName(QStringLiteral("check-verification"));
    flow->addWidget(_resend);
    flow->addWidget(_check);
    contentLayout()->addWidget(buttons);

    connect(_resend, &QAbstractButton::clicked, this, &VerificationBanner::resendRequested);
    connect(_check, &QAbstractButton::clicked, this, &VerificationBanner::checkRequested);
    applyColors();
}

// One flag drives both buttons, so a call with true needs a later call with false, also when the
// request fails, or the buttons stay locked.
void VerificationBanner::setVerifying(bool verifying) {
    _resend->setBusy(verifying);
    _check->setEnabled(!verifying);
}

void VerificationBanner::applyColors() {
    // The primary container at 55 % over the page.
    setBackgroundColor(kit::withOpacity(kit::colors(this).primaryContainer, 0.55));
}

void VerificationBanner::changeEvent(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) applyColors();
    kit::Card::changeEvent(event);
}

}  // namespace torvan::profile
