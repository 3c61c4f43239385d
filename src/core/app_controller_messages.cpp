// Conversations with one member: starting one, its messages, sending text and files.

#include "core/app_controller.h"

namespace torvan {

namespace {

// Both path helpers of this kind end without a slash, so callers append the part they need: for id
// 42, "/conversations/42" plus "/messages".
QString conversationPath(qint64 conversationId) {
    return QStringLiteral("/conversations/") + QString::number(conversationId);
}

// The object under "message" of a send's answer.
Json messageOf(const Json& answer) {
    const Json& message = json::at(answer, "message");
    if (!message.is_object()) throw ApiException::malformed();
    // Returned by value: the reference points into the answer, while the caller needs a message it
    // can move into its list.
    return message;
}

}  // namespace

// Throws before any request when nobody is signed in. The new id is checked before the
// conversation list is reloaded, and the caller gets it only after that reload has finished.
QCoro::Task<qint64> AppController::startConversation(qint64 userId) {
    if (!isSignedIn()) throw ApiException(ApiException::kSignInRequired);
    Json body = Json::object();
    body["user_id"] = userId;
    const Json answer = co_await _api.postJson(QStringLiteral("/conversations"), std::move(body));
    const Json& id = json::at(answer, "id");
    if (!id.is_number()) throw ApiException::malformed();
    co_await loadConversations();
    co_return json::integer(id);
}

// Returns true only when the messages were loaded and the read report also went through. False
// therefore doesn't mean that the list is empty or old: the report alone may have failed.
QCoro::Task<bool> AppController::loadMessages(qint64 conversationId) {
    const quint64 generation = _sessionGeneration;
    const QString path = conversationPath(conversationId);
    // The subscript creates an empty entry for a conversation seen for the first time, so the load
    // has a list to fill.
    ListState<>* messages = &_messages[conversationId];
    auto loading = _trackLoad(messages, Area::Messages, true, [this, path, messages, generation] {
        return _fetchItems(path + QStringLiteral("/messages"), &messages->items, generation);
    });
    try {
        co_await std::move(loading);
        // The user changed while the load was running, so no read report may go out under the new
        // session.
        if (!_isCurrentSession(generation)) co_return false;
        // Shown before the read report, which may fail on its own.
        co_await _api.postJson(path + QStringLiteral("/read"));
        co_return true;
    } catch (const std::exception& e) {
        // The chat starts this without waiting; its list stays as it was.
        qCInfo(lcController) << "messages of conversation" << conversationId << "not loaded:" << e.what();
    }
    co_return false;
}

// The text is trimmed, and nothing is added to the list until the service has answered: a failed
// request throws and leaves the shown messages as they were.
QCoro::Task<> AppController::sendMessage(qint64 conversationId, QString body) {
    const quint64 generation = _sessionGeneration;
    Json request = Json::object();
    request["body"] = json::toStd(body.trimmed());
    const Json answer = co_await _api.postJson(conversationPath(conversationId)
                                                   + QStringLiteral("/messages"),
                                               std::move(request));
    Json message = messageOf(answer);
    // A change of user empties the message lists and raises the generation. Without this test, a
    // late answer would put the previous user's message into the new user's data.
    if (!_isCurrentSession(generation)) co_return;
    _messages[conversationId].items.push_back(std::move(message));
    _notify(Area::Messages);
    co_await loadConversations();
}

// Follows the same order as sendMessage, but the file goes to the "/attachments" path, and the
// service answers with the finished message that is then shown.
QCoro::Task<> AppController::sendMessageAttachment(qint64 conversationId, QString filePath) {
    const quint64 generation = _sessionGeneration;
    const Json answer = co_await _api.upload(conversationPath(conversationId)
                                                 + QStringLiteral("/attachments"),
                                             filePath);
    Json message = messageOf(answer);
    if (!_isCurrentSession(generation)) co_return;
    _messages[conversationId].items.push_back(std::move(message));
    _notify(Area::Messages);
    co_await loadConversations();
}

}  // namespace torvan
