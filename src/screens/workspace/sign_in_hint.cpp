/*
 * Lays out an icon, a heading, a text and an optional button in one centred column. The button's
 * click is passed on as signInRequested, so the owner decides where signing in happens; with no
 * button, nothing here emits that signal.
 */
#include "screens/workspace/sign_in_hint.h"

#include "core/brand_colors.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"

#include <QVBoxLayout>

namespace torvan::workspace {

SignInHint::SignInHint(const QString& icon, const QString& heading, const QString& text, bool withButton,
                       QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 32, 24, 32);
    column->setSpacing(12);
    // This stretch of 1 and the closing one of 2 share the spare height, which puts the content
    // above the middle: 90 px to spare gives 30 above and 60 below.
    column->addStretch(1);
    auto* mark = new kit::IconView(icon, 56, this);
    mark->setColor(QColor::fromRgba(brand::kTeal));
    column->addWidget(mark, 0, Qt::AlignHCenter);
    auto* title = new kit::Label(heading, kit::TextRole::HeadlineSmall, kit::ColorRole::OnSurface, this);
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* body = new kit::Label(text, kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, this);
    body->setAlignment(Qt::AlignCenter);
    body->setWordWrap(true);
    column->addWidget(body);
    if (withButton) {
        auto* button = new kit::Button(QStringLiteral("login"), QStringLiteral("Перейти ко входу"),
                                       kit::Button::Variant::Filled, this);
        button->setObjectName(QStringLiteral("workspace-sign-in"));
        connect(button, &QAbstractButton::clicked, this, &SignInHint::signInRequested);
        column->addSpacing(4);
        column->addWidget(button, 0, Qt::AlignHCenter);
    }
    column->addStretch(2);
}

}  // namespace torvan::workspace
