#pragma once
// Picking photos for an answer: the system's open-file dialog for several
// images. Pictures larger than 1920 pixels on a side are scaled down and saved
// as JPEG at quality 82 in a temporary folder that lives as long as the
// program; smaller ones are handed on as they are.

#include <QStringList>

#include <functional>

class QWidget;

namespace torvan::publication {

// Returns the picked files (local paths), in picking order; empty when the
// dialog was cancelled. Tests put their own function in its place.
using ImagePicker = std::function<QStringList(QWidget* parent)>;

inline constexpr int kPickedImageMaxSide = 1920;
inline constexpr int kPickedImageQuality = 82;

QStringList pickImagesFromDisk(QWidget* parent);

// `path` itself when the picture fits 1920 × 1920 or cannot be read; else a
// scaled copy in the temporary folder.
QString fittedImage(const QString& path);

}  // namespace torvan::publication
