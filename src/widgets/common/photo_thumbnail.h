#pragma once
// Picked local photos on show: a square preview cropped to fill with rounded
// corners and, when the photo can be taken back, a small remove button at its
// top right corner; and a sideways-scrolling row of them in picking order.

#include "core/theme.h"

#include <QImage>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;

namespace torvan::kit {
class IconButton;
}

namespace torvan::common {

class PhotoThumbnail : public QWidget {
    Q_OBJECT
public:
    struct Look {
        int side = 92;
        qreal radius = 12;
        bool removable = true;
        // The square behind the photo, also under a file that is no picture;
        // none leaves the photo's rounded edges on what lies beneath and puts
        // such a file on surfaceContainerHigh.
        QColor theme::ColorScheme::*background = &theme::ColorScheme::surfaceContainerHighest;
    };

    PhotoThumbnail(const QString& path, Look look, QWidget* parent = nullptr);

    QString path() const { return _path; }
    bool hasImage() const { return !_image.isNull(); }
    // None when the thumbnail is not removable.
    kit::IconButton* removeButton() const { return _remove; }

signals:
    void removeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _path;
    Look _look;
    QImage _image;
    kit::IconButton* _remove = nullptr;
};

// Removable thumbnails of `namePrefix`: the row is "<prefix>s", each
// thumbnail "<prefix>", its button "<prefix>-remove-<index>".
class PhotoStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 8;

    explicit PhotoStrip(const QString& namePrefix, int side = 92, QWidget* parent = nullptr);

    // Shows `paths`; thumbnails of paths already shown are kept.
    void setPhotos(const QStringList& paths);
    QList<PhotoThumbnail*> thumbnails() const { return _thumbnails; }
    // Remove buttons take no clicks while the strip is locked.
    void setLocked(bool locked);

signals:
    void removeRequested(int index);

private:
    QString _namePrefix;
    int _side;
    QHBoxLayout* _row;
    QList<PhotoThumbnail*> _thumbnails;
    bool _locked = false;
};

}  // namespace torvan::common
