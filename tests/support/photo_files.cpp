/*
 * Encodes a plain image as JPEG and splices hand-built EXIF and comment segments in right after
 * its first two bytes; the reverse direction lists segment markers by hopping over length fields.
 * The small writers append big-endian values, which suits both JPEG lengths and the "MM" TIFF
 * block, whose offsets are computed before its bytes are written.
 */
#include "support/photo_files.h"

#include <QBuffer>
#include <QColor>
#include <QImage>

namespace torvan::test {
namespace {

void put16(QByteArray& out, quint16 value) {
    out += char(value >> 8);
    out += char(value & 0xFF);
}

void put32(QByteArray& out, quint32 value) {
    put16(out, quint16(value >> 16));
    put16(out, quint16(value & 0xFFFF));
}

// One IFD entry, big-endian: tag, type, count, value or offset.
void entry(QByteArray& out, quint16 tag, quint16 type, quint32 count, quint32 value) {
    put16(out, tag);
    put16(out, type);
    put32(out, count);
    put32(out, value);
}

// The length field counts its own two bytes but not the marker, hence the + 2; a payload above
// 65533 bytes would wrap it.
QByteArray segment(quint8 marker, const QByteArray& payload) {
    QByteArray out;
    out += char(0xFF);
    out += char(marker);
    put16(out, quint16(payload.size() + 2));
    return out + payload;
}

}  // namespace

QByteArray jpegWithGps(QSize size, const QByteArray& marker) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xD9, 0x8C, 0x4A));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);

    // TIFF: header (8), IFD0 with two entries (2 + 24 + 4), the description,
    // the GPS IFD with two entries (2 + 24 + 4), its three rationals (24).
    const QByteArray description = marker + '\0';
    const quint32 ifd0 = 8;
    // Offsets count from the start of the TIFF header, not of the file. A 9-character marker gives
    // a 10-byte description at 38, the GPS IFD at 48 and the latitude at 78.
    const quint32 descriptionAt = ifd0 + 2 + 2 * 12 + 4;
    const quint32 gpsAt = descriptionAt + quint32(description.size());
    const quint32 latitudeAt = gpsAt + 2 + 2 * 12 + 4;
    // The explicit length keeps the zero byte inside the literal.
    QByteArray tiff("MM\0*", 4);
    put32(tiff, ifd0);
    put16(tiff, 2);
    entry(tiff, 0x010E, 2, quint32(description.size()), descriptionAt);  // ImageDescription, ASCII
    entry(tiff, 0x8825, 4, 1, gpsAt);                                      // GPS IFD pointer, LONG
    put32(tiff, 0);
    tiff += description;
    put16(tiff, 2);
    entry(tiff, 0x0001, 2, 2, quint32('N') << 24);                         // GPSLatitudeRef "N"
    entry(tiff, 0x0002, 5, 3, latitudeAt);                                 // GPSLatitude, 3 RATIONAL
    put32(tiff, 0);
    // Degrees, minutes and seconds, each as a numerator over 1.
    for (quint32 part : {55u, 45u, 0u}) {
        put32(tiff, part);
        put32(tiff, 1);
    }
    const QByteArray exif = segment(0xE1, QByteArray("Exif\0\0", 6) + tiff);
    const QByteArray comment = segment(0xFE, marker);
    return jpeg.left(2) + exif + comment + jpeg.mid(2);
}

QList<quint8> jpegSegments(const QByteArray& jpeg) {
    QList<quint8> markers;
    if (!jpeg.startsWith("\xFF\xD8")) return markers;
    qsizetype at = 2;
    while (at + 4 <= jpeg.size() && quint8(jpeg[at]) == 0xFF) {
        const quint8 marker = quint8(jpeg[at + 1]);
        markers << marker;
        if (marker == 0xDA) break;  // start of scan: the image data follows
        const int length = (quint8(jpeg[at + 2]) << 8) | quint8(jpeg[at + 3]);
        // The length already includes its own two bytes, so 2 more skip the 0xFF and the marker:
        // from 2, a length of 16 leads to 20.
        at += 2 + length;
    }
    return markers;
}

}  // namespace torvan::test
