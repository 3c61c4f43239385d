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

// The tool tip of `widget` as Qt shows it: a tip that looks like HTML is
// laid out as rich text (and loads the pictures it names).
QString shownToolTip(const QWidget* widget);

// "object-name: tip" of every widget under `root` (root included) whose tool
// tip holds `text` unescaped where Qt takes the tip for rich text: a service
// text set without kit::plainToolTip.
QStringList richToolTips(QWidget* root, const QString& text);

}  // namespace torvan::test
