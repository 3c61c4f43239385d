/*
 * Decodes local picture files into cached, reduced images and paints them as square previews,
 * singly or in a scrolling row. A thumbnail fetches its image once, in its constructor; a failed
 * decode leaves a null image, for which paintEvent draws an icon. A click on a remove button
 * travels as a signal from button to thumbnail to strip, which turns it into an index. The row
 * itself changes only when setPhotos gets a new list.
 */
#include "widgets/common/photo_thumbnail.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"

#include <QCache>
#include <QDateTime>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

namespace torvan::common {
namespace {

constexpr int kRemoveSide = 26;
constexpr int kRemoveInset = 4;

// The picture decoded just large enough to cover the square twice over,
// once per file and side: a strip or answer box built again reuses it.
QImage coverImage(const QString& path, int side) {
    // The cost of an entry is its size in KB, so the limit is 32 MB of pixels. File size and
    // modification time are part of the key: a file overwritten under the same path is decoded
    // anew.
    static QCache<QString, QImage> decoded(32 * 1024);  // KB
    const QFileInfo file(path);
    const QString key = path + u'\n' + QString::number(side) + u'\n' + QString::number(file.size()) + u'\n'
                        + QString::number(file.lastModified().toMSecsSinceEpoch());
    if (const QImage* image = decoded.object(key)) return *image;
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty()) {
        // The size is that of the unturned picture, which makes no difference for a square:
        // 4000x3000 at side 184 becomes 245x184, or 184x245 once turned, and covers it either way.
        // A smaller picture is enlarged.
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatioByExpanding));
    }
    const QImage image = reader.read();
    // The cache owns its copy and may drop it at once, so the local image is returned. A failed
    // read is not stored and is tried again next time.
    if (!image.isNull()) decoded.insert(key, new QImage(image), int(qMax<qsizetype>(1, image.sizeInBytes() / 1024)));
    return image;
}

}  // namespace

PhotoThumbnail::PhotoThumbnail(const QString& path, Look look, QWidget* parent)
    : QWidget(parent), _path(path), _look(look), _image(coverImage(path, look.side * 2)) {
    setFixedSize(look.side, look.side);
    setToolTip(kit::plainToolTip(path.section(u'/', -1)));
    if (!look.removable) return;
    _remove = new kit::IconButton(QStringLiteral("close"), QStringLiteral("Удалить фото"),
                                  kit::IconButton::Variant::Tonal, this);
    _remove->setFixedSize(kRemoveSide, kRemoveSide);
    _remove->move(look.side - kRemoveSide - kRemoveInset, kRemoveInset);
    connect(_remove, &QAbstractButton::clicked, this, &PhotoThumbnail::removeRequested);
}

void PhotoThumbnail::paintEvent(QPaintEvent*) {
    const auto& c = kit::colors(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), _look.radius, _look.radius);
    painter.setClipPath(clip);
    if (_look.background) {
        painter.fillRect(rect(), c.*_look.background);
    } else if (_image.isNull()) {
        painter.fillRect(rect(), c.surfaceContainerHigh);
    }
    if (_image.isNull()) {
        // A file that is no picture: the image icon on a plain square.
        const qreal inset = width() * 0.3;
        kit::paintIcon(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), QStringLiteral("image"),
                       c.onSurfaceVariant);
        return;
    }
    // Cover: scale to fill, centre, crop.
    const QSizeF scaled = QSizeF(_image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target((width() - scaled.width()) / 2, (height() - scaled.height()) / 2, scaled.width(),
                        scaled.height());
    painter.drawImage(target, _image);
}

PhotoStrip::PhotoStrip(const QString& namePrefix, int side, QWidget* parent)
    : QWidget(parent), _namePrefix(namePrefix), _side(side) {
    setObjectName(namePrefix + u's');
    auto* content = new QWidget;
    _row = new QHBoxLayout(content);
    _row->setContentsMargins(0, 0, 0, 0);
    _row->setSpacing(kSpacing);
    _row->addStretch(1);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(namePrefix + QStringLiteral("s-scroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidget(content);
    // Height for the scroll bar is kept even while it is hidden, so the strip does not change
    // height when it appears.
    scroll->setFixedHeight(side + scroll->horizontalScrollBar()->sizeHint().height());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

// Each path takes the first unused thumbnail of that path out of the pool, so a path listed twice
// gets two. From a, b, c to c, a, d: c and a are reused, d is built, and b stays in the pool and
// is deleted.
void PhotoStrip::setPhotos(const QStringList& paths) {
    QList<PhotoThumbnail*> pool = _thumbnails;
    QList<PhotoThumbnail*> next;
    for (const QString& path : paths) {
        PhotoThumbnail* thumbnail = nullptr;
        for (qsizetype i = 0; i < pool.size(); ++i) {
            if (pool[i]->path() == path) {
                thumbnail = pool.takeAt(i);
                break;
            }
        }
        if (!thumbnail) {
            // Must be removable: removeButton() is used without a null check below and in
            // setLocked.
            thumbnail = new PhotoThumbnail(path, {_side, 12, true});
            thumbnail->setObjectName(_namePrefix);
            connect(thumbnail, &PhotoThumbnail::removeRequested, this, [this, thumbnail] {
                if (_locked) return;
                // Looked up at click time, as a kept thumbnail changes position when the list
                // changes.
                const qsizetype index = _thumbnails.indexOf(thumbnail);
                if (index >= 0) emit removeRequested(static_cast<int>(index));
            });
        }
        next << thumbnail;
    }
    for (PhotoThumbnail* stale : pool) delete stale;
    // With the thumbnails out of the layout only the stretch is left, so inserting at 0, 1, 2
    // gives the new order and keeps the stretch last.
    for (PhotoThumbnail* thumbnail : next) _row->removeWidget(thumbnail);
    for (qsizetype i = 0; i < next.size(); ++i) {
        _row->insertWidget(static_cast<int>(i), next[i]);
        next[i]->removeButton()->setObjectName(_namePrefix + QStringLiteral("-remove-") + QString::number(i));
        next[i]->removeButton()->setEnabled(!_locked);
        // Comes after insertWidget: until then a new thumbnail has no parent and would open as a
        // window.
        next[i]->show();
    }
    _thumbnails = next;
}

void PhotoStrip::setLocked(bool locked) {
    _locked = locked;
    for (PhotoThumbnail* thumbnail : _thumbnails) thumbnail->removeButton()->setEnabled(!locked);
}

}  // namespace torvan::common
