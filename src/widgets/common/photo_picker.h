#pragma once
// Where photos attached to a record come from: the system's open-file dialog
// (several images) and a camera (none on the desktop). Every picture Qt can
// decode is handed on as a fresh JPEG copy, scaled into the picker's limits:
// the copy carries none of the original's metadata (a GPS position, a
// camera's notes) and every upload reads the same kind of file. A file that
// is no readable picture, or whose copy is too large to send, is refused
// with a message. Tests put their own functions in.

#include <QStringList>

#include <functional>
#include <limits>
#include <optional>

class QWidget;

namespace torvan::common {

inline constexpr int kPhotoMaxSide = 1920;
inline constexpr int kPhotoQuality = 82;

// The box a picture is scaled into (never up) and the JPEG quality of the copy.
struct PhotoFit {
    static constexpr int kAnyHeight = std::numeric_limits<int>::max();
    int maxWidth = kPhotoMaxSide;
    int maxHeight = kPhotoMaxSide;
    int quality = kPhotoQuality;
};

// The outcome for one picked file: the copy to send, or why there is none.
struct FittedPhoto {
    QString path;
    QString refusal;
};

// Decodes `path` upright, scales it into `fit` and writes it as a JPEG copy
// in a temporary folder that lives as long as the program; the picked file
// is never changed. Safe on any thread.
FittedPhoto fitPhoto(const QString& path, PhotoFit fit = {});
// fitPhoto() for each file on a worker thread. The window keeps drawing
// meanwhile but takes no input (what the user does waits until the end), and
// a progress note shows when it takes long.
QList<FittedPhoto> fitPhotos(QWidget* parent, const QStringList& paths, PhotoFit fit);
// The name of the file the user picked: for a copy made by fitPhoto() the
// original's name ("шов.png"), else the last component of `path`.
QString pickedFileName(const QString& path);

// `current` followed by `added`, cut at `maxCount` photos.
QStringList withPhotos(const QStringList& current, const QStringList& added, int maxCount);

// The open-file dialog's filter: every format this Qt can read.
QString imageFileFilter();

struct PhotoPicker {
    using PickImages = std::function<QStringList(QWidget* parent)>;
    using TakePhoto = std::function<std::optional<QString>(QWidget* parent)>;

    // Several images in picking order, as the user chose them; an empty list
    // when the user cancelled.
    PickImages pickImages;
    // One picture from a camera; throws when no camera can be used.
    TakePhoto takePhoto;
    // How picked files become uploads (fitPhotos()). Unset, the files are
    // handed on as picked: only stand-ins in tests leave it so.
    std::optional<PhotoFit> fit;

    // The open-file dialog with the image filter (one file only unless
    // `several`), its files fitted into `fit`; no camera.
    static PhotoPicker system(PhotoFit fit = {}, bool several = true);

    // `current` with the gallery's or the camera's pictures appended, at most
    // `maxCount` in all; `current` when nothing was picked, the source is
    // missing or it failed (a failure is logged). A refused file is left out
    // and its message shown on `parent`'s window. The dialog is modal: the
    // caller checks that it is still alive before it uses the answer.
    QStringList addFromGallery(QWidget* parent, QStringList current, int maxCount) const;
    QStringList addFromCamera(QWidget* parent, QStringList current, int maxCount) const;

private:
    QStringList _fitted(QWidget* parent, const QStringList& picked) const;
};

}  // namespace torvan::common
