/*
 * Makes labels show text as written: the constructors set the plain format before any text
 * arrives, and setText() clips what it is given.
 */
#include "widgets/kit/label.h"

#include "core/formatting.h"

#include <QTextDocument>

namespace torvan::kit {

Label::Label(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

Label::Label(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
}

Label::Label(const QString& text, TextRole role, QWidget* parent) : Label(text, parent) { setTextRole(this, role); }

Label::Label(const QString& text, TextRole role, ColorRole color, QWidget* parent) : Label(text, parent) {
    setTextStyle(this, role, color);
}

void Label::setText(const QString& text) { QLabel::setText(common::clipForDisplay(text)); }

// The call goes through QLabel, whose setText() is not virtual, so the markup is not clipped and
// no tag is cut in half.
void setProjectMarkup(QLabel* label, const QString& html) {
    label->setProperty(kProjectMarkupProperty, true);
    label->setTextFormat(Qt::RichText);
    label->setText(html);
}

QString plainToolTip(const QString& text) {
    if (!Qt::mightBeRichText(text)) return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace torvan::kit
