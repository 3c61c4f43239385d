/*
 * Fetches a picture over HTTP, decodes it within fixed limits and paints it scaled into a rounded
 * box. `setUrl` resets the widget and starts the request only if the widget is visible; otherwise
 * `showEvent` starts it later. The reply ends in `_finish`, which decodes the body and moves the
 * state to Loaded or Failed, and painting follows that state. `_reply` is the one running request,
 * and `_cancel` must let go of it before another address takes over.
 */
#include "widgets/network_image.h"

#include "core/network_access.h"

#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QStandardPaths>

namespace torvan {
namespace {

constexpr QRgb kFailureIconColor = 0xFF8A939E;
constexpr qint64 kDiskCacheBytes = 100 * 1024 * 1024;
constexpr int kTransferTimeoutMs = 30000;

QPointer<QNetworkAccessManager>& sharedManager() {
    // A guarded pointer turns null when the application deletes the manager, so no later call gets
    // a dangling one.
    static QPointer<QNetworkAccessManager> manager;
    return manager;
}

bool isWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

}  // namespace

QNetworkAccessManager& NetworkImage::networkManager() {
    QPointer<QNetworkAccessManager>& manager = sharedManager();
    if (!manager) {
        // Lives as long as the application; deleted with it.
        manager = new QNetworkAccessManager(QCoreApplication::instance());
        // Pictures are fetched without cookies in either direction.
        manager->setCookieJar(network::createNoCookieJar(manager));
        // Redirects from https to plain http are refused.
        manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        const QString cacheRoot = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // With no writable cache location the manager works without a disk cache.
        if (!cacheRoot.isEmpty()) {
            auto* cache = new QNetworkDiskCache(manager);
            cache->setCacheDirectory(cacheRoot + QStringLiteral("/images"));
            cache->setMaximumCacheSize(kDiskCacheBytes);
            manager->setCache(cache);
        }
    }
    return *manager;
}

QByteArray NetworkImage::userAgent() { return QByteArrayLiteral("Torvan/") + QByteArray(TORVAN_VERSION); }

NetworkImage::NetworkImage(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask for `heightForWidth` only when the size policy says so; without this the aspect
    // ratio would not shape the height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

NetworkImage::~NetworkImage() { _cancel(); }

void NetworkImage::setUrl(const QUrl& url) {
    // A failed address set again is not retried either. The Empty state is let through because a
    // new widget's `_url` already equals an empty address.
    if (url == _url && _state != State::Empty) return;
    _cancel();
    _url = url;
    _image = QImage();
    _scaled = QPixmap();
    _started = false;
    if (!isWebAddress(url)) {
        _setState(url.isEmpty() ? State::Empty : State::Failed);
        return;
    }
    _setState(State::Loading);
    // A hidden widget stays in Loading with `_started` false, which is what `showEvent` looks for.
    if (isVisible()) _start();
}

void NetworkImage::setFit(Fit fit) {
    _fit = fit;
    _scaled = QPixmap();
    update();
}

void NetworkImage::setCornerRadius(qreal radius) {
    _radius = radius;
    update();
}

void NetworkImage::setAspectRatio(qreal ratio) {
    _aspectRatio = ratio;
    updateGeometry();
}

int NetworkImage::heightForWidth(int width) const {
    if (_aspectRatio <= 0) return QWidget::heightForWidth(width);
    // Adding 0.5 rounds to the nearest pixel: width 100 at ratio 1.5 gives 66.67, so 67.
    return static_cast<int>(width / _aspectRatio + 0.5);
}

QSize NetworkImage::sizeHint() const {
    if (_aspectRatio > 0) return {320, heightForWidth(320)};
    // The picture's shape fitted into a 320 square: 1600x800 gives 320x160.
    if (!_image.isNull()) return _image.size().scaled(320, 320, Qt::KeepAspectRatio);
    return {120, 120};
}

void NetworkImage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // `_started` keeps a widget that is hidden and shown again during a load from sending a second
    // request.
    if (_state == State::Loading && !_started) _start();
}

void NetworkImage::_start() {
    _started = true;
    QNetworkRequest request(_url);
    request.setHeader(QNetworkRequest::UserAgentHeader, userAgent());
    request.setRawHeader("Accept", "image/*");
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    request.setMaximumRedirectsAllowed(5);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = networkManager().get(request);
    _reply = reply;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared length over the limit ends the request before the body arrives. The abort
        // emits `finished`, so `_finish` sets the Failed state.
        if (length.isValid() && length.toLongLong() > kMaxBodyBytes) reply->abort();
    });
    // The body is read at the end, so what is buffered is all that arrived
    // (Qt reports no download progress for a body of unknown length).
    connect(reply, &QNetworkReply::readyRead, this, [reply] {
        // Covers answers that declare no length or a wrong one. Exactly `kMaxBodyBytes` is still
        // accepted.
        if (reply->bytesAvailable() > kMaxBodyBytes) reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, &NetworkImage::_finish);
}

void NetworkImage::_cancel() {
    if (!_reply) return;
    QNetworkReply* reply = _reply;
    _reply = nullptr;
    // `abort` emits `finished` at once; disconnecting first keeps a cancelled request from
    // reaching this widget, which may be in its destructor.
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    reply->deleteLater();
}

void NetworkImage::_finish() {
    QNetworkReply* reply = _reply;
    _reply = nullptr;
    if (!reply) return;
    // The reply is still emitting its signal here, so it must not be deleted directly.
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // An answer without an HTTP status reads as 0 and so counts as failed.
    if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
        _setState(State::Failed);
        return;
    }
    const QByteArray body = reply->readAll();
    QImage image = body.size() > kMaxBodyBytes ? QImage() : _decode(body);
    if (image.isNull()) {
        _setState(State::Failed);
        return;
    }
    _image = std::move(image);
    _scaled = QPixmap();
    _setState(State::Loaded);
}

QByteArray NetworkImage::pictureFormat(const QByteArray& body) {
    if (body.startsWith("\xFF\xD8\xFF")) return QByteArrayLiteral("jpeg");
    if (body.startsWith("\x89PNG\r\n\x1A\n")) return QByteArrayLiteral("png");
    if (body.startsWith("GIF87a") || body.startsWith("GIF89a")) return QByteArrayLiteral("gif");
    // Bytes 4 to 7 of a RIFF header hold a length, so the type is compared at offset 8, and at
    // least 12 bytes are needed.
    if (body.size() >= 12 && body.startsWith("RIFF") && body.mid(8, 4) == "WEBP") return QByteArrayLiteral("webp");
    return {};
}

QImage NetworkImage::_decode(const QByteArray& body) const {
    // Third-party bytes reach only the decoder their leading bytes name.
    const QByteArray format = pictureFormat(body);
    if (format.isEmpty()) return {};
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    // Both detections are switched off so that the reader keeps to the named format instead of
    // trying others.
    reader.setAutoDetectImageFormat(false);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(true);
    // The size comes from the header, so oversized pictures are turned away before their pixels
    // are decoded.
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty()) return {};
    // Four bytes a pixel: 8000x4000 needs 128,000,000 bytes and passes under 134,217,728, while
    // 8000x5000 needs 160,000,000 and does not. The cast comes first so the product cannot
    // overflow an int.
    if (static_cast<qint64>(size.width()) * size.height() * 4 > kMaxDecodedBytes) return {};
    if (size.width() > kMaxDecodedSide || size.height() > kMaxDecodedSide) {
        // The longer side becomes 2048 and the shape is kept: 8000x4000 is read as 2048x1024.
        reader.setScaledSize(size.scaled(kMaxDecodedSide, kMaxDecodedSide, Qt::KeepAspectRatio));
    }
    QImage image;
    if (!reader.read(&image)) return {};
    return image;
}

void NetworkImage::_setState(State state) {
    // The same state again only repaints, for example a new address during a load; `stateChanged`
    // is emitted for real changes alone.
    if (state == _state) {
        update();
        return;
    }
    _state = state;
    update();
    emit stateChanged(state);
}

void NetworkImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath clip;
    clip.addRoundedRect(box, _radius, _radius);
    painter.setClipPath(clip);

    if (_state != State::Loaded) {
        const QColor loading = kit::colors(this).surfaceContainerHigh;
        painter.fillRect(box, _state == State::Failed ? QColor::fromRgba(kFailureColor) : loading);
        if (_state == State::Failed) {
            // A third of the shorter side, held between 16 and 40: a 90x60 box gives 20, a 300x300
            // box gives 40.
            const qreal side = std::clamp(std::min(box.width(), box.height()) / 3.0, 16.0, 40.0);
            const QRectF iconBox(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
            kit::paintIcon(painter, iconBox, QStringLiteral("broken_image"), QColor::fromRgba(kFailureIconColor));
        }
        return;
    }

    const qreal ratio = devicePixelRatioF();
    // Scaling is done in device pixels to stay sharp. A 200x100 box at ratio 2 is a 400x200
    // target; a square picture is drawn 400x400 with Cover and 200x200 with Contain.
    const QSize target = (box.size() * ratio).toSize();
    QSize drawn = _image.size().scaled(target, _fit == Fit::Cover ? Qt::KeepAspectRatioByExpanding
                                                                  : Qt::KeepAspectRatio);
    // The scaled copy is kept between paints and checked by size alone, so whatever changes the
    // image must clear `_scaled`.
    if (_scaled.isNull() || _scaled.size() != drawn) {
        _scaled = QPixmap::fromImage(_image.scaled(drawn, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        _scaled.setDevicePixelRatio(ratio);
    }
    const QSizeF logical = QSizeF(drawn) / ratio;
    // With Cover this can lie outside the box, and the clip cuts the overhang: 200x200 in a
    // 200x100 box starts at y = -50.
    const QPointF topLeft(box.center().x() - logical.width() / 2, box.center().y() - logical.height() / 2);
    painter.drawPixmap(topLeft, _scaled);
}

}  // namespace torvan
