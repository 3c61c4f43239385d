/*
 * Builds the JSON answers that the feed tests serve and reads back what the tested screens did
 * with them. The record builders make single items, publications numbers a run of them, feedPage
 * wraps a run in its page envelope, and pageTarget names the request such a page answers.
 * OpenedLinks and adEvents collect the effects: the links opened and the advertisement events
 * posted. OpenedLinks swaps the program's link opener for as long as it lives, so it belongs in
 * the scope of one test.
 */
#pragma once
// Shared pieces of the feed's widget tests: a controller over the fake service
// with scripted feed pages, market data and advertisements, and recorded
// external links.

#include "core/app_controller_fixture.h"
#include "core/external_links.h"
#include "support/widget_helpers.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QUrl>

// Lets a Json travel in a QVariant, which QTest's data columns and QFETCH rely on. The macro
// specialises a Qt template, so it stands outside any namespace and before the first such use.
Q_DECLARE_METATYPE(torvan::Json)

namespace torvan::test {

inline const QString kAdsTarget = QStringLiteral("/api/ads?platform=windows&placements=feed_top,feed_inline,section_top");

inline Json bookedAd(qint64 id, const char* placement, const char* token) {
    return Json{{"id", id},
                {"placement", placement},
                {"is_house", false},
                {"advertiser_name", "ООО Свар"},
                {"advertiser_inn", "7701234567"},
                {"erid", "2VtzqwXyZ1"},
                {"title", "Инверторы для ручной дуговой сварки"},
                {"description", "Скидка 15 % на аппараты серии ПРО до конца месяца."},
                {"cta_label", "Выбрать аппарат"},
                {"target_url", "https://svar.example/promo"},
                {"tracking_token", token}};
}

inline Json publication(qint64 id, const char* type = "question") {
    return Json{{"id", id},
                {"type", type},
                {"title", "Публикация " + std::to_string(id)},
                {"body", "Подскажите режимы сварки трубы 57×3 из стали 20 в потолочном положении."},
                {"city", "Екатеринбург"},
                {"answer_count", 2},
                {"published_at", "2026-12-16T08:00:00Z"}};
}

inline JsonList publications(qint64 firstId, int count, const char* type = "question") {
    JsonList list;
    for (int i = 0; i < count; ++i) list.push_back(publication(firstId + i, type));
    return list;
}

// An empty list still gives an items array, not a missing key. The total stays 0 however many
// items there are: feedPage(publications(1, 20), 1, 3) says page 1 of 3, with 20 items and a total
// of 0.
inline Json feedPage(const JsonList& items, qint64 page, qint64 pages) {
    Json answer = Json::object();
    answer["items"] = Json::array();
    for (const Json& item : items) answer["items"].push_back(item);
    answer["pagination"] = Json{{"page", page}, {"pages", pages}, {"total", 0}};
    return answer;
}

inline QString pageTarget(qint64 page) {
    return QStringLiteral("/api/publications?per_page=20&page=") + QString::number(page);
}

inline Json marketRecord() {
    return Json{{"rates", Json::array({Json{{"code", "USD"}, {"value", 92.4512}},
                                       Json{{"code", "EUR"}, {"value", 100.1}},
                                       Json{{"code", "CNY"}, {"value", 12.34567}}})},
                {"commodities",
                 Json::array({Json{{"key", "brent"},
                                   {"current", 74.2},
                                   {"change_percent", 1.36},
                                   {"points", Json::array({Json{{"value", 72.1}}, Json{{"value", 73.4}},
                                                           Json{{"value", 72.8}}, Json{{"value", 74.9}},
                                                           Json{{"value", 74.2}}})}},
                              Json{{"key", "gas"},
                                   {"current", 3.12},
                                   {"change_percent", -2.4},
                                   {"points", Json::array({Json{{"value", 3.4}}, Json{{"value", 3.3}},
                                                           Json{{"value", 3.35}}, Json{{"value", 3.18}},
                                                           Json{{"value", 3.12}}})}}})}};
}

// Records the addresses handed to the system while it lives.
struct OpenedLinks {
    OpenedLinks() {
        // The lambda holds this object's address, so the object must stay where it was built; a
        // copy would leave the opener writing into the first one.
        previous = setExternalUrlOpener([this](const QUrl& url) {
            urls.append(url);
            return true;
        });
    }
    ~OpenedLinks() { setExternalUrlOpener(std::move(previous)); }
    QList<QUrl> urls;
    ExternalUrlOpener previous;
};

// Runs the event loop a little: layouts, queued shows and scroll ranges settle.
inline void settle() {
    // One pass can post events that only a later pass delivers, such as a layout request after a
    // show, hence several rounds.
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

inline QList<RecordedRequest> adEvents(const ControllerRig& rig) {
    QList<RecordedRequest> events;
    for (const auto& request : rig.service.requests()) {
        // The closing slash keeps the load out: kAdsTarget has a question mark at that place, and
        // it is not a POST either.
        if (request.method == "POST" && request.path().startsWith(QStringLiteral("/api/ads/"))) events.append(request);
    }
    return events;
}

}  // namespace torvan::test
