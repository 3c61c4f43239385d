/*
 * Pairs a clickable header, painted by hand, with a details part built from the JSON entry when
 * the card is first opened. A click goes through DefectCard::setOpen, which passes the state to
 * the header and shows or hides the details. The header works out its height from the same fonts,
 * text width and line clamping that it paints with, so heightForWidth and paintEvent have to
 * change together. A new entry discards details already built, and they are rebuilt at once only
 * on an open card.
 */
#include "screens/workspace/defect_card.h"

#include "core/brand_colors.h"
#include "screens/workspace/defect_values.h"
#include "widgets/common/notice_box.h"
#include "widgets/common/clamped_text.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/label.h"
#include "widgets/kit/style_roles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace torvan::workspace {

namespace {

constexpr int kPadding = 14;
constexpr int kIcon = 24;
constexpr int kChevron = 22;
constexpr int kGap = 14;
constexpr int kTitleLines = 3;

QFont titleFont() { return kit::font(kit::TextRole::TitleSmall, 700); }
QFont severityFont() { return kit::font(kit::TextRole::BodyMedium, 700); }

// What is left for the text after both paddings, the icon, the chevron and a gap on either side of
// the text: a width of 320 gives 320 - 28 - 24 - 22 - 28 = 218. The floor of 40 keeps the width
// positive on a very narrow card.
int textWidth(int width) { return std::max(40, width - 2 * kPadding - kIcon - kChevron - 2 * kGap); }

// A bold title and one dotted row per element; nothing for an absent or empty list.
QWidget* defectList(const QString& title, const Json& value, QWidget* parent) {
    // A value that is not an array is treated like an empty one. The null result tells
    // _buildDetails to add nothing.
    if (!value.is_array() || value.empty()) return nullptr;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("defect-list"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(3);
    auto* heading = new kit::Label(title, box);
    heading->setObjectName(QStringLiteral("defect-list-title"));
    kit::setTextRole(heading, kit::TextRole::BodyMedium, 700);
    kit::setTextColor(heading, kit::ColorRole::OnSurface);
    column->addWidget(heading);
    for (const Json& element : value) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        // The dot is a label of its own, aligned to the top, so that a wrapped text continues
        // beside it and not under it.
        auto* dot = new kit::Label(QStringLiteral("•"), kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, box);
        row->addWidget(dot, 0, Qt::AlignTop);
        auto* text = new kit::Label(json::displayText(element), kit::TextRole::BodyMedium, kit::ColorRole::OnSurface, box);
        text->setWordWrap(true);
        row->addWidget(text, 1);
        column->addLayout(row);
    }
    return box;
}

}  // namespace

DefectHeader::DefectHeader(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("defect-header"));
    setCursor(Qt::PointingHandCursor);
    // Fixed in height, so a layout gives the header the height from heightForWidth and no spare
    // space.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void DefectHeader::setEntry(const QString& name, const QString& severity) {
    // An unchanged name and severity cost neither a new layout nor a repaint, which matters when a
    // reload hands the same entries to many cards.
    if (name == _name && severity == _severity) return;
    _name = name;
    _severity = severity;
    setAccessibleName(name);
    // The new name may wrap to another number of lines, so the layout has to ask for the height
    // again.
    updateGeometry();
    update();
}

void DefectHeader::setOpen(bool open) {
    _open = open;
    // Only the chevron depends on the open state; the height stays the same, so a repaint is
    // enough.
    update();
}

QString DefectHeader::severityText() const { return severityLabel(_severity); }

// Adds up the paddings, the title lines, a space of 2 and the severity line. With two title lines
// and both fonts 20 high, that is 28 + 40 + 2 + 20 = 90.
int DefectHeader::heightForWidth(int width) const {
    const common::ClampedLines title = common::clampLines(_name, titleFont(), textWidth(width), kTitleLines);
    // An empty name still takes the height of one line; paintEvent leaves the same blank line.
    const int lines = std::max<int>(1, int(title.lines.size()));
    return 2 * kPadding + lines * QFontMetrics(titleFont()).height() + 2 + QFontMetrics(severityFont()).height();
}

QSize DefectHeader::sizeHint() const { return {320, heightForWidth(320)}; }

void DefectHeader::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor severity = QColor::fromRgba(severityColor(_severity));
    // The icon and the chevron are centred on the real height, so they move down as the title
    // grows to more lines.
    kit::paintIcon(painter, QRectF(kPadding, (height() - kIcon) / 2.0, kIcon, kIcon), QStringLiteral("warning"), severity);
    const int left = kPadding + kIcon + kGap;
    const int width = textWidth(this->width());
    const QFontMetrics titleMetrics(titleFont());
    const common::ClampedLines title = common::clampLines(_name, titleFont(), width, kTitleLines);
    painter.setFont(titleFont());
    painter.setPen(kit::color(this, kit::ColorRole::OnSurface));
    int y = kPadding;
    for (const QString& line : title.lines) {
        painter.drawText(QRect(left, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += titleMetrics.height();
    }
    // Keeps the severity line where heightForWidth reserved room for it when there is no title
    // line to draw.
    if (title.lines.isEmpty()) y += titleMetrics.height();
    painter.setFont(severityFont());
    painter.setPen(severity);
    // The 2 added to y is the same space that heightForWidth counts between the title and the
    // severity.
    painter.drawText(QRect(left, y + 2, width, QFontMetrics(severityFont()).height()), Qt::AlignLeft | Qt::AlignVCenter,
                     severityLabel(_severity));
    kit::paintIcon(painter, QRectF(this->width() - kPadding - kChevron, (height() - kChevron) / 2.0, kChevron, kChevron),
                   _open ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                   kit::color(this, kit::ColorRole::OnSurfaceVariant));
}

DefectCard::DefectCard(const Json& entry, QWidget* parent) : kit::Card(Variant::Outlined, parent) {
    setObjectName(QStringLiteral("defect-card"));
    contentLayout()->setContentsMargins(0, 0, 0, 0);
    contentLayout()->setSpacing(0);
    _header = new DefectHeader(this);
    contentLayout()->addWidget(_header);
    // Clicks take the same path as callers of setOpen, so the card, the header and the details
    // change state together.
    connect(_header, &QAbstractButton::clicked, this, [this] { setOpen(!_open); });
    // There are no details yet at this point, so this only stores the entry and fills the header.
    setEntry(entry);
}

void DefectCard::setEntry(const Json& entry) {
    _entry = entry;
    _header->setEntry(json::displayText(entry, "name"), json::displayText(entry, "severity"));
    setAccessibleName(json::displayText(entry, "name"));
    // The old details are replaced, not updated. Deleting the widget also takes it out of the
    // layout, and the null pointer makes setOpen build from the new entry when a closed card is
    // next opened.
    if (_details) {
        delete _details;
        _details = nullptr;
        if (_open) _buildDetails();
    }
}

void DefectCard::setOpen(bool open) {
    _open = open;
    _header->setOpen(open);
    // Built at most once per entry: closing only hides the part, and opening again shows the same
    // widgets.
    if (open && !_details) _buildDetails();
    if (_details) _details->setVisible(open);
}

void DefectCard::_buildDetails() {
    _details = new QWidget(this);
    _details->setObjectName(QStringLiteral("defect-details"));
    auto* column = new QVBoxLayout(_details);
    column->setContentsMargins(kPadding, 0, kPadding, kPadding);
    column->setSpacing(8);
    auto* summary = new kit::Label(json::displayText(_entry, "summary"), kit::TextRole::BodyMedium,
                                   kit::ColorRole::OnSurface, _details);
    summary->setObjectName(QStringLiteral("defect-summary"));
    summary->setWordWrap(true);
    summary->setAlignment(Qt::AlignLeft);
    column->addWidget(summary);
    if (json::isTrue(_entry, "requires_engineer")) {
        auto* stop = new common::NoticeBox(QStringLiteral("Остановите приемку участка и передайте решение технологу или ОТК."),
                                   {brand::kStopFill, brand::kStopInk}, true, _details);
        stop->setObjectName(QStringLiteral("defect-stop"));
        column->addWidget(stop);
    }
    // The order of these rows is the order on the card, and so also the order listTitles returns.
    // Each key names an array in the entry.
    const struct {
        const char* title;
        const char* key;
    } lists[] = {{"Видимые признаки", "visual_signs"},
                 {"Вероятные причины", "probable_causes"},
                 {"Что проверить", "checks"},
                 {"Действия", "corrective_actions"},
                 {"Профилактика", "prevention"}};
    for (const auto& list : lists) {
        // A list without elements yields no box, so neither its heading nor an empty gap appears.
        if (QWidget* box = defectList(QString::fromUtf8(list.title), json::at(_entry, list.key), _details)) {
            column->addWidget(box);
        }
    }
    contentLayout()->addWidget(_details);
}

QStringList DefectCard::listTitles() const {
    QStringList titles;
    if (!_details) return titles;
    // The object name separates the headings from the dots and row texts, which are kit::Label
    // too.
    for (auto* label : _details->findChildren<kit::Label*>(QStringLiteral("defect-list-title"))) titles << label->text();
    return titles;
}

// Looks for the built widget and does not read the entry, so the answer is false until the details
// exist.
bool DefectCard::showsStopWarning() const {
    return _details && _details->findChild<common::NoticeBox*>(QStringLiteral("defect-stop")) != nullptr;
}

}  // namespace torvan::workspace
