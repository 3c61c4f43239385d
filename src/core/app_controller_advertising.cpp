// The advertising placements with the house advertisement, ad events and the market data.

#include "core/app_controller.h"

#include <QUrl>

namespace torvan {

namespace {

// The advertisement shown where nobody booked the placement: it invites advertisers.
Json houseAdvertisement(const QString& placement) {
    QUrl site(ApiClient::siteOrigin());
    // The link uses https whatever scheme the site origin has.
    site.setScheme(QStringLiteral("https"));
    Json ad = Json::object();
    // The zero id, like the empty tracking token below, makes trackAdEvent return early, so this
    // advertisement sends no events.
    ad["id"] = 0;
    ad["is_house"] = true;
    ad["placement"] = json::toStd(placement);
    ad["advertiser_name"] = "Torvan";
    ad["title"] = "Место для рекламы";
    ad["description"] = "Покажите оборудование, материалы или услуги профессиональной аудитории "
                        "сварочной отрасли.";
    ad["image_url"] = "";
    ad["target_url"] = json::toStd(site.toString(QUrl::StripTrailingSlash) + QStringLiteral("/?support=1"));
    ad["cta_label"] = "Разместить рекламу";
    ad["tracking_token"] = "";
    return ad;
}

}  // namespace

// A failed load is logged and ends here. It also empties the map, so adForPlacement then falls
// back to the house advertisement for every placement.
QCoro::Task<> AppController::loadAds() {
    try {
        const Json answer = co_await _api.getJson(
            QStringLiteral("/ads?platform=windows&placements=feed_top,feed_inline,section_top"));
        // Filled aside and moved in only after the whole answer is read, so the earlier
        // advertisements stay available during the request.
        QMap<QString, Json> byPlacement;
        for (Json& ad : _mapList(json::at(answer, "items"))) {
            const Json& placement = json::at(ad, "placement");
            // A placement that is not a string is keyed by its JSON text, so the number 3 becomes
            // "3". The key must be built before ad is moved, because placement refers into it.
            const QString key =
                placement.is_string() ? json::text(placement) : json::fromStd(placement.dump());
            // Insert replaces an equal key: of two items for feed_top, the later one is kept.
            byPlacement.insert(key, std::move(ad));
        }
        _adsByPlacement = std::move(byPlacement);
        _notify(Area::Advertisements);
    } catch (const std::exception& e) {
        qCInfo(lcController) << "ads not loaded:" << e.what();
        _adsByPlacement.clear();
    }
}

// Returns a copy, and before the first successful load that is the house advertisement.
Json AppController::adForPlacement(const QString& placement) const {
    const auto booked = _adsByPlacement.constFind(placement);
    if (booked != _adsByPlacement.constEnd()) return *booked;
    return houseAdvertisement(placement);
}

// Both arguments are taken by value, so they outlast the suspension during the request.
QCoro::Task<> AppController::trackAdEvent(Json ad, QString event) {
    const qint64 id = json::integer(ad, "id");
    const QString token = json::text(ad, "tracking_token");
    if (id <= 0 || token.isEmpty()) co_return;
    Json body = Json::object();
    body["event"] = json::toStd(event);
    body["tracking_token"] = json::toStd(token);
    try {
        co_await _api.postJson(QStringLiteral("/ads/") + QString::number(id) + QStringLiteral("/events"),
                               std::move(body));
    } catch (const std::exception& e) {
        // Reports are best effort; the card goes on either way.
        qCDebug(lcController) << "ad event not reported:" << e.what();
    } catch (...) {
        // Catches what does not derive from std::exception, so no failure of the request reaches
        // the caller.
        qCDebug(lcController) << "ad event not reported";
    }
}

QCoro::Task<> AppController::loadMarketData() {
    try {
        // Assigned only once the request succeeds, so a failure keeps the previous market data,
        // where loadAds would clear its map. The notification follows the assignment so that
        // listeners read the new values.
        _marketData = co_await _api.getJson(QStringLiteral("/market-data"));
        _notify(Area::Market);
    } catch (const std::exception& e) {
        qCInfo(lcController) << "market data not loaded:" << e.what();
    }
}

}  // namespace torvan
