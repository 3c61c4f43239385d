#pragma once
// The texts of a row that paints itself: blocks one under another, each
// wrapped to the width (up to its line limit, the last line cut with "…"),
// shaped once per width and painted in a theme role's colour or a fixed one.
// A row of many labels costs a layout and a shaping per label on every show;
// a painted row with a TextStack costs one shaping per block.
//
//   _texts.setBlocks({{title, kit::font(TextRole::BodyLarge, 700)},
//                     {subtitle, kit::font(TextRole::BodySmall), ColorRole::OnSurfaceVariant}});
//   int heightForWidth(int w) const override { return pad * 2 + _texts.heightForWidth(w - sides); }
//   void paintEvent(...) { ...; _texts.paint(painter, this, {left, top}, width() - sides); }

#include "widgets/kit/style_roles.h"

#include <QColor>
#include <QFont>
#include <QStaticText>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

class QPainter;

namespace torvan::common {

class TextStack {
public:
    static constexpr int kAnyLines = 1000;

    struct Block {
        Block(QString text, QFont font, kit::ColorRole role = kit::ColorRole::OnSurface, QColor color = {},
              int maxLines = kAnyLines)
            : text(std::move(text)), font(std::move(font)), role(role), color(std::move(color)), maxLines(maxLines) {}

        QString text;
        QFont font;
        kit::ColorRole role;
        // A colour of its own instead of the role's.
        QColor color;
        int maxLines;
    };

    // Space between two shown blocks.
    void setSpacing(int spacing);
    // Replaces the blocks; a block whose text is empty takes no room.
    void setBlocks(std::vector<Block> blocks);
    const std::vector<Block>& blocks() const { return _blocks; }

    int heightForWidth(int width) const;
    // The height with each shown block on one line, without shaping anything.
    int oneLineHeight() const;
    // The lines of block `index` as drawn at `width`.
    QStringList lines(int index, int width) const;
    void paint(QPainter& painter, const QWidget* widget, QPoint topLeft, int width) const;

private:
    struct Shape {
        int width = -1;
        std::vector<QStringList> lines;
        // The lines laid out once, for painting.
        std::vector<std::vector<QStaticText>> glyphs;
        int height = 0;
    };
    // The shape at `width`, made when the last few widths asked were others.
    Shape& _shapeFor(int width) const;

    std::vector<Block> _blocks;
    int _spacing = 2;
    // A window's first layouts try a few widths in turn.
    mutable std::array<Shape, 4> _shapes;
    mutable int _next = 0;
};

}  // namespace torvan::common
