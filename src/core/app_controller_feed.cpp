// Loaders of the feed, the user's publications, the per-type directories and the news.

#include "core/app_controller.h"

#include "core/async.h"

#include <algorithm>

namespace torvan {

namespace {

// Loads paged publications for the feed, the news, the user's own list and the directories by
// type. Feed and news each number their loads: a newer load raises the number, and an answer that
// comes back with an older one is dropped, so a late page cannot mix into a replaced list. The
// page number moves forward only with an answer, which lets a failed next page be asked for again.
// Directory loads collect their pages locally and store the result at the end.
void appendAll(JsonList& list, JsonList items) {
    list.insert(list.end(), std::make_move_iterator(items.begin()),
                std::make_move_iterator(items.end()));
}

}  // namespace

QCoro::Task<> AppController::loadFeed(bool refresh) {
    // Kept because a refresh sets the page to 1 before its answer is known; a failed refresh puts
    // this value back.
    const qint64 previousPage = _feed.page;
    if (refresh) {
        if (_feed.loading) co_return;
        _feed.page = 1;
    } else {
        // A next page waits for no refresh: the refresh decides what page 1 is.
        if (_feed.loadingMore || _feed.loading || !_feed.hasMore()) co_return;
    }
    // A refresh supersedes a next page that is still on its way.
    const quint64 generation = ++_feedGeneration;
    // With page 3 loaded, a next page asks for 4 while _feed.page stays 3 until the answer
    // arrives.
    const qint64 page = refresh ? 1 : _feed.page + 1;
    auto loading = _trackLoad(
        &_feed, Area::Feed, false,
        [this, refresh, page, previousPage, generation] {
            return _fetchFeedPage(refresh, page, previousPage, generation);
        },
        !refresh);
    co_await std::move(loading);
}

QCoro::Task<> AppController::_fetchFeedPage(bool refresh, qint64 page, qint64 previousPage,
                                            quint64 generation) {
    const QString path = QStringLiteral("/publications")
                         + json::queryString({{"per_page", QStringLiteral("20")}, {"page", QString::number(page)}});
    std::optional<ApiException> failure;
    Json answer;
    try {
        answer = co_await _api.getJson(path);
    } catch (const ApiException& e) {
        failure = e;
    }
    if (failure) {
        qCInfo(lcController) << "feed load failed with status" << failure->statusCode;
        // A failure of a superseded load must not mark the app offline or put an error over the
        // newer load's result.
        if (generation == _feedGeneration) {
            _offline = true;
            _feed.error = failure->message;
            // The old items are still shown after a failed refresh. With pages 1 to 3 loaded the
            // page returns to 3, so the next one asked for is 4 and not a second copy of 2.
            if (refresh) _feed.page = previousPage;
        }
        co_return;
    }
    // Without this check, a next page of the old list could be appended behind the refreshed first
    // page.
    if (generation != _feedGeneration) {
        qCInfo(lcController) << "feed page" << page << "superseded by a refresh; answer dropped";
        co_return;
    }
    JsonList items = _mapList(json::at(answer, "items"));
    if (refresh) {
        _feed.items = std::move(items);
    } else {
        appendAll(_feed.items, std::move(items));
    }
    const Json& pagination = json::at(answer, "pagination");
    // If the answer names no page, the requested one counts; if it names no page count, 1 is
    // taken.
    _feed.page = json::optionalInteger(pagination, "page").value_or(page);
    _feed.pages = json::optionalInteger(pagination, "pages").value_or(1);
    _offline = false;
    try {
        co_await _saveFeedCache();
    } catch (const std::exception& e) {
        // The feed has loaded; only the copy for the next start is missing.
        qCWarning(lcController) << "feed cache not saved:" << e.what();
    }
}

QCoro::Task<> AppController::loadMyPublications() {
    if (!isSignedIn()) co_return;
    const quint64 generation = _sessionGeneration;
    try {
        const Json answer = co_await _api.getJson(QStringLiteral("/me/publications"));
        // The user may have changed during the request, and this list belongs to the one who
        // asked.
        if (!_isCurrentSession(generation)) co_return;
        _myPublications = _mapList(json::at(answer, "items"));
        _notify(Area::OwnPublications);
    } catch (const std::exception& e) {
        qCInfo(lcController) << "own publications not loaded:" << e.what();
    }
}

// Gathers the pages one after another into a single list. A failure on any page ends the coroutine
// with the exception, so the caller never gets a partly filled list.
QCoro::Task<JsonList> AppController::loadPublicationDirectory(QString city, QString type) {
    constexpr qint64 kMaxPages = 20;
    JsonList all;
    // One page is enough to learn the real count, so the loop starts with a limit of 1 and raises
    // it from the answer.
    qint64 limit = 1;
    for (qint64 page = 1; page <= limit; ++page) {
        // Built apart from the await: GCC cannot keep the parts' literals in the frame.
        const QString path = QStringLiteral("/publications")
                             + json::queryString({{"per_page", QStringLiteral("50")},
                                                  {"page", QString::number(page)},
                                                  {"type", type},
                                                  {"city", city}});
        const Json answer = co_await _api.getJson(path);
        appendAll(all, _mapList(json::at(answer, "items")));
        const Json& pagination = json::at(answer, "pagination");
        // The count is read anew after each page. A count of 3 gives pages 1 to 3, 0 becomes 1,
        // and 90 is cut to 20, which at 50 per page means at most 1000 entries.
        limit = std::clamp<qint64>(json::integer(pagination, "pages", 1), 1, kMaxPages);
    }
    co_return all;
}

QCoro::Task<> AppController::loadPublicationDirectories(QStringList types) {
    std::vector<QCoro::Task<JsonList>> loads;
    loads.reserve(types.size());
    // A QCoro task starts running when it is created, so the requests for the types overlap; the
    // loop below only collects them.
    for (const QString& type : types) loads.push_back(loadPublicationDirectory({}, type));

    std::vector<std::optional<JsonList>> results(loads.size());
    for (std::size_t i = 0; i < loads.size(); ++i) {
        try {
            // Caught per type, so one failed directory does not stop the others from being
            // collected. Slot i belongs to types[i].
            results[i] = co_await std::move(loads[i]);
        } catch (const std::exception& e) {
            qCInfo(lcController) << "directory" << types[qsizetype(i)] << "not loaded:" << e.what();
        }
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        const QString& type = types[qsizetype(i)];
        // A failed type keeps the list it had.
        _publicationDirectories.insert(type, results[i] ? std::move(*results[i])
                                                        : _publicationDirectories.value(type));
    }
    _notify(Area::Directories);
}

QCoro::Task<> AppController::loadNews(bool append, std::optional<QString> category) {
    const QString trimmed = category ? category->trimmed() : QString();
    // No category and an empty one compare as equal here.
    const QString current = _newsCategory.value_or(QString());
    // A fresh load of another category replaces the running load; anything else waits its turn.
    if (_news.busy() && (append || trimmed == current)) co_return;
    if (append && (trimmed != current || !_news.hasMore())) co_return;
    // Raised only after the early returns, since a call that does nothing must not make the
    // running load's answer stale.
    const quint64 generation = ++_newsGeneration;
    if (!append) {
        // Cleared before the request, so entries of the old category are not shown under the new
        // one while it loads.
        _news.items.clear();
        _newsCategory = category ? std::optional<QString>(trimmed) : std::nullopt;
        _news.page = 1;
        _news.pages = 1;
        // A next page still on its way belonged to the list replaced here.
        _news.loadingMore = false;
    }

    const qint64 page = append ? _news.page + 1 : 1;
    const QString path = QStringLiteral("/publications")
                         + json::queryString({{"type", QStringLiteral("news")},
                                              {"per_page", QStringLiteral("50")},
                                              {"page", QString::number(page)},
                                              {"category", trimmed}});
    // A superseded load leaves the list and its flags to the newer one.
    auto loading = _trackLoad(
        &_news, Area::News, false,
        [this, path, append, page, generation] { return _fetchNewsPage(path, append, page, generation); }, append,
        [this, generation] { return generation == _newsGeneration; });
    try {
        co_await std::move(loading);
    } catch (const std::exception& e) {
        qCInfo(lcController) << "news not loaded:" << e.what();
    }
}

QCoro::Task<> AppController::_fetchNewsPage(QString path, bool append, qint64 page, quint64 generation) {
    const Json answer = co_await _api.getJson(path);
    // Checked before the list is touched: the category may have changed during the request.
    if (generation != _newsGeneration) co_return;
    JsonList items = _mapList(json::at(answer, "items"));
    if (append) {
        appendAll(_news.items, std::move(items));
    } else {
        _news.items = std::move(items);
    }
    const Json& pagination = json::at(answer, "pagination");
    const Json none;
    const bool paged = pagination.is_object();
    // Page comes first because the page count falls back to it. Page 3 without pagination data
    // gives page 3 of 3.
    _news.page = _intValue(paged ? json::at(pagination, "page") : none, page);
    _news.pages = _intValue(paged ? json::at(pagination, "pages") : none, _news.page);
}

}  // namespace torvan
