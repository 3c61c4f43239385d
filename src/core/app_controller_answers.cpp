// The answers of a question: loading them in date order and adding one with photos.

#include "core/app_controller.h"

#include <algorithm>

namespace torvan {

namespace {

// "created_at" as plain text; a missing one reads "null" and so sorts after any date.
std::string createdAtKey(const Json& answer) {
    const Json& value = json::at(answer, "created_at");
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

QString answersPath(qint64 questionId) {
    return QStringLiteral("/questions/") + QString::number(questionId) + QStringLiteral("/answers");
}

}  // namespace

QCoro::Task<JsonList> AppController::loadAnswers(qint64 questionId) {
    const Json answer = co_await _api.getJson(answersPath(questionId));
    JsonList items = _mapList(json::at(answer, "items"));
    std::stable_sort(items.begin(), items.end(), [](const Json& a, const Json& b) {
        return createdAtKey(a) < createdAtKey(b);
    });
    _answersByQuestion.insert(questionId, items);
    _notify(Area::Answers);
    co_return items;
}

QCoro::Task<> AppController::addAnswer(qint64 questionId, QString body, QStringList media) {
    // An answer carries at most three photos; further ones are dropped.
    if (media.size() > kMaxAnswerFiles) media = media.mid(0, kMaxAnswerFiles);
    Json request = Json::object();
    request["body"] = json::toStd(body.trimmed());
    const Json answer = co_await _api.postJson(answersPath(questionId), std::move(request));
    const Json& id = json::at(answer, "id");
    if (!id.is_number()) throw ApiException::malformed();

    // The answer exists from here on; a failure below must not invite a second one.
    std::optional<ApiException> uploadFailure;
    const int uploaded = co_await _uploadFiles(
        QStringLiteral("/answers/") + QString::number(json::integer(id)) + QStringLiteral("/media"),
        media, &uploadFailure);
    try {
        co_await loadAnswers(questionId);
    } catch (const std::exception& e) {
        qCWarning(lcController) << "answers not reloaded after a new answer:" << e.what();
    }
    if (uploadFailure) {
        throw MediaUploadError(QStringLiteral("Ответ опубликован, но не все фото загружены."),
                               *uploadFailure, answer, uploaded);
    }
}

}  // namespace torvan
