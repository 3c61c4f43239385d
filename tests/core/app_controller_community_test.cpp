/*
 * Checks the controller's chat and notification calls: starting a conversation, loading and
 * sending messages, uploading an attachment and marking notifications read. A shared helper signs
 * in and scripts a working answer for the usual requests, and a test then scripts the same method
 * and address again to bring in a failure or different data. After the call, the tests compare the
 * request order, the stored messages or lists, and in some cases what was visible when the change
 * signal fired. Loading messages reports failure through its result and the chat's state, while
 * starting, sending and marking all as read throw.
 */
#include "core/app_controller_fixture.h"
#include "support/json_compare.h"
#include "support/expect_api_error.h"

#include <QFile>
#include <QTest>

using namespace torvan;
using namespace torvan::test;

namespace {

// A signed-in rig with every request of this family answered; requests cleared.
void signInForChat(ControllerRig& rig) {
    // User 3 is also the sender_id in the scripted answers to sent messages, while the loaded
    // message comes from user 9.
    rig.signIn(userRecord(3));
    rig.script.answer("POST", "/api/conversations", jsonAnswer(Json{{"id", 44}}, 201));
    rig.script.answer("GET", "/api/conversations/44/messages",
                      jsonAnswer(listOf({Json{{"id", 1}, {"sender_id", 9}, {"body", "Привет"}}})));
    rig.script.answer("POST", "/api/conversations/44/read", FakeAnswer::empty());
    // The new message arrives nested under "message"; the tests expect the inner object in the
    // stored list, without that wrapper.
    rig.script.answer("POST", "/api/conversations/44/messages",
                      jsonAnswer(Json{{"message", {{"id", 2}, {"sender_id", 3}, {"body", "Добрый день"}}}}, 201));
    rig.script.answer("POST", "/api/conversations/44/attachments",
                      jsonAnswer(Json{{"message", {{"id", 3}, {"sender_id", 3}, {"attachments", Json::array()}}}}, 201));
    rig.script.answer("POST", "/api/notifications/read-all", FakeAnswer::empty());
    rig.script.answer("POST", "/api/auth/logout", FakeAnswer::empty());
    // Must stay last, so that sign-in traffic does not shift the positions the tests read.
    rig.service.clearRequests();
}

}  // namespace

// Each test owns a fresh rig. The signed-out test skips the sign-in helper; the others start from
// it.
class AppControllerCommunityTest : public QObject {
    Q_OBJECT
private slots:
    void signedOutConversationStartIsRefused();
    void conversationStartReloadsConversations();
    void conversationWithoutIdIsMalformed();
    void messagesAreStoredThenReportedRead();
    void messagesStayShownWhenReadReportFails();
    void failedMessagesLoadKeepsTheListAndItsError();
    void messagesOfPreviousUserAreDropped();
    void sentMessageIsTrimmedAndAppended();
    void failedSendAppendsNothing();
    void attachmentIsUploadedAndAppended();
    void readAllReloadsNotifications();
    void failedReadAllRaisesAndKeepsMarks();
};

void AppControllerCommunityTest::signedOutConversationStartIsRefused() {
    ControllerRig rig;
    try {
        runTask(rig.controller->startConversation(9));
        // Reached only if the call returns normally, so a missing refusal fails the test instead
        // of passing unnoticed.
        QFAIL("no error");
    } catch (const ApiException& e) {
        QCOMPARE(e.message, QStringLiteral("Войдите в аккаунт."));
        QCOMPARE(e.statusCode, 0);
    }
    QVERIFY(rig.service.requests().isEmpty());
}

void AppControllerCommunityTest::conversationStartReloadsConversations() {
    ControllerRig rig;
    signInForChat(rig);
    rig.script.answer("GET", "/api/conversations", jsonAnswer(listOf({Json{{"id", 44}}})));
    QCOMPARE(runTask(rig.controller->startConversation(9)), 44);
    // Both requests go to the same address, so the targets alone cannot tell creation from reload;
    // the next check on the method shows that the POST came first.
    QCOMPARE(rig.requestTargets(), QStringList({"/api/conversations", "/api/conversations"}));
    QCOMPARE(rig.service.requests().first().method, QByteArray("POST"));
    QCOMPARE(rig.service.requests().first().body, QByteArray(R"({"user_id":9})"));
    QCOMPARE(dump(rig.controller->conversations()), dump(R"([{"id":44}])"));
}

void AppControllerCommunityTest::conversationWithoutIdIsMalformed() {
    ControllerRig rig;
    signInForChat(rig);
    // The id is the text "44" instead of a number. It is not converted here, and the call throws
    // although the server answered with success.
    rig.script.answer("POST", "/api/conversations", jsonAnswer(Json{{"id", "44"}}));
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->startConversation(9)));
}

void AppControllerCommunityTest::messagesAreStoredThenReportedRead() {
    ControllerRig rig;
    signInForChat(rig);
    // Delivers the notifications left from sign-in, so that a signal seen by the spy belongs to
    // this load.
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    QVERIFY(runTask(rig.controller->loadMessages(44)));
    // The order matters: the chat is reported read only after its messages have been fetched.
    QCOMPARE(rig.requestTargets(), QStringList({"/api/conversations/44/messages", "/api/conversations/44/read"}));
    const auto& read = rig.service.lastRequest();
    QCOMPARE(read.method, QByteArray("POST"));
    // The read report is a POST without a body, and so it must not declare a content type either.
    QVERIFY(read.body.isEmpty());
    QVERIFY(!read.hasHeader("content-type"));
    QCOMPARE(dump(rig.controller->messagesState(44).items),
             dump(R"([{"id":1,"sender_id":9,"body":"Привет"}])"));
    QVERIFY(spy.size() >= 1);
}

void AppControllerCommunityTest::messagesStayShownWhenReadReportFails() {
    ControllerRig rig;
    signInForChat(rig);
    rig.script.answer("POST", "/api/conversations/44/read", jsonAnswer(Json{{"message", "Сбой"}}, 500));
    std::size_t shownAtNotification = 0;
    // Records how many messages a listener would see at the latest change signal. A value of 1
    // shows that the message was already stored when listeners were told, even though the read
    // report failed.
    connect(rig.controller.get(), &AppController::changed, this, [&] {
        shownAtNotification = rig.controller->messagesState(44).items.size();
    });
    // False covers a failed read report as well as a failed load, so the result alone does not say
    // whether messages are shown.
    QVERIFY(!runTask(rig.controller->loadMessages(44)));  // raises nothing
    QCOMPARE(shownAtNotification, std::size_t(1));
    QCOMPARE(rig.controller->messagesState(44).items.size(), std::size_t(1));
}

void AppControllerCommunityTest::failedMessagesLoadKeepsTheListAndItsError() {
    ControllerRig rig;
    signInForChat(rig);
    runTask(rig.controller->loadMessages(44));
    rig.script.answer("GET", "/api/conversations/44/messages", jsonAnswer(Json{{"message", "Сбой"}}, 502));
    // With the log empty, the single request checked below proves that a failed load is not
    // followed by a read report.
    rig.service.clearRequests();
    rig.controller->flushNotifications();
    QSignalSpy spy(rig.controller.get(), &AppController::changed);
    QVERIFY(!runTask(rig.controller->loadMessages(44)));
    QCOMPARE(rig.requestTargets(), QStringList({"/api/conversations/44/messages"}));
    // The message from the first load survives the failed one, so the chat does not go blank.
    QCOMPARE(rig.controller->messagesState(44).items.size(), std::size_t(1));
    // The failure stays in the state, for the chat to show.
    QCOMPARE(rig.controller->messagesState(44).error, std::optional<QString>(QStringLiteral("Сбой")));
    // A failed load must also end the busy state, or the chat would look as if it were still
    // loading.
    QVERIFY(!rig.controller->messagesState(44).busy());
    rig.controller->flushNotifications();
    QVERIFY(spy.size() >= 1);
    // The next good load clears it.
    rig.script.answer("GET", "/api/conversations/44/messages", jsonAnswer(listOf({Json{{"id", 1}}, Json{{"id", 2}}})));
    QVERIFY(runTask(rig.controller->loadMessages(44)));
    QVERIFY(!rig.controller->messagesState(44).error);
    QCOMPARE(rig.controller->messagesState(44).items.size(), std::size_t(2));
}

void AppControllerCommunityTest::messagesOfPreviousUserAreDropped() {
    ControllerRig rig;
    signInForChat(rig);
    // The answer has to come after the logout completes, so it carries an extra 200. The load then
    // finishes in a session that has already ended.
    rig.script.answer("GET", "/api/conversations/44/messages",
                      jsonAnswer(listOf({Json{{"id", 1}}}), 200, 200));
    auto load = rig.controller->loadMessages(44);
    runTask(rig.controller->logout());
    // The late load returns false, stores nothing and sends no read report, so the earlier user's
    // chat does not reach the next session.
    QVERIFY(!runTask(std::move(load)));
    QVERIFY(rig.controller->messagesByConversation().empty());
    QVERIFY(rig.service.requestsTo("/api/conversations/44/read").isEmpty());
}

void AppControllerCommunityTest::sentMessageIsTrimmedAndAppended() {
    ControllerRig rig;
    signInForChat(rig);
    rig.script.answer("GET", "/api/conversations", jsonAnswer(listOf({Json{{"id", 44}, {"unread_count", 0}}, Json{{"id", 4}}})));
    // 99 stands for "no signal yet"; the lists here have one or two entries, so it cannot be
    // mistaken for a real size. The listener writes only while the value is 99, which keeps the
    // count from the first signal.
    std::size_t conversationsAtFirstNotification = 99;
    connect(rig.controller.get(), &AppController::changed, this, [&] {
        if (conversationsAtFirstNotification == 99) {
            conversationsAtFirstNotification = rig.controller->conversations().size();
        }
    });
    runTask(rig.controller->sendMessage(44, QStringLiteral("  Добрый день \n")));
    QCOMPARE(rig.service.requests().first().body, QByteArray(R"({"body":"Добрый день"})"));
    // The message is posted first and the conversations are reloaded afterwards. The messages are
    // not fetched again: the stored one comes from the answer to the POST.
    QCOMPARE(rig.requestTargets(), QStringList({"/api/conversations/44/messages", "/api/conversations"}));
    // The never-loaded chat now holds the one sent message, shown before the list changes.
    QCOMPARE(dump(rig.controller->messagesState(44).items),
             dump(R"([{"id":2,"sender_id":3,"body":"Добрый день"}])"));
    QCOMPARE(conversationsAtFirstNotification, std::size_t(1));  // still the list from sign-in
    QCOMPARE(dump(rig.controller->conversations()), dump(R"([{"id":44,"unread_count":0},{"id":4}])"));
}

void AppControllerCommunityTest::failedSendAppendsNothing() {
    ControllerRig rig;
    signInForChat(rig);
    rig.script.answer("POST", "/api/conversations/44/messages", jsonAnswer(Json{{"message", "Запрещено"}}, 403));
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->sendMessage(44, QStringLiteral("текст"))));
    // The second failure is a success status whose "message" is text rather than an object. It
    // must throw too, because there is no message to append.
    rig.script.answer("POST", "/api/conversations/44/messages", jsonAnswer(Json{{"message", "не объект"}}));
    QVERIFY_THROWS_EXCEPTION(ApiException, runTask(rig.controller->sendMessage(44, QStringLiteral("текст"))));
    // Not even an empty entry for chat 44 may be left behind by the two failures.
    QVERIFY(rig.controller->messagesByConversation().empty());
    // Two sends and no conversations request: the reload happens only after a message was
    // accepted.
    QCOMPARE(rig.requestTargets(), QStringList({"/api/conversations/44/messages", "/api/conversations/44/messages"}));
}

void AppControllerCommunityTest::attachmentIsUploadedAndAppended() {
    ControllerRig rig;
    signInForChat(rig);
    // Loading first puts one message in the chat, so the later count of two shows an append and
    // not a replacement.
    runTask(rig.controller->loadMessages(44));
    rig.service.clearRequests();
    const QString path = rig.dir.filePath(QStringLiteral("акт.pdf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("%PDF");
    // Closing flushes the bytes to disk before the upload reads the file by its path.
    file.close();

    runTask(rig.controller->sendMessageAttachment(44, path));
    QCOMPARE(rig.requestTargets(), QStringList({"/api/conversations/44/attachments", "/api/conversations"}));
    const auto& upload = rig.service.requests().first();
    QCOMPARE(upload.parts.size(), 1);
    QCOMPARE(upload.parts.first().body, QByteArray("%PDF"));
    QCOMPARE(rig.controller->messagesState(44).items.size(), std::size_t(2));
    // The appended entry is the last one and has id 3, the id nested under "message" in the
    // upload's answer.
    QCOMPARE(json::integer(rig.controller->messagesState(44).items.back(), "id"), 3);
}

void AppControllerCommunityTest::readAllReloadsNotifications() {
    ControllerRig rig;
    signInForChat(rig);
    // One entry is read and one is not, so the unread count starts at 1.
    rig.script.answer("GET", "/api/notifications",
                      jsonAnswer(listOf({Json{{"id", 1}, {"read", true}}, Json{{"id", 2}, {"read", false}}})));
    runTask(rig.controller->loadNotifications());
    QCOMPARE(rig.controller->unreadNotifications(), 1);
    // The list served after the read-all call has both entries read. The reload brings it in, and
    // the count drops from 1 to 0.
    rig.script.answer("GET", "/api/notifications",
                      jsonAnswer(listOf({Json{{"id", 1}, {"read", true}}, Json{{"id", 2}, {"read", true}}})));
    rig.service.clearRequests();

    runTask(rig.controller->readAllNotifications());
    QCOMPARE(rig.requestTargets(), QStringList({"/api/notifications/read-all", "/api/notifications"}));
    QVERIFY(!rig.service.requests().first().hasHeader("content-type"));
    QCOMPARE(rig.controller->unreadNotifications(), 0);
}

void AppControllerCommunityTest::failedReadAllRaisesAndKeepsMarks() {
    ControllerRig rig;
    signInForChat(rig);
    // This entry has no "read" field and is counted as unread, which gives the starting count of
    // 1.
    rig.script.answer("GET", "/api/notifications", jsonAnswer(listOf({Json{{"id", 2}}})));
    runTask(rig.controller->loadNotifications());
    rig.script.answer("POST", "/api/notifications/read-all", jsonAnswer(Json{{"message", "Сбой"}}, 502));
    rig.service.clearRequests();
    const ApiException error = expectApiError(rig.controller->readAllNotifications());
    QCOMPARE(error.message, QStringLiteral("Сбой"));
    QCOMPARE(error.statusCode, 502);
    // The failure stops the operation before the reload, so the held list and its unread count
    // stay as they were.
    QCOMPARE(rig.requestTargets(), QStringList({"/api/notifications/read-all"}));
    QCOMPARE(rig.controller->unreadNotifications(), 1);
}

// No window system is needed, since the macro creates only a QCoreApplication.
QTEST_GUILESS_MAIN(AppControllerCommunityTest)
#include "app_controller_community_test.moc"
