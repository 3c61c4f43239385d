/*
 * Opens the system file dialog and passes each chosen path through fittedImage(), which swaps an
 * oversized picture for a smaller JPEG copy. Whatever fails on the way, the original path is
 * returned, so the result has one entry per picked file.
 */
#include "screens/publication/answer_image_picker.h"

#include <QFileDialog>
#include <QImageReader>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

namespace torvan::publication {

QString fittedImage(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (!size.isValid() || (size.width() <= kPickedImageMaxSide && size.height() <= kPickedImageMaxSide)) {
        return path;
    }
    // Created when the first oversized picture arrives and shared by later calls; its destruction
    // at exit deletes the copies.
    static QTemporaryDir folder;
    if (!folder.isValid()) return path;
    // Set before read() so the decoder delivers the reduced size: 4000 × 3000 becomes 1920 × 1440.
    // The box is square, so a rotation applied afterwards still fits.
    reader.setScaledSize(size.scaled(kPickedImageMaxSide, kPickedImageMaxSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull()) return path;
    const QString target = folder.filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".jpg"));
    if (!image.save(target, "JPEG", kPickedImageQuality)) return path;
    return target;
}

QStringList pickImagesFromDisk(QWidget* parent) {
    const QStringList picked = QFileDialog::getOpenFileNames(
        parent, QStringLiteral("Выберите фото"),
        QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
        QStringLiteral("Изображения (*.jpg *.jpeg *.png *.webp *.heic *.bmp *.gif)"));
    QStringList files;
    for (const QString& path : picked) files << fittedImage(path);
    return files;
}

}  // namespace torvan::publication
