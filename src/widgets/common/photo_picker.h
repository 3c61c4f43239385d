#pragma once
// Where photos attached to a record come from: the system's open-file dialog
// (several images) and a camera (none on the desktop). A picture larger than
// kPhotoMaxSide on a side is handed on as a scaled JPEG copy, so every upload
// reads the same kind of file. Tests put their own functions in.

#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace torvan::common {

inline constexpr int kPhotoMaxSide = 1920;
inline constexpr int kPhotoQuality = 82;

// `path` itself when the picture fits `maxSide` (or cannot be read as one),
// else a scaled JPEG copy at `quality` in a temporary folder that lives as
// long as the program.
QString fittedPhoto(const QString& path, int maxSide = kPhotoMaxSide, int quality = kPhotoQuality);
// The name of the file the user picked: for a copy made by fittedPhoto() the
// original's name ("шов.png"), else the last component of `path`.
QString pickedFileName(const QString& path);

// `current` followed by `added`, cut at `maxCount` photos.
QStringList withPhotos(const QStringList& current, const QStringList& added, int maxCount);

struct PhotoPicker {
    using PickImages = std::function<QStringList(QWidget* parent)>;
    using TakePhoto = std::function<std::optional<QString>(QWidget* parent)>;

    // Several images in picking order; an empty list when the user cancelled.
    PickImages pickImages;
    // One picture from a camera; throws when no camera can be used.
    TakePhoto takePhoto;

    // The open-file dialog with the image filter, each file through
    // fittedPhoto() at `maxSide` and `quality`; one file only unless `several`;
    // no camera.
    static PhotoPicker system(int maxSide = kPhotoMaxSide, int quality = kPhotoQuality, bool several = true);

    // `current` with the gallery's or the camera's pictures appended, at most
    // `maxCount` in all; `current` when nothing was picked, the source is
    // missing or it failed (a failure is logged). The dialog is modal: the
    // caller checks that it is still alive before it uses the answer.
    QStringList addFromGallery(QWidget* parent, QStringList current, int maxCount) const;
    QStringList addFromCamera(QWidget* parent, QStringList current, int maxCount) const;
};

}  // namespace torvan::common
