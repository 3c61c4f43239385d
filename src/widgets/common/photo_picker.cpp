#include "widgets/common/photo_picker.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcPhotos, "torvan.photos")

namespace torvan::common {
namespace {

// Copies made by fittedPhoto() and the files they were made from.
QHash<QString, QString>& copiedFrom() {
    static QHash<QString, QString> originals;
    return originals;
}

}  // namespace

QString fittedPhoto(const QString& path, int maxSide, int quality) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || (size.width() <= maxSide && size.height() <= maxSide)) return path;
    static QTemporaryDir folder;
    if (!folder.isValid()) return path;
    reader.setScaledSize(size.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull()) return path;
    // The copy keeps the picture's name, so the upload still says what it was.
    QTemporaryFile file(folder.filePath(QFileInfo(path).completeBaseName() + QStringLiteral("-XXXXXX.jpg")));
    file.setAutoRemove(false);
    if (!file.open() || !image.save(&file, "JPEG", quality)) {
        file.remove();
        return path;
    }
    copiedFrom().insert(file.fileName(), path);
    return file.fileName();
}

QString pickedFileName(const QString& path) { return QFileInfo(copiedFrom().value(path, path)).fileName(); }

QStringList withPhotos(const QStringList& current, const QStringList& added, int maxCount) {
    return (current + added).mid(0, qMax(0, maxCount));
}

PhotoPicker PhotoPicker::system(int maxSide, int quality, bool several) {
    PhotoPicker picker;
    picker.pickImages = [maxSide, quality, several](QWidget* parent) {
        const QString title = QStringLiteral("Выберите фото");
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        const QString filter = QStringLiteral("Изображения (*.jpg *.jpeg *.png *.webp *.heic *.bmp *.gif)");
        QStringList files;
        if (several) {
            files = QFileDialog::getOpenFileNames(parent, title, folder, filter);
        } else if (const QString file = QFileDialog::getOpenFileName(parent, title, folder, filter); !file.isEmpty()) {
            files << file;
        }
        QStringList fitted;
        for (const QString& file : files) fitted << fittedPhoto(file, maxSide, quality);
        return fitted;
    };
    picker.takePhoto = [](QWidget*) -> std::optional<QString> {
        throw std::runtime_error("no camera source on this platform");
    };
    return picker;
}

QStringList PhotoPicker::addFromGallery(QWidget* parent, QStringList current, int maxCount) const {
    if (!pickImages) return current;
    QStringList picked;
    try {
        picked = pickImages(parent);
    } catch (const std::exception& e) {
        qCWarning(lcPhotos) << "gallery failed:" << e.what();
        return current;
    }
    return picked.isEmpty() ? current : withPhotos(current, picked, maxCount);
}

QStringList PhotoPicker::addFromCamera(QWidget* parent, QStringList current, int maxCount) const {
    if (!takePhoto) return current;
    std::optional<QString> photo;
    try {
        photo = takePhoto(parent);
    } catch (const std::exception& e) {
        // No camera on this platform: nothing changes and nothing is shown.
        qCInfo(lcPhotos) << "camera unavailable:" << e.what();
        return current;
    }
    return photo ? withPhotos(current, {*photo}, maxCount) : current;
}

}  // namespace torvan::common
