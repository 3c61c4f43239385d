#pragma once
// A full-width box of brand colours holding one wrapped text, with an optional
// coloured bar along its left edge (the catalogue's notice, the stop warning).

#include "core/brand_colors.h"

#include <QColor>
#include <QWidget>

namespace torvan::kit {
class Label;
}

namespace torvan::workspace {

class NoticeBox : public QWidget {
    Q_OBJECT
public:
    struct Colors {
        brand::Tone ground;
        brand::Tone text;
        QRgb bar = 0;  // 0: no bar
    };
    NoticeBox(const QString& text, Colors colors, bool bold, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Colors _colors;
    kit::Label* _label;
};

}  // namespace torvan::workspace
