/*
 * Walks a widget tree and collects the labels and tool tips whose text Qt may lay out as HTML.
 * Labels are judged by their format and a marker property, whatever they hold at the moment; tool
 * tips have no format, so Qt::mightBeRichText judges their content.
 */
#include "support/rich_text_labels.h"

#include "widgets/kit/label.h"

#include <QLabel>
#include <QTextDocument>

namespace torvan::test {

QList<QLabel*> richTextLabels(QWidget* root) {
    QList<QLabel*> labels = root->findChildren<QLabel*>();
    // findChildren returns descendants only, so a root that is itself a label is added by hand.
    if (auto* self = qobject_cast<QLabel*>(root)) labels.prepend(self);
    QList<QLabel*> rich;
    for (QLabel* label : labels) {
        // Qt::AutoText is kept even when the present text is plain, since the next text could look
        // like markup.
        if (label->textFormat() == Qt::PlainText) continue;
        if (label->property(kit::kProjectMarkupProperty).toBool()) continue;
        rich << label;
    }
    return rich;
}

QStringList describeLabels(const QList<QLabel*>& labels) {
    QStringList lines;
    for (const QLabel* label : labels) {
        const QString name = label->objectName().isEmpty() ? QString::fromLatin1(label->metaObject()->className())
                                                           : label->objectName();
        lines << name + QStringLiteral(": ") + label->text();
    }
    return lines;
}

QString shownToolTip(const QWidget* widget) {
    const QString tip = widget->toolTip();
    // A plain tip skips the document, because setHtml would collapse its line breaks and repeated
    // spaces.
    if (!Qt::mightBeRichText(tip)) return tip;
    QTextDocument document;
    document.setHtml(tip);
    return document.toPlainText();
}

QStringList richToolTips(QWidget* root, const QString& text) {
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    QStringList found;
    for (const QWidget* widget : widgets) {
        const QString tip = widget->toolTip();
        if (tip.contains(text) && Qt::mightBeRichText(tip)) {
            const QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                                : widget->objectName();
            found << name + QStringLiteral(": ") + tip;
        }
    }
    return found;
}

}  // namespace torvan::test
