#pragma once
// Answers the service's requests in process, without a socket: every request
// gets the answer set for its path, or the default answer. Installed through
// network::setServiceManagerFactory, so ApiClient runs its real code on it.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <utility>

namespace torvan::fuzz {

struct CannedAnswer {
    int status = 200;  // 0: no HTTP status at all (a broken exchange)
    QList<std::pair<QByteArray, QByteArray>> headers{{"Content-Type", "application/json"}};
    QByteArray body;
};

class CannedNetwork {
public:
    // Installs the in-process manager for every ApiClient made from now on.
    static void install();
    static void uninstall();

    // The answer for requests without an answer of their own.
    static void setDefault(CannedAnswer answer);
    // The answer for one method and path (the query is ignored), e.g. "POST /api/auth/login".
    static void setAnswer(const QByteArray& method, const QString& path, CannedAnswer answer);
    static void clear();

    static CannedAnswer answerFor(const QByteArray& method, const QString& path);
    // Requests answered since the last clear().
    static int requestCount();
};

}  // namespace torvan::fuzz
