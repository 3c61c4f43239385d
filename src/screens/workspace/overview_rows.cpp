/*
 * Draws rows of icon, title, subtitle and trailing text as buttons, and keeps a list of them in
 * step with the data. The list creates or deletes views at its end until the count fits, then
 * refills each one through setRow. Whether a row reacts is stored as the view's "clickable"
 * property, which the row's painting and the list's click handler both read. The list passes a
 * click on as the row's index.
 */
#include "screens/workspace/overview_rows.h"

#include "core/brand_colors.h"
#include "widgets/common/clamped_text.h"
#include "widgets/common/empty_state.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/material_roles.h"
#include "widgets/kit/style_roles.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace torvan::workspace {

RoundBadge::RoundBadge(const QString& icon, QWidget* parent) : QWidget(parent), _icon(icon) { setFixedSize(40, 40); }

void RoundBadge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kit::toneColor(this, brand::kTealBadgeFill));
    painter.drawEllipse(QRectF(rect()));
    // The inset of 10 pixels on each side leaves a 20-pixel icon in the 40-pixel circle.
    kit::paintIcon(painter, QRectF(rect()).adjusted(10, 10, -10, -10), _icon, QColor::fromRgba(brand::kTeal));
}

// The style fixes the row's structure for good: with a badge `_icon` stays null, and without a
// chevron `_chevron` stays null. The other methods test these pointers before using them.
OverviewRowView::OverviewRowView(Style style, QWidget* parent) : QAbstractButton(parent), _style(style) {
    setObjectName(QStringLiteral("overview-row"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(4, 8, 4, 8);
    row->setSpacing(14);
    if (style.badge) {
        row->addWidget(new RoundBadge(QStringLiteral("precision_manufacturing"), this), 0, Qt::AlignVCenter);
    } else {
        _icon = new kit::IconView(QStringLiteral("receipt_long"), 24, this);
        row->addWidget(_icon, 0, Qt::AlignVCenter);
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _title = new kit::Label(QString(), this);
    _title->setObjectName(QStringLiteral("overview-row-title"));
    kit::setTextRole(_title, kit::TextRole::BodyLarge, style.titleWeight);
    kit::setTextColor(_title, kit::ColorRole::OnSurface);
    _title->setWordWrap(true);
    texts->addWidget(_title);
    _subtitle = new common::ClampedText(style.subtitleLines, this);
    _subtitle->setObjectName(QStringLiteral("overview-row-subtitle"));
    _subtitle->setTextFont(kit::font(kit::TextRole::BodyMedium));
    _subtitle->setTone(common::ClampedText::Tone::Secondary);
    texts->addWidget(_subtitle);
    row->addLayout(texts, 1);
    _trailing = new kit::Label(QString(), this);
    _trailing->setObjectName(QStringLiteral("overview-row-trailing"));
    kit::setTextRole(_trailing, kit::TextRole::LabelMedium, 700);
    kit::setTextColor(_trailing, QColor::fromRgba(brand::kLockGrey));
    _trailing->hide();
    // A button's children draw in ButtonText; the labels' colours are WindowText.
    _title->setForegroundRole(QPalette::WindowText);
    _trailing->setForegroundRole(QPalette::WindowText);
    row->addWidget(_trailing, 0, Qt::AlignVCenter);
    if (style.chevron) {
        _chevron = new kit::IconView(QStringLiteral("chevron_right"), 22, kit::ColorRole::OnSurfaceVariant, this);
        row->addWidget(_chevron, 0, Qt::AlignVCenter);
    }
}

// Texts, icon and colour are set only when they differ, so a refresh with equal data doesn't touch
// the labels. In the badge style the row's icon and colour are ignored.
void OverviewRowView::setRow(const OverviewRow& row, bool clickable) {
    if (_icon) {
        if (_icon->name() != row.icon) _icon->setName(row.icon);
        if (_icon->color() != QColor::fromRgba(row.color)) _icon->setColor(QColor::fromRgba(row.color));
    }
    if (_title->text() != row.title) _title->setText(row.title);
    // A weight of 0 in the item means the style's own: with the default style that is 800, while
    // an item with 600 overrides it.
    const int weight = row.titleWeight > 0 ? row.titleWeight : _style.titleWeight;
    if (_title->font().weight() != QFont::Weight(weight)) kit::setTextRole(_title, kit::TextRole::BodyLarge, weight);
    if (_subtitle->text() != row.subtitle) _subtitle->setText(row.subtitle);
    _subtitle->setVisible(!row.subtitle.isEmpty());
    if (_trailing->text() != row.trailing) _trailing->setText(row.trailing);
    _trailing->setVisible(!row.trailing.isEmpty());
    setAccessibleName(row.title);
    // A row that doesn't react stays enabled, so it isn't drawn greyed out. It still emits
    // `clicked`, which is why the list checks the property before passing a click on.
    setEnabled(true);
    setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(clickable ? Qt::StrongFocus : Qt::NoFocus);
    setProperty("clickable", clickable);
    if (_chevron) _chevron->setVisible(clickable);
}

QString OverviewRowView::title() const { return _title->text(); }
QString OverviewRowView::subtitle() const { return _subtitle->text(); }
QString OverviewRowView::trailing() const { return _trailing->text(); }
// The badge's icon is fixed in the constructor, so its name is repeated here and must be changed
// in both places.
QString OverviewRowView::iconName() const { return _icon ? _icon->name() : QStringLiteral("precision_manufacturing"); }
QColor OverviewRowView::iconColor() const { return _icon ? _icon->color() : QColor::fromRgba(brand::kTeal); }

QSize OverviewRowView::sizeHint() const { return layout()->sizeHint(); }
// Title and subtitle take more or fewer lines depending on the width, so the row's height has to
// be asked of the layout for a given width.
bool OverviewRowView::hasHeightForWidth() const { return true; }
int OverviewRowView::heightForWidth(int width) const { return layout()->totalHeightForWidth(width); }

void OverviewRowView::paintEvent(QPaintEvent*) {
    // An unset property reads as false, so a view that hasn't been through setRow paints no
    // highlight either.
    if (!property("clickable").toBool()) return;
    if (!underMouse() && !isDown() && !hasFocus()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // A pressed row gets a 10 % tint, a hovered or focused one 6 %. The labels are child widgets
    // and draw on top of it.
    painter.setBrush(kit::withOpacity(kit::roles::onSurface(this), isDown() ? 0.10 : 0.06));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}

OverviewList::OverviewList(OverviewRowView::Style style, common::EmptyState* empty, QWidget* parent)
    : QWidget(parent), _style(style), _empty(empty) {
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    if (_empty) {
        // The list takes over the empty state as its child; it stays the last item of the column.
        _empty->setParent(this);
        _column->addWidget(_empty);
    }
}

// Going from 5 rows to 3 deletes the views at positions 4 and 3 and refills positions 0 to 2.
// Pointers from rows() to the deleted views are then no longer valid.
void OverviewList::setRows(const std::vector<OverviewRow>& rows, const std::vector<bool>& clickable) {
    const int count = int(rows.size());
    while (_rows.size() < count) {
        auto* view = new OverviewRowView(_style, this);
        // The index can be captured for good because views are added and removed at the end alone,
        // so a view's position doesn't change during its life.
        const int index = int(_rows.size());
        connect(view, &QAbstractButton::clicked, this, [this, view, index] {
            if (view->property("clickable").toBool()) emit rowClicked(index);
        });
        // Inserting at the index, rather than appending, keeps new rows above the empty state.
        _column->insertWidget(index, view);
        _rows.append(view);
    }
    while (_rows.size() > count) delete _rows.takeLast();
    for (int i = 0; i < count; ++i) {
        // `clickable` may be shorter than `rows`: three rows with {true} give a first row that
        // reacts and two that don't.
        _rows.at(i)->setRow(rows[std::size_t(i)], i < int(clickable.size()) && clickable[std::size_t(i)]);
    }
    if (_empty) _empty->setVisible(count == 0);
}

QList<OverviewRowView*> OverviewList::rows() const { return _rows; }

}  // namespace torvan::workspace
