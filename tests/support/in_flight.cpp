/*
 * Sums two sources, where a null client or an absent application adds zero; the child search is
 * recursive, so replies nested under managers count.
 */
#include "support/in_flight.h"

#include "core/api_client.h"

#include <QCoreApplication>
#include <QNetworkReply>

namespace torvan::test {

int exchangesInFlight(const ApiClient* api) {
    int count = api ? api->requestsInFlight() : 0;
    if (auto* app = QCoreApplication::instance()) {
        for (const QNetworkReply* reply : app->findChildren<QNetworkReply*>()) {
            if (!reply->isFinished()) ++count;
        }
    }
    return count;
}

}  // namespace torvan::test
