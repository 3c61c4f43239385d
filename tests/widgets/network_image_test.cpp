/*
 * Checks which pictures NetworkImage accepts from the network, going by the leading bytes of the
 * body and not by the content type or the name in the URL. One table passes bodies straight to
 * pictureFormat(), where an empty result means refused; the other serves similar bodies from a
 * fake service and waits for the widget to finish loading. A further test sends a body larger than
 * the cap over a connection that stays open. Every row starts with a new service and a cleared
 * cache, because rows reuse the same paths.
 */
#include "widgets/network_image.h"
#include "support/fake_service.h"

#include <QAbstractNetworkCache>
#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QStandardPaths>
#include <QTest>

using torvan::NetworkImage;
using torvan::test::FakeAnswer;
using torvan::test::FakeService;

namespace {

QByteArray encoded(const char* format) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(QColor(0x2F6FBB));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A plain helper has no way to report a test failure to its caller, so a missing image plugin
    // stops the run here and does not pass on empty bytes that would look like a refused picture.
    if (!image.save(&buffer, format)) qFatal("cannot encode the fixture picture");
    return bytes;
}

// A 1 x 1 GIF (Qt reads GIF but does not write it).
QByteArray gifBytes() {
    return QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c00000000010001000002024401003b");
}

// The head of a lossless WebP: RIFF size WEBP VP8L.
QByteArray webpBytes() { return QByteArray::fromHex("524946461a000000574542505650384c0d0000002f0000001007101111888808"); }

// A small, well-formed picture of the same 6 x 4 size as the encoded ones, so a refusal comes from
// its format and not from damaged data.
const QByteArray kSvg =
    R"(<?xml version="1.0"?><svg xmlns="http://www.w3.org/2000/svg" width="6" height="4">)"
    R"(<rect width="6" height="4" fill="#2F6FBB"/></svg>)";

}  // namespace

class NetworkImageTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void formatByLeadingBytes_data();
    void formatByLeadingBytes();
    void loaderDecodesOnlyAllowedFormats_data();
    void loaderDecodesOnlyAllowedFormats();
    void endlessBodyIsCutAtTheCap();

private:
    std::unique_ptr<FakeService> _service;
};

// Moves the standard paths to test locations. It runs before init() first asks for the network
// manager, so a cache placed under those paths stays apart from the user's own.
void NetworkImageTest::initTestCase() { QStandardPaths::setTestModeEnabled(true); }

// Qt Test calls this before each data row, not just once per function. Several rows load
// /pictures/p.png with different bodies, and without the clearing a later row could be answered
// from an earlier one's cached picture. The manager may have no cache, hence the check.
void NetworkImageTest::init() {
    _service = std::make_unique<FakeService>();
    if (auto* cache = NetworkImage::networkManager().cache()) cache->clear();
}

void NetworkImageTest::cleanup() { _service.reset(); }

void NetworkImageTest::formatByLeadingBytes_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("PNG") << encoded("PNG") << QByteArray("png");
    QTest::newRow("JPEG") << encoded("JPG") << QByteArray("jpeg");
    QTest::newRow("GIF89a") << gifBytes() << QByteArray("gif");
    // The length is given because the data contains zero bytes: without it the constructor would
    // stop at the first one and keep 7 of the 10 bytes. The RIFF row below would likewise end
    // after 5 bytes, before the WAVE mark that it is there to test.
    QTest::newRow("GIF87a") << QByteArray("GIF87a\x01\x00\x01\x00", 10) << QByteArray("gif");
    QTest::newRow("WebP") << webpBytes() << QByteArray("webp");
    QTest::newRow("SVG") << kSvg << QByteArray();
    QTest::newRow("SVG without declaration") << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"/>")
                                             << QByteArray();
    QTest::newRow("BMP") << encoded("BMP") << QByteArray();
    QTest::newRow("text") << QByteArray("<html>not found</html>") << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("other RIFF (WAVE)") << QByteArray("RIFF\x24\x00\x00\x00WAVEfmt ", 16) << QByteArray();
    // Six of the signature's eight bytes: a matching beginning is not enough. The next row puts a
    // space before a whole PNG, so the signature must also stand at the very start.
    QTest::newRow("cut PNG signature") << QByteArray("\x89PNG\r\n") << QByteArray();
    QTest::newRow("PNG signature later in the body") << " " + encoded("PNG") << QByteArray();
}

void NetworkImageTest::formatByLeadingBytes() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, format);
    QCOMPARE(NetworkImage::pictureFormat(body), format);
}

void NetworkImageTest::loaderDecodesOnlyAllowedFormats_data() {
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("PNG") << encoded("PNG") << QByteArray("image/png") << "p.png" << true;
    QTest::newRow("JPEG") << encoded("JPG") << QByteArray("image/jpeg") << "p.jpg" << true;
    QTest::newRow("GIF") << gifBytes() << QByteArray("image/gif") << "p.gif" << true;
    // Together with the two "sent as PNG" rows this shows that the declared type decides nothing:
    // a PNG labelled as SVG loads, while SVG or BMP data labelled as PNG fails.
    QTest::newRow("PNG sent as SVG") << encoded("PNG") << QByteArray("image/svg+xml") << "p.svg" << true;
    QTest::newRow("SVG") << kSvg << QByteArray("image/svg+xml") << "p.svg" << false;
    QTest::newRow("SVG sent as PNG") << kSvg << QByteArray("image/png") << "p.png" << false;
    QTest::newRow("BMP sent as PNG") << encoded("BMP") << QByteArray("image/png") << "p.png" << false;
    QTest::newRow("empty") << QByteArray() << QByteArray("image/png") << "p.png" << false;
}

void NetworkImageTest::endlessBodyIsCutAtTheCap() {
    // No length, and the connection stays open after more than the cap.
    FakeAnswer endless;
    // With no Content-Length, only closing the connection would mark the end of the body, and that
    // does not happen. The body opens with a valid PNG, so its format is acceptable and its size
    // is what must fail it: the filler alone is one byte over the cap.
    endless.rawResponse = QByteArray("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\n\r\n") + encoded("PNG") +
                          QByteArray(NetworkImage::kMaxBodyBytes + 1, 'x');
    _service->on("GET", "/endless.png", endless);
    NetworkImage image;
    image.resize(60, 40);
    image.show();
    image.setUrl(QUrl(_service->origin().toString() + "/endless.png"));
    QTRY_COMPARE_WITH_TIMEOUT(image.state(), NetworkImage::State::Failed, 10000);
}

void NetworkImageTest::loaderDecodesOnlyAllowedFormats() {
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, name);
    QFETCH(bool, loaded);
    _service->on("GET", "/pictures/" + name, FakeAnswer::text(body, contentType));
    NetworkImage image;
    image.resize(60, 40);
    image.show();
    image.setUrl(QUrl(_service->origin().toString() + "/pictures/" + name));
    // Waits for any final state and not for the expected one, so a wrong outcome shows up in the
    // next comparison at once and not as a timeout. It relies on setUrl() entering Loading
    // immediately.
    QTRY_VERIFY(image.state() != NetworkImage::State::Loading);
    QCOMPARE(image.state(), loaded ? NetworkImage::State::Loaded : NetworkImage::State::Failed);
    // A failed load must leave no picture behind, and a loaded one must have been really decoded,
    // not just recognized by its first bytes.
    QCOMPARE(image.image().isNull(), !loaded);
}

QTEST_MAIN(NetworkImageTest)
#include "network_image_test.moc"
