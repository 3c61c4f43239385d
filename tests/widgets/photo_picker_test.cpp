/*
 * Follows a photo from the file dialog to the strip that shows it: a picked file becomes a fitted
 * JPEG copy or a refusal text, the picker appends copies to the current list up to a limit, and
 * thumbnails report removals back through the strip. Pictures are made in temporary directories,
 * so the picked file can be held against its copy. Where a real dialog opens, a zero timer is set
 * first, because the call blocks until the dialog closes and only the dialog's own event loop can
 * run the steps that answer it.
 */
#include "widgets/common/photo_picker.h"
#include "widgets/common/photo_thumbnail.h"

#include "widgets/kit/icon_button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/theme_widgets.h"

#include "support/photo_files.h"
#include "support/widget_helpers.h"

#include "core/upload_limit.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QtEndian>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <stdexcept>

using torvan::common::FittedPhoto;
using torvan::common::PhotoFit;
using torvan::common::PhotoPicker;
using torvan::common::fitPhoto;
using torvan::common::PhotoStrip;
using torvan::common::PhotoThumbnail;

class PhotoPickerTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void largePicturesAreScaledCopies();
    void fittedPhotoTable_data();
    void fittedPhotoTable();
    void copiesCarryNoMetadata();
    void copyTooLargeToSendIsRefused();
    void dialogOffersWhatQtReads();
    void galleryKeepsTheLimit_data();
    void galleryKeepsTheLimit();
    void systemPickerReadsTheChosenFilesThroughTheSamePath();
    void systemPickerHasNoCamera();
    void singlePickerFitsItsOwnSide();
    void thumbnailRemoveButton();
    void thumbnailBackground_data();
    void thumbnailBackground();
    void stripKeepsThumbnailsAndNamesRemoveButtonsByPlace();
    void lockedStripTakesNoRemoval();

private:
    QString picture(const QString& name, QSize size, const char* format = "PNG");
    // Shared by the tests and removed with the test object, so a picture written under a name
    // already used replaces the earlier one.
    QTemporaryDir _dir;
};

// Writes a picture of one flat colour and returns its path. QVERIFY cannot be used here, since it
// returns without a value, so a failed write stops the run.
QString PhotoPickerTest::picture(const QString& name, QSize size, const char* format) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xD9, 0x8C, 0x4A));
    const QString path = _dir.filePath(name);
    if (!image.save(path, format)) qFatal("cannot write a picture");
    return path;
}

void PhotoPickerTest::initTestCase() {
    QVERIFY(_dir.isValid());
    torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
}

void PhotoPickerTest::largePicturesAreScaledCopies() {
    // This picture is already within the default limits, yet it still comes back as a separate
    // JPEG: copying does not depend on the need to scale.
    const QString small = picture(QStringLiteral("small.png"), {1920, 1080});
    const FittedPhoto same = fitPhoto(small);
    QVERIFY(same.refusal.isEmpty());
    QVERIFY(same.path != small);
    QCOMPARE(QImageReader(same.path).size(), QSize(1920, 1080));
    QCOMPARE(QImageReader(same.path).format(), QByteArray("jpeg"));

    const QString wide = picture(QStringLiteral("шов.png"), {3840, 1000});
    const QString fitted = fitPhoto(wide).path;
    QVERIFY(fitted != wide);
    // The copy's name starts with the picked file's base name and a dash, non-Latin letters
    // included. Its size is halved on both sides, 3840 by 1000 to 1920 by 500.
    QVERIFY(QFileInfo(fitted).fileName().startsWith(QStringLiteral("шов-")));
    QImageReader reader(fitted);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(1920, 500));
    // The picked file stays as it was.
    QCOMPARE(QImageReader(wide).size(), QSize(3840, 1000));

    // The suffix promises a JPEG but the content decides. A refusal leaves the path empty and
    // names the file without its directory.
    const QString text = _dir.filePath(QStringLiteral("notes.jpg"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    const FittedPhoto refused = fitPhoto(text);
    QCOMPARE(refused.path, QString());
    QCOMPARE(refused.refusal, QStringLiteral("Файл «notes.jpg» не удалось открыть как фото."));
}

namespace {

// A JPEG whose EXIF block says "turn 90° clockwise to show" (orientation 6).
QByteArray withExifOrientation(const QByteArray& jpeg, quint16 orientation) {
    // The lengths are given by hand because the bytes contain zeros; without them the array would
    // end at the first one.
    QByteArray tiff("MM\0*\0\0\0\x08", 8);
    tiff += QByteArray("\0\x01", 2);                       // one entry
    tiff += QByteArray("\x01\x12\0\x03\0\0\0\x01", 8);   // Orientation, SHORT, one value
    // High byte first, as in the rest of this block: orientation 6 is written as 0 and then 6.
    tiff += char(orientation >> 8);
    tiff += char(orientation & 0xFF);
    tiff += QByteArray(2, '\0');                           // padding of the value
    tiff += QByteArray(4, '\0');                           // no next directory
    const QByteArray payload = QByteArray("Exif\0\0", 6) + tiff;
    QByteArray segment("\xFF\xE1", 2);
    // The stored length counts its own two bytes but not the marker before it: a payload of 32
    // bytes gives 34.
    segment += char((payload.size() + 2) >> 8);
    segment += char((payload.size() + 2) & 0xFF);
    segment += payload;
    // The segment goes right behind the two-byte start marker; the rest of the JPEG follows
    // unchanged.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

// Orange with a red top-left corner, so a turn shows where that corner went.
QImage markedPicture(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0xD9, 0x8C, 0x4A));
    // The corner is a quarter of each side, 200 by 100 for a picture of 800 by 400. The temporary
    // painter ends with this statement, before the image is returned.
    QPainter(&image).fillRect(QRect(QPoint(0, 0), size / 4), Qt::red);
    return image;
}

// The limits are loose because JPEG shifts colours. The orange ground also passes for red (217)
// and blue (74); its green of 140 is what tells it apart.
bool isRed(QRgb pixel) { return qRed(pixel) > 200 && qGreen(pixel) < 80 && qBlue(pixel) < 80; }

}  // namespace

void PhotoPickerTest::fittedPhotoTable_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QByteArray>("format");    // "exif6": a JPEG turned by its EXIF block
    QTest::addColumn<QString>("damage");       // "", "text", "empty", "truncated"
    QTest::addColumn<QSize>("expected");       // of the copy; invalid: the file is refused

    QTest::newRow("big landscape png") << "big.png" << QSize(4000, 3000) << QByteArray("PNG") << "" << QSize(1920, 1440);
    QTest::newRow("big portrait jpeg") << "portrait.jpg" << QSize(1000, 3000) << QByteArray("JPEG") << ""
                                       << QSize(640, 1920);
    QTest::newRow("big bmp") << "scan.bmp" << QSize(2500, 2000) << QByteArray("BMP") << "" << QSize(1920, 1536);
    QTest::newRow("square at the limit") << "limit.png" << QSize(1920, 1920) << QByteArray("PNG") << "" << QSize(1920, 1920);
    // The height works out at just over 959.5 and is cut down to 959, not rounded up.
    QTest::newRow("one pixel over") << "over.png" << QSize(1921, 960) << QByteArray("PNG") << "" << QSize(1920, 959);
    QTest::newRow("small jpeg") << "small.jpg" << QSize(800, 600) << QByteArray("JPEG") << "" << QSize(800, 600);
    QTest::newRow("tiny") << "dot.png" << QSize(1, 1) << QByteArray("PNG") << "" << QSize(1, 1);
    // The expected size is that of the upright picture: 4000 by 2000 turns into 2000 by 4000, and
    // its longer side then shrinks to 1920.
    QTest::newRow("big jpeg turned by exif") << "turned.jpg" << QSize(4000, 2000) << QByteArray("exif6") << ""
                                             << QSize(960, 1920);
    QTest::newRow("small jpeg turned by exif") << "turned-small.jpg" << QSize(800, 400) << QByteArray("exif6") << ""
                                               << QSize(400, 800);
    QTest::newRow("text named jpg") << "notes.jpg" << QSize() << QByteArray() << "text" << QSize();
    QTest::newRow("empty file") << "empty.png" << QSize() << QByteArray() << "empty" << QSize();
    // The start of the file is whole and still tells the size, so only decoding finds the damage.
    // Half a picture must not pass for a copy.
    QTest::newRow("big png cut short") << "cut.png" << QSize(4000, 3000) << QByteArray("PNG") << "truncated" << QSize();
}

void PhotoPickerTest::fittedPhotoTable() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QByteArray, format);
    QFETCH(QString, damage);
    QFETCH(QSize, expected);

    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    // Stays empty for the "empty" row, which has neither text nor a format. The other rows build
    // the file in memory, so it can be altered before writing and compared afterwards.
    QByteArray bytes;
    if (damage == u"text") {
        bytes = "not a picture";
    } else if (!format.isEmpty()) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        const bool exif = format == "exif6";
        QVERIFY(markedPicture(size).save(&buffer, exif ? "JPEG" : format.constData(), 95));
        if (exif) bytes = withExifOrientation(bytes, 6);
        if (damage == u"truncated") bytes.truncate(bytes.size() / 3);
    }
    {
        // The block closes the file, so its bytes are on disk before fitPhoto reads them.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    const FittedPhoto result = fitPhoto(path);
    const QString fitted = result.path;
    QFile original(path);
    QVERIFY(original.open(QIODevice::ReadOnly));
    QCOMPARE(original.readAll(), bytes);  // the picked file is never changed
    if (!expected.isValid()) {
        QCOMPARE(fitted, QString());
        QCOMPARE(result.refusal, QStringLiteral("Файл «%1» не удалось открыть как фото.").arg(name));
        return;
    }
    QCOMPARE(result.refusal, QString());
    QVERIFY(fitted != path);
    // Only the last suffix is dropped, and the copy ends in .jpg whatever the picked format was:
    // "scan.bmp" becomes "scan-" with more characters and then ".jpg".
    QVERIFY(QFileInfo(fitted).fileName().startsWith(QFileInfo(name).completeBaseName() + u'-'));
    QVERIFY(QFileInfo(fitted).fileName().endsWith(QStringLiteral(".jpg")));
    QImageReader reader(fitted);
    reader.setAutoTransform(false);  // the copy is already upright
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    const QImage copy = reader.read();
    QCOMPARE(copy.size(), expected);
    if (copy.width() < 20) return;  // too small for a corner of its own
    // For the small turned picture the 200 by 100 corner becomes 100 wide and 200 tall at the
    // right of a 400 by 800 copy, so the pixel at 390, 10 is red.
    if (format == "exif6") {
        // Turned clockwise: the red corner is now at the top right.
        QVERIFY(isRed(copy.pixel(copy.width() - 10, 10)));
        QVERIFY(!isRed(copy.pixel(10, 10)));
    } else {
        QVERIFY(isRed(copy.pixel(10, 10)));
    }
}

void PhotoPickerTest::copiesCarryNoMetadata() {
    const QByteArray marker("Cheremushki 55.7558N 37.6173E");
    const QByteArray bytes = torvan::test::jpegWithGps({640, 480}, marker);
    // The source must really hold an EXIF segment (0xE1) and a comment segment (0xFE), or their
    // absence from the copy would prove nothing.
    QVERIFY(torvan::test::jpegSegments(bytes).contains(0xE1));
    QVERIFY(torvan::test::jpegSegments(bytes).contains(0xFE));
    const QString path = _dir.filePath(QStringLiteral("gps.jpg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // A PNG with a text chunk goes the same way.
    QImage png(64, 64, QImage::Format_ARGB32);
    png.fill(Qt::transparent);
    png.setText(QStringLiteral("Location"), QString::fromLatin1(marker));
    const QString pngPath = _dir.filePath(QStringLiteral("note.png"));
    QVERIFY(png.save(pngPath, "PNG"));

    for (const QString& picked : {path, pngPath}) {
        const FittedPhoto fitted = fitPhoto(picked);
        QVERIFY2(fitted.refusal.isEmpty(), qPrintable(fitted.refusal));
        QFile copy(fitted.path);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        const QByteArray sent = copy.readAll();
        const QList<quint8> segments = torvan::test::jpegSegments(sent);
        // An empty list would pass both checks below without saying anything about the copy.
        QVERIFY(!segments.isEmpty());
        QVERIFY(!segments.contains(0xE1));
        QVERIFY(!segments.contains(0xFE));
        // The raw search finds the marker wherever it stands as plain bytes, also in a segment the
        // two checks above do not name.
        QVERIFY(!sent.contains(marker));
        QVERIFY(QImageReader(fitted.path).textKeys().isEmpty());
    }
    // What was transparent is white, not black.
    const QImage copy(fitPhoto(pngPath).path);
    QVERIFY(qRed(copy.pixel(32, 32)) > 240 && qGreen(copy.pixel(32, 32)) > 240);
}

void PhotoPickerTest::copyTooLargeToSendIsRefused() {
    // Noise at full quality: its JPEG is far over the upload limit.
    QImage noise(4400, 4400, QImage::Format_RGB32);
    // A fixed seed gives the same noise on every run. The unsigned arithmetic wraps around by
    // definition, and the shift leaves 24 bits, which fill the three colour channels below the
    // full alpha.
    quint32 seed = 7;
    for (int y = 0; y < noise.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            line[x] = 0xFF000000u | (seed >> 8);
        }
    }
    const QString path = _dir.filePath(QStringLiteral("шум.bmp"));
    QVERIFY(noise.save(path, "BMP"));
    // The width limit equals the picture's own width, so nothing is scaled, and quality 100 keeps
    // the noise costly to store.
    const FittedPhoto fitted = fitPhoto(path, {4400, PhotoFit::kAnyHeight, 100});
    QCOMPARE(fitted.path, QString());
    QCOMPARE(fitted.refusal, QStringLiteral("Файл «шум.bmp» больше 20 МБ, его не отправить."));
    // The refusal is the same text the shared upload limit gives, so the two wordings cannot drift
    // apart.
    QCOMPARE(fitted.refusal, torvan::uploadTooLargeMessage(QStringLiteral("шум.bmp")));
    // Within the usual limits the same picture goes.
    QVERIFY(!fitPhoto(path).path.isEmpty());
}

void PhotoPickerTest::dialogOffersWhatQtReads() {
    const QString filter = torvan::common::imageFileFilter();
    QVERIFY(filter.startsWith(QStringLiteral("Изображения (")));
    // Keeps what stands between the brackets: the text after the opening one, less the closing
    // one, split at the spaces.
    const QStringList patterns = filter.mid(filter.indexOf(u'(') + 1).chopped(1).split(u' ');
    for (const QByteArray& format : QImageReader::supportedImageFormats()) {
        QVERIFY2(patterns.contains(QStringLiteral("*.") + QString::fromLatin1(format)), format.constData());
    }
    // Patterns in capitals are listed as well, for names such as "IMG.JPG" where matching heeds
    // case.
    QVERIFY(patterns.contains(QStringLiteral("*.JPG")));
    // Whether HEIC can be read depends on the installed image plugins, so it is ruled out only
    // where Qt does not report it.
    if (!QImageReader::supportedImageFormats().contains("heic")) QVERIFY(!patterns.contains(QStringLiteral("*.heic")));

    QWidget parent;
    parent.show();
    QStringList offered;
    // Queued before the call that opens the dialog. The filters are copied out while it is open;
    // rejecting it then ends the call with nothing added.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        offered = dialog->nameFilters();
        dialog->reject();
    });
    QCOMPARE(PhotoPicker::system().addFromGallery(&parent, {}, 3), QStringList());
    QCOMPARE(offered, QStringList{filter});
}

void PhotoPickerTest::galleryKeepsTheLimit_data() {
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<QStringList>("picked");
    QTest::addColumn<int>("maxCount");
    QTest::addColumn<QStringList>("expected");
    const QStringList two{QStringLiteral("a"), QStringLiteral("b")};
    QTest::newRow("room for all") << two << QStringList{"c"} << 6 << QStringList{"a", "b", "c"};
    // Two photos are there and the limit is 3, so only the first of the three picked is taken, in
    // the order picked.
    QTest::newRow("cut at the limit") << two << QStringList{"c", "d", "e"} << 3 << QStringList{"a", "b", "c"};
    QTest::newRow("full already") << two << QStringList{"c"} << 2 << two;
    QTest::newRow("cancelled") << two << QStringList{} << 6 << two;
    QTest::newRow("six for a weld record") << QStringList{} << QStringList{"1", "2", "3", "4", "5", "6", "7"} << 6
                                            << QStringList{"1", "2", "3", "4", "5", "6"};
}

void PhotoPickerTest::galleryKeepsTheLimit() {
    QFETCH(QStringList, current);
    QFETCH(QStringList, picked);
    QFETCH(int, maxCount);
    QFETCH(QStringList, expected);
    PhotoPicker picker;
    // The picker's function is replaced, so no dialog opens and no parent is needed. The names are
    // not real files: addFromGallery only joins and cuts the lists, while fitting happens in the
    // function that system() supplies.
    picker.pickImages = [picked](QWidget*) { return picked; };
    QCOMPARE(picker.addFromGallery(nullptr, current, maxCount), expected);
}

void PhotoPickerTest::systemPickerReadsTheChosenFilesThroughTheSamePath() {
    const QString small = picture(QStringLiteral("small-pick.png"), {64, 48});
    const QString large = picture(QStringLiteral("large-pick.jpg"), {2400, 2400}, "JPEG");
    QWidget parent;
    parent.show();
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        dialog->setDirectory(_dir.path());
        // The file name field keeps the dialog's own first selection while it has the focus.
        if (QWidget* focused = dialog->focusWidget()) focused->clearFocus();
        // Several files are given as quoted names with a space between them, looked up in the
        // directory set above.
        dialog->selectFile(QStringLiteral("\"small-pick.png\" \"large-pick.jpg\""));
        // accept is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own version still runs.
        static_cast<QDialog*>(dialog)->accept();
    });
    // One photo is already in the list, so the limit of 3 has room for both files. "old.png" does
    // not exist and passes through untouched: photos already in the list are not fitted again.
    const QStringList photos = PhotoPicker::system().addFromGallery(&parent, {QStringLiteral("old.png")}, 3);
    QCOMPARE(photos.size(), 3);
    QCOMPARE(photos[0], QStringLiteral("old.png"));
    QVERIFY(photos[1] != small);
    QCOMPARE(QImageReader(photos[1]).size(), QSize(64, 48));
    // The path is that of the JPEG copy, yet the name the user picked, with its .png suffix, can
    // still be had from it.
    QCOMPARE(torvan::common::pickedFileName(photos[1]), QStringLiteral("small-pick.png"));
    QVERIFY(photos[2] != large);
    QCOMPARE(QImageReader(photos[2]).size(), QSize(1920, 1920));
}

// The chat's picker: one file, scaled to 1800 px on its longer side.
void PhotoPickerTest::singlePickerFitsItsOwnSide() {
    const QString large = picture(QStringLiteral("chat-pick.png"), {2400, 1200});
    QWidget parent;
    parent.show();
    bool single = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        // Read while the dialog is open; the false passed to system() below is what limits it to
        // one existing file.
        single = dialog->fileMode() == QFileDialog::ExistingFile;
        torvan::test::chooseInFileDialog(dialog, large);
    });
    // The longer side goes from 2400 to 1800 and the other follows, 1200 to 900, in place of the
    // default limit of 1920.
    const QStringList photos = PhotoPicker::system({1800, 1800, 82}, false).addFromGallery(&parent, {}, 1);
    QVERIFY(single);
    QCOMPARE(photos.size(), 1);
    QImageReader reader(photos[0]);
    QCOMPARE(reader.format(), QByteArray("jpeg"));
    QCOMPARE(reader.size(), QSize(1800, 900));
    // A picture within the side keeps its size.
    const QString small = picture(QStringLiteral("chat-small.png"), {1800, 600});
    QCOMPARE(QImageReader(fitPhoto(small, {1800, 1800, 82}).path).size(), QSize(1800, 600));
}

void PhotoPickerTest::systemPickerHasNoCamera() {
    // The desktop has no camera: the photos stay as they were.
    const QStringList current{QStringLiteral("a.png")};
    QCOMPARE(PhotoPicker::system().addFromCamera(nullptr, current, 10), current);
    PhotoPicker camera;
    // The return type is spelled out because the function yields an optional, which lets a camera
    // return no photo at all.
    camera.takePhoto = [](QWidget*) -> std::optional<QString> { return QStringLiteral("shot.jpg"); };
    QCOMPARE(camera.addFromCamera(nullptr, current, 10), (QStringList{"a.png", "shot.jpg"}));
    QCOMPARE(camera.addFromCamera(nullptr, current, 1), current);
    PhotoPicker broken;
    // An error thrown while picking does not leave addFromGallery; the caller gets its list back
    // unchanged.
    broken.pickImages = [](QWidget*) -> QStringList { throw std::runtime_error("dialog failed"); };
    QCOMPARE(broken.addFromGallery(nullptr, current, 10), current);
}

void PhotoPickerTest::thumbnailRemoveButton() {
    const QString path = picture(QStringLiteral("thumb.png"), {120, 80});
    // The first value is the side of the square, whatever the picture's shape, and the last asks
    // for a remove button.
    PhotoThumbnail removable(path, {92, 12, true});
    QVERIFY(removable.hasImage());
    QCOMPARE(removable.size(), QSize(92, 92));
    QVERIFY(removable.removeButton());
    QCOMPARE(removable.removeButton()->toolTip(), QStringLiteral("Удалить фото"));
    QSignalSpy removed(&removable, &PhotoThumbnail::removeRequested);
    removable.show();
    QTest::mouseClick(removable.removeButton(), Qt::LeftButton);
    QCOMPARE(removed.size(), 1);

    // With a missing file the square keeps its size and the tooltip still gives the file name,
    // without the directory.
    PhotoThumbnail fixed(QStringLiteral("/missing/photo.png"), {72, 8, false});
    QVERIFY(!fixed.removeButton());
    QVERIFY(!fixed.hasImage());
    QCOMPARE(fixed.size(), QSize(72, 72));
    QCOMPARE(fixed.toolTip(), QStringLiteral("photo.png"));
    // A missing picture still paints its placeholder.
    QVERIFY(!fixed.grab().isNull());
}

using Background = QColor torvan::theme::ColorScheme::*;
// Test columns need a registered type. A pointer to a member lets a row name a colour of the
// scheme, which is looked up later in the colours the thumbnail uses; null stands for no
// background.
Q_DECLARE_METATYPE(Background)

void PhotoPickerTest::thumbnailBackground_data() {
    QTest::addColumn<bool>("photo");
    QTest::addColumn<Background>("background");
    // What the placeholder square shows; for a photo, whether its rounded
    // edges blend into a square of their own.
    QTest::addColumn<Background>("shown");
    using Scheme = torvan::theme::ColorScheme;
    QTest::newRow("placeholder on its background") << false << Background(&Scheme::surfaceContainerHighest)
                                                   << Background(&Scheme::surfaceContainerHighest);
    // The null is wrapped so that the value has the column's type, which a bare nullptr would not
    // have.
    QTest::newRow("placeholder without background") << false << Background(nullptr)
                                                    << Background(&Scheme::surfaceContainerHigh);
    QTest::newRow("photo on its background") << true << Background(&Scheme::surfaceContainerHighest)
                                             << Background(&Scheme::surfaceContainerHighest);
    QTest::newRow("photo without background") << true << Background(nullptr) << Background(nullptr);
}

void PhotoPickerTest::thumbnailBackground() {
    QFETCH(bool, photo);
    QFETCH(Background, background);
    QFETCH(Background, shown);
    // The same colour picture() fills with, so any departure from it at the edge comes from
    // blending.
    const QColor ink(0xD9, 0x8C, 0x4A);
    const QString path = photo ? picture(QStringLiteral("edge.png"), {60, 60}) : QStringLiteral("/missing/edge.png");
    PhotoThumbnail thumbnail(path, {72, 8, false, background});
    QImage image(thumbnail.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Drawing only the widget and its children leaves out the window background, which would
    // otherwise cover the transparent image and hide the partial opacity.
    thumbnail.render(&image, {}, {}, QWidget::DrawChildren);
    const auto& c = torvan::kit::colors(&thumbnail);
    if (!photo) {
        // Left of the icon, clear of the corners.
        QCOMPARE(image.pixelColor(3, 36), c.*shown);
        return;
    }
    // The rounded corner's half-covered pixels: the photo's own colour at
    // partial opacity without a square, a blend with the square's colour on one.
    const QColor edge = image.pixelColor(2, 2);
    QVERIFY(edge.alpha() > 0 && edge.alpha() < 255);
    const int offInk = qMax(qMax(qAbs(edge.red() - ink.red()), qAbs(edge.green() - ink.green())),
                            qAbs(edge.blue() - ink.blue()));
    // Up to 2 steps off the photo's colour is rounding; more than 4 means the square's colour has
    // been mixed in.
    QVERIFY2(shown ? offInk > 4 : offInk <= 2, qPrintable(edge.name()));
}

void PhotoPickerTest::stripKeepsThumbnailsAndNamesRemoveButtonsByPlace() {
    const QString a = picture(QStringLiteral("a.png"), {40, 40});
    const QString b = picture(QStringLiteral("b.png"), {40, 40});
    const QString c = picture(QStringLiteral("c.png"), {40, 40});
    PhotoStrip strip(QStringLiteral("record-photo"), 80);
    QCOMPARE(strip.objectName(), QStringLiteral("record-photos"));
    QSignalSpy removed(&strip, &PhotoStrip::removeRequested);
    strip.show();
    strip.setPhotos({a, b, c});
    // Held across the next call to show that the strip reuses the thumbnail of a photo that stays,
    // instead of making a new one.
    PhotoThumbnail* kept = strip.thumbnails()[2];
    strip.setPhotos({a, c});
    QCOMPARE(strip.thumbnails().size(), 2);
    QCOMPARE(strip.thumbnails()[1], kept);
    // The photo moved from place 2 to place 1 when b went, and its button was renamed to match.
    QCOMPARE(kept->removeButton()->objectName(), QStringLiteral("record-photo-remove-1"));
    QCOMPARE(kept->size(), QSize(80, 80));
    QTest::mouseClick(torvan::test::findNamed<QWidget>(&strip, QStringLiteral("record-photo-remove-1")),
                      Qt::LeftButton);
    QCOMPARE(removed.size(), 1);
    // The signal carries the present place in the list, so the receiver can use it as an index.
    QCOMPARE(removed.first().first().toInt(), 1);
}

void PhotoPickerTest::lockedStripTakesNoRemoval() {
    const QString a = picture(QStringLiteral("locked.png"), {40, 40});
    PhotoStrip strip(QStringLiteral("compose-photo"));
    QSignalSpy removed(&strip, &PhotoStrip::removeRequested);
    strip.show();
    // Locked before there are photos, so the lock must also reach thumbnails made later.
    strip.setLocked(true);
    strip.setPhotos({a});
    QVERIFY(!strip.thumbnails().first()->removeButton()->isEnabled());
    // Sent past the disabled button: the strip itself must hold back the request while it is
    // locked.
    emit strip.thumbnails().first()->removeRequested();
    QCOMPARE(removed.size(), 0);
    // Unlocking acts on the thumbnail already there, with no new call to setPhotos.
    strip.setLocked(false);
    QVERIFY(strip.thumbnails().first()->removeButton()->isEnabled());
    QTest::mouseClick(strip.thumbnails().first()->removeButton(), Qt::LeftButton);
    QCOMPARE(removed.size(), 1);
}

QTEST_MAIN(PhotoPickerTest)
#include "photo_picker_test.moc"
