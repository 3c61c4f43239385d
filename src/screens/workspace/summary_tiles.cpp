/*
 * Shows counters as a two-column grid of tiles that are painted by hand instead of being built
 * from child labels. SummaryGrid creates a view when a position is first needed and reuses it
 * afterwards; each view keeps its tile and repaints when something visible in it changes. A click
 * travels from the view through the grid, which emits the tab number of the tile.
 */
#include "screens/workspace/summary_tiles.h"

#include "core/brand_colors.h"
#include "widgets/common/clamped_text.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/style_roles.h"

#include <QGridLayout>
#include <QPainter>

namespace torvan::workspace {

namespace {

constexpr int kPadding = 14;
constexpr int kIconSize = 18;
constexpr int kTilesPerRow = 2;

}  // namespace

SummaryTileView::SummaryTileView(QWidget* parent) : kit::Card(Variant::Framed, Painted{}, parent) {
    setObjectName(QStringLiteral("summary-tile"));
    setClickable(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Tells layouts that the height follows from the width, in step with heightForWidth below.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void SummaryTileView::setTile(const SummaryTile& tile) {
    const bool changed = tile.label != _tile.label || tile.value != _tile.value || tile.icon != _tile.icon;
    // Stored before the early return, so a tile whose tab alone changed still opens the new one
    // although nothing is repainted.
    _tile = tile;
    if (!changed) return;
    setAccessibleName(tile.label + QStringLiteral(": ") + QString::number(tile.value));
    update();
}

// A width of 330 gives 200, and the hinted width of 165 gives exactly the hinted 100.
int SummaryTileView::heightForWidth(int width) const { return qRound(width / kAspect); }

QSize SummaryTileView::sizeHint() const { return {165, 100}; }

void SummaryTileView::paintEvent(QPaintEvent* event) {
    // The card paints first, since the icon and texts go on top of it.
    kit::Card::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insets are 14 px at the sides and 12 at top and bottom. In a tile of 165 by 100 the area
    // starts at (14, 12) and measures 137 by 76; the label then starts at x = 40 and has 110 px.
    const QRect area = rect().adjusted(kPadding, kPadding - 2, -kPadding, -kPadding + 2);
    const QColor grey = QColor::fromRgba(brand::kLockGrey);
    kit::paintIcon(painter, QRectF(area.left(), area.top() + 1, kIconSize, kIconSize), _tile.icon,
                   QColor::fromRgba(brand::kTeal));
    const QFont labelFont = kit::font(kit::TextRole::LabelMedium, 700);
    const int textLeft = area.left() + kIconSize + 8;
    const common::ClampedLines lines = common::clampLines(_tile.label, labelFont, area.right() - textLeft, 2);
    painter.setFont(labelFont);
    painter.setPen(grey);
    const QFontMetrics labelMetrics(labelFont);
    // Label lines run down from the top, one font height apart: with a height of 16 they start at
    // 12 and 28.
    int y = area.top();
    for (const QString& line : lines.lines) {
        painter.drawText(QRect(textLeft, y, area.right() - textLeft, labelMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += labelMetrics.height();
    }
    const QFont valueFont = kit::font(kit::TextRole::HeadlineSmall);
    painter.setFont(valueFont);
    painter.setPen(kit::color(this, kit::ColorRole::OnSurface));
    // Uses the same area as the label but is aligned to its bottom, so the number stays put
    // whether the label takes one line or two.
    painter.drawText(area, Qt::AlignLeft | Qt::AlignBottom, QString::number(_tile.value));
}

SummaryGrid::SummaryGrid(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("summary-grid"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(10);
    for (int column = 0; column < kTilesPerRow; ++column) grid->setColumnStretch(column, 1);
}

void SummaryGrid::setTiles(const std::vector<SummaryTile>& tiles) {
    // The cast holds because the constructor installs a QGridLayout; replacing that layout means
    // changing this too.
    auto* grid = static_cast<QGridLayout*>(layout());
    while (_tiles.size() < qsizetype(tiles.size())) {
        auto* view = new SummaryTileView(this);
        const int index = int(_tiles.size());
        // The tab is read from the view at the click and not captured, as the view may have been
        // given another tile since.
        connect(view, &kit::Card::clicked, this, [this, view] { emit tabRequested(view->tile().tab); });
        // Positions fill row by row: index 3 goes to row 1, column 1.
        grid->addWidget(view, index / kTilesPerRow, index % kTilesPerRow);
        _tiles.append(view);
    }
    for (std::size_t i = 0; i < tiles.size(); ++i) _tiles.at(qsizetype(i))->setTile(tiles[i]);
}

}  // namespace torvan::workspace
