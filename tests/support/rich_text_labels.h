#pragma once
// Finds labels that Qt may lay out as HTML: a service text shown in one of them
// makes Qt load the pictures and files its markup names.

#include <QList>
#include <QStringList>

class QLabel;
class QWidget;

namespace torvan::test {

// Every label under `root` (root included) whose format is not Qt::PlainText
// and that is not marked as the project's own markup (kit::setProjectMarkup).
QList<QLabel*> richTextLabels(QWidget* root);

// "object-name: text" of each label, for failure messages.
QStringList describeLabels(const QList<QLabel*>& labels);

}  // namespace torvan::test
