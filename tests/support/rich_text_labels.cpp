#include "support/rich_text_labels.h"

#include "widgets/kit/label.h"

#include <QLabel>

namespace torvan::test {

QList<QLabel*> richTextLabels(QWidget* root) {
    QList<QLabel*> labels = root->findChildren<QLabel*>();
    if (auto* self = qobject_cast<QLabel*>(root)) labels.prepend(self);
    QList<QLabel*> rich;
    for (QLabel* label : labels) {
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

}  // namespace torvan::test
