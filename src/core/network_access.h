#pragma once
// Network policies shared by the service client and the file downloads.

#include <QUrl>

class QNetworkAccessManager;
class QNetworkRequest;
class QObject;

namespace torvan::network {

// A manager for the service: no cookie storage, no disk cache.
QNetworkAccessManager* createServiceManager(QObject* parent);

// Per-request policy: redirects verified by the caller, no cache, no cookies,
// no credentials from the platform.
void applyServicePolicy(QNetworkRequest& request);

// Same scheme, host and port (default ports filled in).
bool sameOrigin(const QUrl& a, const QUrl& b);

}  // namespace torvan::network
