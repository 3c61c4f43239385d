#pragma once
// A row of square thumbnails of the picked photos, in picking order, each
// with a small remove button at its top right corner.

#include <QImage>
#include <QStringList>
#include <QWidget>

class QHBoxLayout;

namespace torvan::kit {
class IconButton;
}

namespace torvan::compose {

class PhotoThumbnail : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSide = 92;

    explicit PhotoThumbnail(const QString& path, QWidget* parent = nullptr);

    QString path() const { return _path; }
    bool hasImage() const { return !_image.isNull(); }
    kit::IconButton* removeButton() const { return _remove; }

signals:
    void removeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _path;
    QImage _image;
    kit::IconButton* _remove;
};

class PhotoStrip : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 8;

    explicit PhotoStrip(QWidget* parent = nullptr);

    // Shows `paths`; thumbnails of paths already shown are kept.
    void setPhotos(const QStringList& paths);
    QList<PhotoThumbnail*> thumbnails() const { return _thumbnails; }
    // Remove buttons take no clicks while the strip is locked.
    void setLocked(bool locked);

signals:
    void removeRequested(int index);

private:
    QHBoxLayout* _row;
    QList<PhotoThumbnail*> _thumbnails;
    bool _locked = false;
};

}  // namespace torvan::compose
