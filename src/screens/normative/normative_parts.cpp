/*
 * Builds small widgets for the normative views. Each function returns a new widget handed to the
 * given parent, which the caller still has to place in a layout.
 */
#include "screens/normative/normative_parts.h"

#include "core/brand_colors.h"
#include "core/formatting.h"
#include "widgets/common/notice_box.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/flow_layout.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>

namespace torvan::normative {

common::NoticeBox* makeNormativeNotice(const QString& text, QWidget* parent) {
    return new common::NoticeBox(
        text, {brand::kTealNoticeFill, brand::kTealNoticeInk, 0, brand::kTealNoticeBorder, QStringLiteral("info")},
        false, parent);
}

// Badges are appended to the caller's list in the order given, and entries already there are kept.
// The evaluation view relies on that order to find a badge by index. The pointers stay owned by
// the row and are valid only as long as it lives.
QWidget* makeBadgeRow(const QList<std::pair<QString, QColor>>& badges, QWidget* parent,
                      QList<common::TintBadge*>* made) {
    auto* row = new QWidget(parent);
    auto* flow = new kit::FlowLayout(row, 6, 6);
    flow->setContentsMargins(0, 0, 0, 0);
    for (const auto& [text, color] : badges) {
        auto* badge = new common::TintBadge(text, color, row);
        flow->addWidget(badge);
        if (made) made->append(badge);
    }
    return row;
}

QWidget* makeTraceRow(const QString& icon, const QString& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 4);
    layout->setSpacing(8);
    layout->addWidget(new kit::IconView(icon, 19, kit::ColorRole::Primary, row), 0, Qt::AlignTop);
    auto* label = new kit::Label(common::clipForDisplay(text), kit::TextRole::BodyMedium, row);
    label->setWordWrap(true);
    // The stretch of 1 gives the text all the width the icon leaves, so long text wraps beside the
    // icon.
    layout->addWidget(label, 1);
    return row;
}

kit::Label* makeSectionHeading(const QString& text, QWidget* parent) {
    auto* heading = new kit::Label(text, kit::TextRole::TitleMedium, parent);
    heading->setWordWrap(true);
    return heading;
}

}  // namespace torvan::normative
