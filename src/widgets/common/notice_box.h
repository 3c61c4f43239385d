#pragma once
// A full-width box of brand colours holding one wrapped text, with an optional
// coloured bar along its left edge, a border and a leading icon in the text's
// colour (the defect catalogue's notice and stop warning, the normative notice).

#include "core/brand_tone.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <optional>

namespace torvan::kit {
class IconView;
class Label;
}

namespace torvan::common {

class NoticeBox : public QWidget {
    Q_OBJECT
public:
    struct Colors {
        brand::Tone ground;
        brand::Tone text;
        QRgb bar = 0;                       // 0: no bar
        std::optional<brand::Tone> border{};  // none: no border
        QString icon{};                       // empty: no icon
    };
    NoticeBox(const QString& text, Colors colors, bool bold, QWidget* parent = nullptr);
    QString text() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    Colors _colors;
    kit::Label* _label;
    kit::IconView* _icon = nullptr;
};

}  // namespace torvan::common
