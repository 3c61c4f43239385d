// Loaders of the feed, the user's publications, the per-type directories and the news.

#include "core/app_controller.h"

#include "core/async.h"

#include <algorithm>

namespace torvan {

namespace {

void appendAll(JsonList& list, JsonList items) {
    list.insert(list.end(), std::make_move_iterator(items.begin()),
                std::make_move_iterator(items.end()));
}

}  // namespace

QCoro::Task<> AppController::loadFeed(bool refresh) {
    const qint64 previousPage = _feedPage;
    if (refresh) {
        if (_feedRefreshing) co_return;
        _feedRefreshing = true;
        _feedPage = 1;
    } else {
        // A next page waits for no refresh: the refresh decides what page 1 is.
        if (_feedLoadingMore || _feedRefreshing || _feedPage >= _feedPages) co_return;
        _feedLoadingMore = true;
    }
    // A refresh supersedes a next page that is still on its way.
    const quint64 generation = ++_feedGeneration;
    bool& busy = refresh ? _feedRefreshing : _feedLoadingMore;
    notifyListeners();

    const qint64 page = refresh ? 1 : _feedPage + 1;
    try {
        const Json answer = co_await _api.getJson(
            QStringLiteral("/publications?per_page=20&page=") + QString::number(page));
        if (generation == _feedGeneration) {
            JsonList items = _mapList(json::at(answer, "items"));
            if (refresh) {
                _feed = std::move(items);
            } else {
                appendAll(_feed, std::move(items));
            }
            const Json& pagination = json::at(answer, "pagination");
            _feedPage = json::isNumber(pagination, "page") ? json::integer(pagination, "page") : page;
            _feedPages = json::isNumber(pagination, "pages") ? json::integer(pagination, "pages") : 1;
            _offline = false;
            try {
                co_await _saveFeedCache();
            } catch (const std::exception& e) {
                // The feed has loaded; only the copy for the next start is missing.
                qCWarning(lcController) << "feed cache not saved:" << e.what();
            }
        } else {
            qCInfo(lcController) << "feed page" << page << "superseded by a refresh; answer dropped";
        }
    } catch (const ApiException& e) {
        qCInfo(lcController) << "feed load failed with status" << e.statusCode;
        if (generation == _feedGeneration) {
            _offline = true;
            if (refresh) _feedPage = previousPage;
        }
    } catch (...) {
        busy = false;
        notifyListeners();
        throw;
    }
    busy = false;
    notifyListeners();
}

QCoro::Task<> AppController::loadMyPublications() {
    if (!isSignedIn()) co_return;
    const quint64 generation = _sessionGeneration;
    try {
        const Json answer = co_await _api.getJson(QStringLiteral("/me/publications"));
        if (!_isCurrentSession(generation)) co_return;
        _myPublications = _mapList(json::at(answer, "items"));
        notifyListeners();
    } catch (const std::exception& e) {
        qCInfo(lcController) << "own publications not loaded:" << e.what();
    }
}

QCoro::Task<JsonList> AppController::loadPublicationDirectory(QString city, QString type) {
    constexpr qint64 kMaxPages = 20;
    JsonList all;
    qint64 limit = 1;
    for (qint64 page = 1; page <= limit; ++page) {
        QString path = QStringLiteral("/publications?per_page=50&page=") + QString::number(page);
        if (!type.isEmpty()) path += QStringLiteral("&type=") + json::encodeQueryComponent(type);
        if (!city.isEmpty()) path += QStringLiteral("&city=") + json::encodeQueryComponent(city);
        const Json answer = co_await _api.getJson(path);
        appendAll(all, _mapList(json::at(answer, "items")));
        const Json& pagination = json::at(answer, "pagination");
        limit = std::clamp<qint64>(json::integer(pagination, "pages", 1), 1, kMaxPages);
    }
    co_return all;
}

QCoro::Task<> AppController::loadPublicationDirectories(QStringList types) {
    std::vector<QCoro::Task<JsonList>> loads;
    loads.reserve(types.size());
    for (const QString& type : types) loads.push_back(loadPublicationDirectory({}, type));

    std::vector<std::optional<JsonList>> results(loads.size());
    for (std::size_t i = 0; i < loads.size(); ++i) {
        try {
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
    notifyListeners();
}

QCoro::Task<> AppController::loadNews(bool append, std::optional<QString> category) {
    const QString trimmed = category ? category->trimmed() : QString();
    const QString current = _newsCategory.value_or(QString());
    // A fresh load of another category replaces the running load; anything else waits its turn.
    if (_newsLoading && (append || trimmed == current)) co_return;
    if (append && (trimmed != current || _newsPage >= _newsPages)) co_return;
    const quint64 generation = ++_newsGeneration;
    _newsLoading = true;
    if (!append) {
        _news.clear();
        _newsCategory = category ? std::optional<QString>(trimmed) : std::nullopt;
        _newsPage = 1;
        _newsPages = 1;
    }
    notifyListeners();

    const qint64 page = append ? _newsPage + 1 : 1;
    QString path = QStringLiteral("/publications?type=news&per_page=50&page=") + QString::number(page);
    if (!trimmed.isEmpty()) path += QStringLiteral("&category=") + json::encodeQueryComponent(trimmed);
    try {
        const Json answer = co_await _api.getJson(path);
        if (generation != _newsGeneration) co_return;  // superseded: the newer load owns the list
        JsonList items = _mapList(json::at(answer, "items"));
        if (append) {
            appendAll(_news, std::move(items));
        } else {
            _news = std::move(items);
        }
        const Json& pagination = json::at(answer, "pagination");
        const Json none;
        const bool paged = pagination.is_object();
        _newsPage = _intValue(paged ? json::at(pagination, "page") : none, page);
        _newsPages = _intValue(paged ? json::at(pagination, "pages") : none, _newsPage);
    } catch (const std::exception& e) {
        qCInfo(lcController) << "news not loaded:" << e.what();
        if (generation != _newsGeneration) co_return;
    }
    _newsLoading = false;
    notifyListeners();
}

}  // namespace torvan
