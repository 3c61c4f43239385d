/*
 * Paints an advertisement's picture so that it covers the widget, under rounded top corners. The
 * state and image held by the base class choose between a failure icon, a plain placeholder and
 * the picture itself, which is drawn from a pixmap kept between paints.
 */
#include "widgets/common/ad_picture.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"

#include <QPainter>

namespace torvan::common {

namespace {
constexpr QRgb kFailedIcon = 0xFF8A959E;
}

AdPicture::AdPicture(QWidget* parent) : NetworkImage(parent) {
    setObjectName(QStringLiteral("ad-picture"));
    setFit(Fit::Cover);
    setAspectRatio(16.0 / 7.0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void AdPicture::setTopRadius(qreal radius) {
    _topRadius = radius;
    update();
}

QPainterPath AdPicture::topRounded(const QRectF& box, qreal r) {
    QPainterPath path;
    path.moveTo(box.left(), box.bottom());
    path.lineTo(box.left(), box.top() + r);
    // Qt counts angles counter-clockwise from three o'clock, so 180 with a sweep of -90 runs
    // clockwise from the left edge to the top. The bottom corners stay square.
    path.arcTo(QRectF(box.left(), box.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(box.right() - r, box.top());
    path.arcTo(QRectF(box.right() - 2 * r, box.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(box.right(), box.bottom());
    path.closeSubpath();
    return path;
}

void AdPicture::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    painter.setClipPath(topRounded(box, _topRadius));

    if (state() == State::Failed) {
        painter.fillRect(box, QColor::fromRgba(kFailedFill));
        // A third of the height, kept within 16 to 40: a height of 60 gives 20, one of 140 gives
        // 40.
        const qreal side = std::clamp(box.height() / 3.0, 16.0, 40.0);
        const QRectF icon(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
        kit::paintIcon(painter, icon, QStringLiteral("image_not_supported"), QColor::fromRgba(kFailedIcon));
        return;
    }
    const QImage picture = image();
    if (state() != State::Loaded || picture.isNull()) {
        painter.fillRect(box, kit::colors(this).surfaceContainerHigh);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    const QSize target = (box.size() * ratio).toSize();
    // Sizes here are device pixels, so the picture stays sharp on scaled screens. For a box of 320
    // x 140 at ratio 2 the target is 640 x 280; an 800 x 400 picture becomes 640 x 320, drawn as
    // 320 x 160, and the clip cuts 10 off above and below.
    const QSize drawn = picture.size().scaled(target, Qt::KeepAspectRatioByExpanding);
    // Smooth scaling is costly, so it is repeated only for another image or another size.
    if (_cache.isNull() || _cache.size() != drawn || _cacheKey != picture.cacheKey()) {
        _cacheKey = picture.cacheKey();
        _cache = QPixmap::fromImage(picture.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        _cache.setDevicePixelRatio(ratio);
    }
    const QSizeF logical = QSizeF(drawn) / ratio;
    painter.drawPixmap(QPointF(box.center().x() - logical.width() / 2, box.center().y() - logical.height() / 2),
                       _cache);
}

}  // namespace torvan::common
