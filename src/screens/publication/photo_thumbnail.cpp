/*
 * Decodes a local picture once, at reduced size, in the constructor, and paints it on demand,
 * cropped to a rounded square. The widget's size is fixed, so the decoded image never has to be
 * redone.
 */
#include "screens/publication/photo_thumbnail.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"

#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace torvan::publication {

PhotoThumbnail::PhotoThumbnail(const QString& path, int side, QWidget* parent) : QWidget(parent), _path(path) {
    setObjectName(QStringLiteral("answer-thumbnail"));
    setFixedSize(side, side);
    setToolTip(kit::plainToolTip(path));
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    // Decoded small: the preview never needs more than twice its side.
    if (size.isValid()) reader.setScaledSize(size.scaled(side * 2, side * 2, Qt::KeepAspectRatioByExpanding));
    // A file that can't be decoded leaves the image null, which paintEvent() turns into a
    // placeholder with an icon.
    _image = reader.read();
}

void PhotoThumbnail::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 8, 8);
    painter.setClipPath(clip);
    const auto& c = kit::colors(this);
    if (_image.isNull()) {
        painter.fillRect(rect(), c.surfaceContainerHigh);
        kit::paintIcon(painter, QRectF(rect()).adjusted(22, 22, -22, -22), QStringLiteral("image"), c.onSurfaceVariant);
        return;
    }
    // The image covers the square and the overflow is split evenly. For a side of 72, a 4000 ×
    // 3000 photo is decoded to 192 × 144 and drawn as 96 × 72 at x = (72 - 96) / 2 = -12; the clip
    // cuts both ends.
    const QSize scaled = _image.size().scaled(size(), Qt::KeepAspectRatioByExpanding);
    const QRect target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                       scaled.height());
    painter.drawImage(target, _image);
}

}  // namespace torvan::publication
