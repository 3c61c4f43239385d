#pragma once
// Picture files for upload tests: a JPEG that carries a GPS position in its
// EXIF block and a comment, and a look at the segments of a JPEG.

#include <QByteArray>
#include <QList>
#include <QSize>

namespace torvan::test {

// An orange JPEG of `size` whose EXIF block holds a GPS position (55°45′ N)
// and an image description `marker`, followed by a comment `marker`.
QByteArray jpegWithGps(QSize size, const QByteArray& marker);
// The marker bytes (0xE0 APP0, 0xE1 APP1/EXIF, 0xFE comment, …) of the
// segments before the image data; empty when `jpeg` is no JPEG.
QList<quint8> jpegSegments(const QByteArray& jpeg);

}  // namespace torvan::test
