#pragma once
// A square preview of a picked local photo, cropped to fill, rounded corners.

#include <QImage>
#include <QWidget>

namespace torvan::publication {

class PhotoThumbnail : public QWidget {
    Q_OBJECT
public:
    PhotoThumbnail(const QString& path, int side, QWidget* parent = nullptr);

    QString path() const { return _path; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString _path;
    QImage _image;
};

}  // namespace torvan::publication
