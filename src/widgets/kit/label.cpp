#include "widgets/kit/label.h"

#include "widgets/kit/kit_style.h"

#include <QTextDocument>

namespace torvan::kit {

Label::Label(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

Label::Label(const QString& text, QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setText(text);
}

Label::Label(const QString& text, const theme::TextStyle& style, QWidget* parent) : Label(text, parent) {
    setFont(kit::font(style));
}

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
