// Professional tests: the catalogue with its facets, an attempt from start to
// submission, and the user's progress and history.

#include "core/app_controller.h"
#include "core/professional_test_answers.h"
#include "core/professional_test_query.h"

#include "core/async.h"

#include <QStringList>

namespace torvan {

namespace {

// Whether a catalogue filter narrows the list: "all" and empty do not.
bool selects(const QString& value) {
    // The comparison is exact and case-sensitive: "All" would be taken as a real filter value.
    return !value.isEmpty() && value != u"all";
}

// Builds one filter string for both the test list and its facets. A choice of "all" is turned into
// an empty value, the search text is trimmed, and a page below 1 becomes 1, so both 0 and -3 ask
// for the first page.
QString catalogueQuery(const AppController::ProfessionalTestQuery& query) {
    const auto selected = [](const QString& value) { return selects(value) ? value : QString(); };
    return json::queryString({
        {"program", selected(query.program)},
        {"search", query.search.trimmed()},
        {"group", selected(query.group)},
        {"specialty", selected(query.specialty)},
        {"grade", selected(query.grade)},
        {"process", selected(query.process)},
        {"page", QString::number(std::max<qint64>(query.page, 1))},
        {"per_page", QStringLiteral("30")},
    });
}

// The path is taken by value so that it lives in the coroutine while the request runs. The two
// pointers must stay valid until it finishes. On failure the exception leaves *out untouched.
QCoro::Task<> fetchInto(ApiClient* api, QString path, Json* out) {
    *out = co_await api->getJson(path);
}

// The "attempt" of an answer; an attempt that is not an object cannot be shown.
Json attemptOf(const Json& answer) {
    const Json& attempt = json::at(answer, "attempt");
    if (!attempt.is_object()) throw ApiException::malformed();
    // Copied, because the reference points into an answer that ends with the calling coroutine.
    return attempt;
}

}  // namespace

// Fetches the list and the facets side by side with the same filters, then joins them into one
// object with the keys "tests", "facets" and "pagination".
QCoro::Task<Json> AppController::loadProfessionalTests(ProfessionalTestQuery query) {
    const QString filters = catalogueQuery(query);
    Json tests;
    Json facets;
    // Both fetches write into locals of this coroutine, so it must not go on or end before the two
    // of them are done.
    co_await async::whenAllSettled(
        fetchInto(&_api, QStringLiteral("/professional-tests") + filters, &tests),
        fetchInto(&_api, QStringLiteral("/professional-test-facets") + filters, &facets));
    Json result = Json::object();
    // Set before the loop so that the key holds an array even when there are no items.
    result["tests"] = Json::array();
    for (Json& test : _mapList(json::at(tests, "items"))) result["tests"].push_back(std::move(test));
    result["facets"] = std::move(facets);
    result["pagination"] = json::object(tests, "pagination");
    co_return result;
}

QCoro::Task<Json> AppController::startProfessionalTest(qint64 testId) {
    // Sent without a body.
    const Json answer = co_await _api.postJson(QStringLiteral("/professional-tests/")
                                               + QString::number(testId)
                                               + QStringLiteral("/attempts"));
    co_return attemptOf(answer);
}

// Sends all answers in one request. An answer with question "7" and option "2" becomes
// {"question_id": "7", "option_id": "2"} in the "answers" array; the ids travel as strings. With
// no answers the array is sent empty.
QCoro::Task<Json> AppController::submitProfessionalTest(qint64 attemptId,
                                                        ProfessionalTestAnswers answers) {
    Json list = Json::array();
    for (const auto& [questionId, optionId] : answers.entries()) {
        Json entry = Json::object();
        entry["question_id"] = json::toStd(questionId);
        entry["option_id"] = json::toStd(optionId);
        list.push_back(std::move(entry));
    }
    Json body = Json::object();
    body["answers"] = std::move(list);
    const Json answer = co_await _api.postJson(QStringLiteral("/professional-test-attempts/")
                                                   + QString::number(attemptId)
                                                   + QStringLiteral("/submit"),
                                               std::move(body));
    // The submitted attempt is checked like a newly started one, so a screen gets an object in
    // both cases or an exception.
    co_return attemptOf(answer);
}

QCoro::Task<Json> AppController::loadProfessionalTestProgress() {
    co_return co_await _api.getJson(QStringLiteral("/me/professional-test-progress"));
}

// One request with a fixed limit of 50; there is no paging for older attempts here.
QCoro::Task<JsonList> AppController::loadProfessionalTestHistory() {
    const Json answer = co_await _api.getJson(QStringLiteral("/me/professional-test-attempts?limit=50"));
    co_return _mapList(json::at(answer, "items"));
}

}  // namespace torvan
