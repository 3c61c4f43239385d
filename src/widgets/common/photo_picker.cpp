/*
 * Turns picked image files into upright JPEG copies within size limits and appends their paths to
 * the caller's list. addFromGallery() and addFromCamera() get paths from their source function and
 * pass them through _fitted(), which hands them to fitPhotos(). That runs fitPhoto() for each path
 * on a worker while a local event loop keeps the window painting. Once the worker is done, the
 * calling thread notes which file each copy came from, and pickedFileName() looks names up there.
 */
#include "widgets/common/photo_picker.h"

#include "core/upload_limit.h"
#include "widgets/common/app_message.h"

#include <QColorSpace>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>
#include <QPointer>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtConcurrent/QtConcurrentRun>

#include <stdexcept>

Q_LOGGING_CATEGORY(lcPhotos, "torvan.photos")

namespace torvan::common {
namespace {

// How long fitting runs before the progress note shows.
constexpr int kProgressDelayMs = 400;

// Copies made by fitPhoto() and the files they were made from; written on
// the window's thread only.
QHash<QString, QString>& copiedFrom() {
    // No lock guards the table: the worker only returns its results, and fitPhotos() inserts them
    // afterwards.
    static QHash<QString, QString> originals;
    return originals;
}

FittedPhoto refused(const QString& path) {
    return {QString(), QStringLiteral("Файл «%1» не удалось открыть как фото.").arg(QFileInfo(path).fileName())};
}

// The picture drawn anew on white: what is transparent turns white in the
// JPEG, and nothing of the file it came from (texts, colour profile) stays.
QImage cleanCopy(QImage image) {
    // Converting must come before the redraw: the new image carries no profile, so its numbers
    // will be read as sRGB.
    if (image.colorSpace().isValid() && image.colorSpace() != QColorSpace(QColorSpace::SRgb)) {
        image.convertToColorSpace(QColorSpace::SRgb);
    }
    QImage clean(image.size(), QImage::Format_RGB32);
    clean.fill(Qt::white);
    // The painter is a temporary that ends with this statement, before the image is returned.
    QPainter(&clean).drawImage(0, 0, image);
    return clean;
}

}  // namespace

FittedPhoto fitPhoto(const QString& path, PhotoFit fit) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Asks for the size before decoding, so that the reader can be told to scale while it reads. A
    // file whose size cannot be told is refused.
    const QSize stored = reader.size();
    if (!stored.isValid() || stored.isEmpty()) return refused(path);
    // The limits hold for the picture as shown, after its EXIF turn.
    const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
    const QSize upright = turned ? stored.transposed() : stored;
    if (upright.width() > fit.maxWidth || upright.height() > fit.maxHeight) {
        // A 4000x3000 file with a quarter turn is 3000x4000 upright and becomes 1440x1920 in a
        // 1920 box. expandedTo() keeps a very thin picture alive: 10000x2 would scale to 1920x0.
        const QSize scaled = upright.scaled(fit.maxWidth, fit.maxHeight, Qt::KeepAspectRatio).expandedTo({1, 1});
        // The reader scales before it turns, so it wants the size in stored orientation: 1920x1440
        // in that case.
        reader.setScaledSize(turned ? scaled.transposed() : scaled);
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        qCInfo(lcPhotos) << "cannot decode" << QFileInfo(path).fileName() << reader.errorString();
        return refused(path);
    }
    static QTemporaryDir folder;
    if (!folder.isValid()) return refused(path);
    // The copy keeps the picture's name, so the upload still says what it was.
    QTemporaryFile file(folder.filePath(QFileInfo(path).completeBaseName() + QStringLiteral("-XXXXXX.jpg")));
    // The copy must outlive this function, so automatic removal is off and each failure below
    // removes the file itself. The folder deletes the rest at exit.
    file.setAutoRemove(false);
    if (!file.open() || !cleanCopy(image).save(&file, "JPEG", fit.quality)) {
        file.remove();
        return refused(path);
    }
    // The size is known only after encoding. A copy of exactly the limit passes.
    if (file.size() > kMaxUploadBytes) {
        file.remove();
        return {QString(), uploadTooLargeMessage(QFileInfo(path).fileName())};
    }
    return {file.fileName(), QString()};
}

QList<FittedPhoto> fitPhotos(QWidget* parent, const QStringList& paths, PhotoFit fit) {
    if (paths.isEmpty()) return {};
    // One task handles all paths in order and captures them by value, so results match `paths`
    // index by index.
    QFuture<QList<FittedPhoto>> work = QtConcurrent::run([paths, fit] {
        QList<FittedPhoto> fitted;
        for (const QString& path : paths) fitted << fitPhoto(path, fit);
        return fitted;
    });
    if (!work.isFinished()) {
        // The window owns the dialog and may be destroyed while the loop runs. The QPointer is
        // then null, and deleting null does nothing.
        QPointer<QProgressDialog> progress = new QProgressDialog(QStringLiteral("Подготовка фото…"), QString(), 0, 0,
                                                                 parent ? parent->window() : nullptr);
        progress->setObjectName(QStringLiteral("photo-progress"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setCancelButton(nullptr);
        // At its minimum, so the delay below counts from now.
        progress->setValue(0);
        progress->setMinimumDuration(kProgressDelayMs);
        QEventLoop loop;
        QFutureWatcher<QList<FittedPhoto>> watcher;
        // Connected before setFuture(), so an early finish is not missed.
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(work);
        // Clicks and keys wait for the end; painting goes on.
        if (!work.isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
        delete progress.data();
    }
    const QList<FittedPhoto> fitted = work.result();
    for (qsizetype i = 0; i < fitted.size(); ++i) {
        if (!fitted[i].path.isEmpty()) copiedFrom().insert(fitted[i].path, paths[i]);
    }
    return fitted;
}

QString pickedFileName(const QString& path) { return QFileInfo(copiedFrom().value(path, path)).fileName(); }

QStringList withPhotos(const QStringList& current, const QStringList& added, int maxCount) {
    // Cuts from the end, so current photos stay first: 3 current and 4 added with a maximum of 5
    // keep the first 2 added. qMax() is needed because mid() takes a negative length as "up to the
    // end".
    return (current + added).mid(0, qMax(0, maxCount));
}

QString imageFileFilter() {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        const QString suffix = QString::fromLatin1(format).toLower();
        // Each format goes in twice, as in "*.png *.PNG", for dialogs that match case.
        patterns << QStringLiteral("*.") + suffix << QStringLiteral("*.") + suffix.toUpper();
    }
    return QStringLiteral("Изображения (%1)").arg(patterns.join(u' '));
}

PhotoPicker PhotoPicker::system(PhotoFit fit, bool several) {
    PhotoPicker picker;
    picker.fit = fit;
    picker.pickImages = [several](QWidget* parent) {
        const QString title = QStringLiteral("Выберите фото");
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        const QString filter = imageFileFilter();
        QStringList files;
        if (several) {
            files = QFileDialog::getOpenFileNames(parent, title, folder, filter);
        } else if (const QString file = QFileDialog::getOpenFileName(parent, title, folder, filter); !file.isEmpty()) {
            files << file;
        }
        return files;
    };
    // addFromCamera() catches this and returns the list unchanged.
    picker.takePhoto = [](QWidget*) -> std::optional<QString> {
        throw std::runtime_error("no camera source on this platform");
    };
    return picker;
}

QStringList PhotoPicker::_fitted(QWidget* parent, const QStringList& picked) const {
    if (!fit) return picked;
    // fitPhotos() runs an event loop in which the parent can be destroyed; the QPointer tells
    // whether a message can still be shown.
    QPointer<QWidget> context(parent);
    QStringList accepted;
    QStringList refusals;
    for (const FittedPhoto& photo : fitPhotos(parent, picked, *fit)) {
        if (!photo.path.isEmpty()) {
            accepted << photo.path;
        } else if (!refusals.contains(photo.refusal)) {
            // Files of the same name from different folders give the same text, which is shown
            // once.
            refusals << photo.refusal;
        }
    }
    if (context && !refusals.isEmpty()) showAppMessage(context, refusals.join(u'\n'), true);
    return accepted;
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
    picked = _fitted(parent, picked);
    // With nothing picked or every file refused, `current` comes back as it was, not even cut to
    // `maxCount`.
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
    // nullopt means no picture was taken, which is no failure and is not logged.
    if (!photo) return current;
    const QStringList fitted = _fitted(parent, {*photo});
    return fitted.isEmpty() ? current : withPhotos(current, fitted, maxCount);
}

}  // namespace torvan::common
