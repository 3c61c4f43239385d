#pragma once
// Small views every normative page shares: the teal notice, a wrapping row of
// status marks, a trace row (a small primary icon and its text) and a titled
// heading of a card section.

#include <QColor>
#include <QList>
#include <QString>

#include <utility>

class QWidget;

namespace torvan {
namespace common {
class NoticeBox;
class TintBadge;
}  // namespace common
namespace kit {
class Label;
}

namespace normative {

// The notice of the navigator: a teal box with an info icon.
common::NoticeBox* makeNormativeNotice(const QString& text, QWidget* parent);

// A wrapping row of marks (text and colour), in order; `made` receives them.
QWidget* makeBadgeRow(const QList<std::pair<QString, QColor>>& badges, QWidget* parent,
                      QList<common::TintBadge*>* made = nullptr);

// A 19-px icon in the primary colour and its wrapped text, aligned at the top.
QWidget* makeTraceRow(const QString& icon, const QString& text, QWidget* parent);

// A heading of a page section in the title style.
kit::Label* makeSectionHeading(const QString& text, QWidget* parent);

}  // namespace normative
}  // namespace torvan
