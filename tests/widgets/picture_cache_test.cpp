// The pictures' disk cache, through the program's own picture manager: what is
// fetched is written under the per-user cache folder and read back without
// asking again, a damaged entry is fetched anew, and the size stays capped.

#include "widgets/network_image.h"
#include "support/fake_service.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

using torvan::NetworkImage;
using torvan::test::FakeAnswer;
using torvan::test::FakeService;

namespace {

QByteArray pngBytes(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

FakeAnswer cacheablePicture(QSize size, QColor color) {
    FakeAnswer answer = FakeAnswer::text(pngBytes(size, color), "image/png");
    answer.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "public, max-age=3600"));
    return answer;
}

QNetworkDiskCache* pictureCache() {
    return qobject_cast<QNetworkDiskCache*>(NetworkImage::networkManager().cache());
}

QStringList cacheFiles() {
    QStringList files;
    QDirIterator it(pictureCache()->cacheDirectory(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    return files;
}

// Shows a picture of `url` and waits until it has loaded or failed.
NetworkImage::State load(const QUrl& url, QImage* shown = nullptr) {
    NetworkImage image;
    image.resize(64, 64);
    image.show();
    image.setUrl(url);
    if (!QTest::qWaitFor([&] { return image.state() != NetworkImage::State::Loading; }, 5000)) {
        return NetworkImage::State::Loading;
    }
    if (shown) *shown = image.grab().toImage();
    return image.state();
}

}  // namespace

class PictureCacheTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cacheLivesInThePerUserCacheFolder();
    void fetchedPictureIsReadBackWithoutAsking();
    void damagedEntryIsFetchedAgain();
    void sizeStaysUnderTheCap();

private:
    std::unique_ptr<FakeService> _service;
};

void PictureCacheTest::init() {
    _service = std::make_unique<FakeService>();
    QVERIFY(pictureCache());
    pictureCache()->clear();
}

void PictureCacheTest::cacheLivesInThePerUserCacheFolder() {
    const QString root = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    QVERIFY(!root.isEmpty());
    // Qt's test folder, never the user's own cache.
    QVERIFY2(root.contains(QStringLiteral("/.qttest/")), qPrintable(root));
    QCOMPARE(QDir(pictureCache()->cacheDirectory()).absolutePath(), QDir(root + QStringLiteral("/images")).absolutePath());
    QVERIFY(pictureCache()->maximumCacheSize() > 0);
}

void PictureCacheTest::fetchedPictureIsReadBackWithoutAsking() {
    _service->on("GET", "/pictures/a.png", cacheablePicture({40, 30}, Qt::darkGreen));
    const QUrl url(_service->origin().toString() + QStringLiteral("/pictures/a.png"));
    QCOMPARE(load(url), NetworkImage::State::Loaded);
    QCOMPARE(_service->requests().size(), 1);
    QVERIFY(pictureCache()->metaData(url).isValid());
    QVERIFY(!cacheFiles().isEmpty());

    // Another widget, and a service that would now answer differently: the
    // picture comes from the disk.
    _service->on("GET", "/pictures/a.png", cacheablePicture({40, 30}, Qt::red));
    QImage shown;
    QCOMPARE(load(url, &shown), NetworkImage::State::Loaded);
    QCOMPARE(_service->requests().size(), 1);
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::darkGreen));
}

void PictureCacheTest::damagedEntryIsFetchedAgain() {
    _service->on("GET", "/pictures/b.png", cacheablePicture({40, 30}, Qt::darkBlue));
    const QUrl url(_service->origin().toString() + QStringLiteral("/pictures/b.png"));
    QCOMPARE(load(url), NetworkImage::State::Loaded);
    const QStringList files = cacheFiles();
    QVERIFY(!files.isEmpty());
    for (const QString& path : files) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("garbage in place of a cache entry");
    }

    QImage shown;
    QCOMPARE(load(url, &shown), NetworkImage::State::Loaded);
    QCOMPARE(_service->requests().size(), 2);
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), QColor(Qt::darkBlue));
}

void PictureCacheTest::sizeStaysUnderTheCap() {
    // The program's cache with a small cap: old pictures make room for new ones.
    const qint64 cap = pictureCache()->maximumCacheSize();
    const auto restore = qScopeGuard([cap] { pictureCache()->setMaximumCacheSize(cap); });
    constexpr qint64 kSmallCap = 400 * 1024;
    pictureCache()->setMaximumCacheSize(kSmallCap);

    QList<QUrl> urls;
    qint64 served = 0;
    qint64 largest = 0;
    for (int i = 0; i < 8; ++i) {
        const QString path = QStringLiteral("/pictures/big-%1.png").arg(i);
        // Noise does not compress: about 180 KB each.
        QImage noise(300, 200, QImage::Format_RGB32);
        QRandomGenerator random(quint32(42 + i));
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x) noise.setPixel(x, y, random.generate() | 0xFF000000u);
        }
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        noise.save(&buffer, "PNG");
        served += bytes.size();
        largest = std::max<qint64>(largest, bytes.size());
        FakeAnswer answer = FakeAnswer::text(bytes, "image/png");
        answer.headers.append(std::pair<QByteArray, QByteArray>("Cache-Control", "public, max-age=3600"));
        _service->on("GET", path, answer);
        urls << QUrl(_service->origin().toString() + path);
        QCOMPARE(load(urls.last()), NetworkImage::State::Loaded);
    }
    QVERIFY(served > 2 * kSmallCap);
    // Room is made before an entry goes in, so the newest one may stand over the cap.
    QVERIFY2(pictureCache()->cacheSize() <= kSmallCap + largest + 4096, qPrintable(QString::number(pictureCache()->cacheSize())));
    QVERIFY(pictureCache()->metaData(urls.last()).isValid());
}

QTEST_MAIN(PictureCacheTest)
#include "picture_cache_test.moc"
