#pragma once
// The today tab's seven counters: painted tiles, two per row, each 1.65 times
// as wide as high; a tap on a tile asks for its tab.

#include "screens/workspace/today_values.h"
#include "widgets/kit/card.h"

#include <QList>

namespace torvan::workspace {

class SummaryTileView : public kit::Card {
    Q_OBJECT
public:
    static constexpr double kAspect = 1.65;

    explicit SummaryTileView(QWidget* parent = nullptr);
    void setTile(const SummaryTile& tile);
    const SummaryTile& tile() const { return _tile; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    SummaryTile _tile;
};

class SummaryGrid : public QWidget {
    Q_OBJECT
public:
    explicit SummaryGrid(QWidget* parent = nullptr);
    // Changes only the tiles whose texts changed.
    void setTiles(const std::vector<SummaryTile>& tiles);
    const QList<SummaryTileView*>& tiles() const { return _tiles; }

signals:
    void tabRequested(int tab);

private:
    QList<SummaryTileView*> _tiles;
};

}  // namespace torvan::workspace
