#pragma once
// The kit's text label. Service and user texts are shown as written: a value
// that starts with "<" is never laid out as HTML, so it cannot make Qt load the
// pictures or files it names. Rich text is the exception and only for markup the
// project writes itself (setProjectMarkup). A text past the shown-text limit
// (common::clipForDisplay) is cut, so laying it out stays quick.

#include "widgets/kit/style_roles.h"

#include <QLabel>

namespace torvan::kit {

// Dynamic property of a label whose rich text the project writes itself.
inline constexpr char kProjectMarkupProperty[] = "torvanProjectMarkup";

class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    explicit Label(const QString& text, QWidget* parent = nullptr);
    // In a text role's font; with a colour role, in its colour too.
    Label(const QString& text, TextRole role, QWidget* parent = nullptr);
    Label(const QString& text, TextRole role, ColorRole color, QWidget* parent = nullptr);

    // Cuts a text past the shown-text limit. Hides QLabel::setText: call it
    // through a kit::Label, not a QLabel.
    void setText(const QString& text);
};

// Shows `html` as rich text and marks the label as the project's own markup.
// Every outside value inside it must be escaped with QString::toHtmlEscaped().
void setProjectMarkup(QLabel* label, const QString& html);

// A tool tip that shows `text` as written: Qt takes a tip that looks like HTML
// for rich text, so such a text is escaped and kept on its lines.
QString plainToolTip(const QString& text);

}  // namespace torvan::kit
