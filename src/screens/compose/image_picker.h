#pragma once
// Where the composer's photos come from. The program uses the system's
// open-file dialog; tests put their own functions in.

#include <QStringList>

#include <functional>
#include <optional>

class QWidget;

namespace torvan::compose {

struct ImagePicker {
    // Several images; an empty list when the user cancelled.
    std::function<QStringList(QWidget* parent)> pickImages;
    // One picture from a camera; throws when no camera can be used.
    std::function<std::optional<QString>(QWidget* parent)> takePhoto;

    // The open-file dialog; pictures larger than kMaxSide are scaled down
    // into JPEG copies of quality kQuality. The desktop has no camera source.
    static ImagePicker system();
};

inline constexpr int kMaxSide = 1920;
inline constexpr int kQuality = 82;

// `path` itself when the picture fits kMaxSide (or cannot be read as one),
// else a scaled JPEG copy in the temporary folder.
QString fittedPhoto(const QString& path);

}  // namespace torvan::compose
