#pragma once
// The service of the widget benchmarks: an HTTP/1.1 server on 127.0.0.1 that
// reads each request whole, head and body, and answers it with what the
// benchmark's handler gives. Connections are kept alive, so a body left
// unread would be taken for the start of the next request on its connection.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <functional>
#include <utility>

namespace torvan::bench {

struct StubRequest {
    QByteArray method;
    QByteArray target;  // the path with its query, as sent
};

struct StubAnswer {
    QByteArray body;
    QByteArray status = "200 OK";
    QByteArray type = "application/json";
};

class StubServer : public QObject {
public:
    using Handler = std::function<StubAnswer(const StubRequest&)>;

    explicit StubServer(Handler handler) : _handler(std::move(handler)) {
        _server.listen(QHostAddress::LocalHost);
        connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = _server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
                    _buffers.remove(socket);
                    socket->deleteLater();
                });
            }
        });
    }

    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(_server.serverPort()); }
    QUrl apiBaseUrl() const { return QUrl(origin() + QStringLiteral("/api")); }

private:
    void serve(QTcpSocket* socket) {
        QByteArray& buffer = _buffers[socket];
        buffer += socket->readAll();
        qsizetype end;
        while ((end = buffer.indexOf("\r\n\r\n")) >= 0) {
            const QByteArray head = buffer.left(end);
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n')) {
                if (line.toLower().startsWith("content-length:")) length = line.mid(15).trimmed().toLongLong();
            }
            if (buffer.size() < end + 4 + length) return;  // the body is still on its way
            buffer.remove(0, end + 4 + length);
            const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
            const StubAnswer answer = _handler({requestLine.value(0), requestLine.value(1)});
            socket->write("HTTP/1.1 " + answer.status + "\r\nContent-Type: " + answer.type +
                          "\r\nContent-Length: " + QByteArray::number(answer.body.size()) + "\r\n\r\n" + answer.body);
        }
    }

    Handler _handler;
    QHash<QTcpSocket*, QByteArray> _buffers;
    // Last: its sockets are deleted with it, and each says it disconnected.
    QTcpServer _server;
};

}  // namespace torvan::bench
