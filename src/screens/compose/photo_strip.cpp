/*
 * Shows the chosen photos as a row of square thumbnails that scrolls sideways. A click on a remove
 * button passes through PhotoThumbnail to PhotoStrip, which turns it into the photo's current
 * position and emits that; the strip drops nothing until its owner calls setPhotos with a new
 * list. setPhotos reuses thumbnails by path, so pictures already shown are not decoded again.
 */
#include "screens/compose/photo_strip.h"

#include "widgets/kit/icon_button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"

#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

namespace torvan::compose {
namespace {

constexpr int kRemoveSide = 26;
constexpr qreal kRadius = 12;

// The picture decoded just large enough to cover the square.
QImage coverImage(const QString& path, int side) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) {
        // For a side of 200, a 4000x3000 picture is read at 266x200: the shorter side fits exactly
        // and the longer one is cropped when painted.
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatioByExpanding));
    }
    return reader.read();
}

}  // namespace

// The picture is decoded once, at twice the square's side, which leaves detail for high-density
// screens; paintEvent only scales the kept image.
PhotoThumbnail::PhotoThumbnail(const QString& path, QWidget* parent)
    : QWidget(parent), _path(path), _image(coverImage(path, kSide * 2)) {
    setObjectName(QStringLiteral("compose-photo"));
    setFixedSize(kSide, kSide);
    setToolTip(kit::plainToolTip(path.section(u'/', -1)));
    _remove = new kit::IconButton(QStringLiteral("close"), QStringLiteral("Удалить фото"),
                                  kit::IconButton::Variant::Tonal, this);
    _remove->setObjectName(QStringLiteral("compose-photo-remove"));
    _remove->setFixedSize(kRemoveSide, kRemoveSide);
    _remove->move(kSide - kRemoveSide - 4, 4);
    connect(_remove, &QAbstractButton::clicked, this, &PhotoThumbnail::removeRequested);
}

void PhotoThumbnail::paintEvent(QPaintEvent*) {
    const auto& c = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.setClipPath(clip);
    painter.fillRect(rect(), c.surfaceContainerHighest);
    // A file that could not be decoded still gets a square, so it can be seen and removed.
    if (_image.isNull()) {
        painter.setPen(c.onSurfaceVariant);
        painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("?"));
        return;
    }
    // Cover: scale to fill, centre, crop.
    const QSizeF scaled = QSizeF(_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    // In a 100-pixel square a 300x200 image scales to 150x100 and starts at x = -25, so the clip
    // cuts 25 pixels from either side.
    const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    painter.drawImage(target, _image);
}

PhotoStrip::PhotoStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("compose-photos"));
    auto* content = new QWidget;
    _row = new QHBoxLayout(content);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(kSpacing);
    // The stretch stays behind the thumbnails, which setPhotos inserts at positions from 0, and
    // keeps them to the left.
    _row->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("compose-photos-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(content);
    // Leaves room for the horizontal bar, which would otherwise cover the bottom of the
    // thumbnails, as there is no vertical scrolling.
    scroll->setFixedHeight(PhotoThumbnail::kSide + scroll->horizontalScrollBar()->sizeHint().height());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

void PhotoStrip::setPhotos(const QStringList& paths) {
    QList<PhotoThumbnail*> pool = _thumbnails;
    QList<PhotoThumbnail*> next;
    for (const QString& path : paths) {
        PhotoThumbnail* thumbnail = nullptr;
        for (qsizetype i = 0; i < pool.size(); ++i) {
            if (pool[i]->path() == path) {
                // Taken out of the pool, so a path listed twice gets two thumbnails. What remains
                // in the pool at the end is no longer wanted: going from a, b, c to a, c leaves b.
                thumbnail = pool.takeAt(i);
                break;
            }
        }
        if (!thumbnail) {
            thumbnail = new PhotoThumbnail(path);
            connect(thumbnail, &PhotoThumbnail::removeRequested, this, [this, thumbnail] {
                if (_locked) return;
                // Looked up at the time of the click, because earlier removals shift the
                // positions.
                const qsizetype index = _thumbnails.indexOf(thumbnail);
                if (index >= 0) emit removeRequested(static_cast<int>(index));
            });
        }
        next << thumbnail;
    }
    for (PhotoThumbnail* stale : pool) delete stale;
    // Reused thumbnails leave the layout first, so that inserting them again gives exactly the
    // order of `paths`.
    for (PhotoThumbnail* thumbnail : next) _row->removeWidget(thumbnail);
    for (qsizetype i = 0; i < next.size(); ++i) {
        _row->insertWidget(static_cast<int>(i), next[i]);
        // The name carries the position, so reused thumbnails are renumbered too.
        next[i]->removeButton()->setObjectName(QStringLiteral("compose-photo-remove-") + QString::number(i));
        // A thumbnail created while the strip is locked must start with its button disabled.
        next[i]->removeButton()->setEnabled(!_locked);
        next[i]->show();
    }
    _thumbnails = next;
}

void PhotoStrip::setLocked(bool locked) {
    // Remembered as well as applied, since setPhotos and the click handler read it later.
    _locked = locked;
    for (PhotoThumbnail* thumbnail : _thumbnails) thumbnail->removeButton()->setEnabled(!locked);
}

}  // namespace torvan::compose
