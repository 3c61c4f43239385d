/*
 * Lets the user choose picture files and shrinks large ones before they are used. system() fills
 * the two function slots; each chosen file goes through fittedPhoto, which returns the original
 * path when it cannot measure, decode or store the picture.
 */
#include "screens/compose/image_picker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <stdexcept>

namespace torvan::compose {

QString fittedPhoto(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || (size.width() <= kMaxSide && size.height() <= kMaxSide)) return path;
    // A 4000x3000 picture becomes 1920x1440. The box is square, so the limit also holds when the
    // automatic rotation swaps the sides.
    reader.setScaledSize(size.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull()) return path;

    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                               .filePath(QStringLiteral("torvan-photos"));
    if (!QDir().mkpath(folder)) return path;
    QTemporaryFile file(QDir(folder).filePath(QFileInfo(path).completeBaseName() + QStringLiteral("-XXXXXX.jpg")));
    // Only the path is returned, so the copy must outlast this object.
    file.setAutoRemove(false);
    if (!file.open() || !image.save(&file, "JPEG", kQuality)) {
        // With automatic removal off, a partly written copy has to be deleted by hand.
        file.remove();
        return path;
    }
    return file.fileName();
}

ImagePicker ImagePicker::system() {
    ImagePicker picker;
    picker.pickImages = [](QWidget* parent) {
        const QStringList files = QFileDialog::getOpenFileNames(
            parent, QStringLiteral("Выберите фото"),
            QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
            QStringLiteral("Изображения (*.jpg *.jpeg *.png *.webp *.bmp *.gif *.heic)"));
        QStringList fitted;
        for (const QString& file : files) fitted << fittedPhoto(file);
        return fitted;
    };
    picker.takePhoto = [](QWidget*) -> std::optional<QString> {
        throw std::runtime_error("no camera source on this platform");
    };
    return picker;
}

}  // namespace torvan::compose
