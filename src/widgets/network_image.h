#pragma once
// A picture loaded from a web address: cover or contain fit, rounded corners, a
// quiet placeholder while it loads and a grey area with a missing-picture icon
// when it cannot be loaded. Only http and https addresses are fetched, through
// one program-wide manager with a disk cache, no cookies and no credentials.

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QUrl>
#include <QWidget>

class QNetworkAccessManager;
class QNetworkReply;

namespace torvan {

class NetworkImage : public QWidget {
    Q_OBJECT
public:
    enum class Fit { Cover, Contain };
    enum class State { Empty, Loading, Loaded, Failed };

    // Larger answers are dropped before decoding; larger pictures are not decoded.
    static constexpr qint64 kMaxBodyBytes = 20 * 1024 * 1024;
    static constexpr qint64 kMaxDecodedBytes = 128 * 1024 * 1024;
    // Pictures are decoded at most this large on their longer side.
    static constexpr int kMaxDecodedSide = 2048;
    static constexpr QRgb kFailureColor = 0xFFE8EDF1;

    explicit NetworkImage(QWidget* parent = nullptr);
    ~NetworkImage() override;

    // Loads `url` once the widget is shown (at once when it already is). The same
    // address again changes nothing; another one cancels the running load.
    void setUrl(const QUrl& url);
    QUrl url() const { return _url; }
    void setFit(Fit fit);
    Fit fit() const { return _fit; }
    void setCornerRadius(qreal radius);
    // Width divided by height; 0 leaves the height to the layout.
    void setAspectRatio(qreal ratio);

    State state() const { return _state; }
    QImage image() const { return _image; }

    bool hasHeightForWidth() const override { return _aspectRatio > 0; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    // The decoder for a body by its leading bytes: "jpeg", "png", "gif" or
    // "webp"; empty for anything else (SVG, BMP, text, nothing). Neither the
    // Content-Type nor the address's name is trusted.
    static QByteArray pictureFormat(const QByteArray& body);

    // The program's image manager, created on first use.
    static QNetworkAccessManager& networkManager();
    // "Torvan/<version>".
    static QByteArray userAgent();

signals:
    void stateChanged(torvan::NetworkImage::State state);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void _start();
    void _cancel();
    void _finish();
    void _setState(State state);
    QImage _decode(const QByteArray& body) const;

    QUrl _url;
    Fit _fit = Fit::Cover;
    qreal _radius = 0;
    qreal _aspectRatio = 0;
    State _state = State::Empty;
    bool _started = false;
    QImage _image;
    QPixmap _scaled;  // the image as last painted, for the size it was painted at
    QPointer<QNetworkReply> _reply;
};

}  // namespace torvan
