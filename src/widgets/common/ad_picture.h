#pragma once
// The picture of an advertisement: cover fit at 16:7 with the card's upper
// corners rounded; a picture that cannot be loaded leaves a light-grey box
// with an image-not-supported mark.

#include "widgets/network_image.h"

#include <QPainterPath>

namespace torvan::common {

class AdPicture : public NetworkImage {
    Q_OBJECT
public:
    static constexpr QRgb kFailedFill = 0xFFEDF0F2;

    explicit AdPicture(QWidget* parent = nullptr);

    // A rectangle with only its two upper corners rounded.
    static QPainterPath topRounded(const QRectF& box, qreal radius);

    // Radius of the two upper corners.
    void setTopRadius(qreal radius);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal _topRadius = 0;
    QPixmap _cache;  // the image as last painted, for the size it was painted at
    qint64 _cacheKey = 0;  // which image _cache was scaled from
};

}  // namespace torvan::common
