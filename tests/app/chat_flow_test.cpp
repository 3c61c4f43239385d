// From the community to a chat through the application's own navigator and
// route table: "Написать" on a member opens the conversation, where a
// message and a photo are sent and shown.

#include "screens/community/community_screen.h"
#include "screens/community/member_tile.h"
#include "screens/messages/message_bubble.h"
#include "screens/messages/messages_screen.h"
#include "shell_fixture.h"
#include "widgets/common/empty_state.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/route.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace torvan;
using namespace torvan::test;
using torvan::community::CommunityScreen;
using torvan::messages::ImageAttachment;
using torvan::messages::MessagesScreen;

class ChatFlowTest : public QObject {
    Q_OBJECT
private slots:
    void writeToAMemberAndSendTextAndPhoto();
};

// Runs the whole path in one go, since each step needs the page and the requests of the one
// before: open the community, write to a member, send a text, send a photo, then compare what was
// posted.
void ChatFlowTest::writeToAMemberAndSendTextAndPhoto() {
    // Declared first, so it is destroyed last: the directory and the photo in it outlast the rig
    // that uploads the file.
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("styk-14.png"));
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkGray);
    // The format follows from the .png suffix. The file must really exist, because the upload
    // further down reads it from disk.
    QVERIFY(picture.save(photo));

    ShellRig s;
    s.start();
    // User 3 is also the sender_id in the scripted replies below, which is what makes the sent
    // message count as the user's own.
    s.rig.signIn(userRecord(3));
    // The second entry, id 5, is the member written to; its place in the list must match the tile
    // index used for the click.
    s.rig.script.answer("GET", "/api/users",
                        jsonAnswer(listOf({Json{{"id", 3}, {"display_name", "Сварщик"}, {"is_self", true}},
                                           Json{{"id", 5}, {"display_name", "Ирина Котова"}, {"city", "Казань"}}})));
    s.rig.script.answer("POST", "/api/conversations", jsonAnswer(Json{{"id", 44}}, 201));
    // An empty history, so that the empty state shows first and the row counts below start from
    // zero.
    s.rig.script.answer("GET", "/api/conversations/44/messages", jsonAnswer(listOf({})));
    s.rig.script.answer("POST", "/api/conversations/44/read", FakeAnswer::empty());
    s.rig.script.answer("POST", "/api/conversations/44/messages",
                        jsonAnswer(Json{{"message", {{"id", 1}, {"sender_id", 3}, {"body", "Здравствуйте!"}}}}, 201));
    // The reply has no text, only an attachment with an image type, and the chat is expected to
    // show it as an ImageAttachment.
    s.rig.script.answer(
        "POST", "/api/conversations/44/attachments",
        jsonAnswer(Json{{"message",
                         {{"id", 2},
                          {"sender_id", 3},
                          {"attachments", Json::array({Json{{"url", "/media/1.png"}, {"mime_type", "image/png"}}})}}}},
                   201));
    s.window(900);

    QVERIFY(nav::open(s.app->root(), nav::Route::community(0)));
    auto* community = qobject_cast<CommunityScreen*>(s.navigator()->currentPage());
    QVERIFY(community);
    // The members arrive asynchronously. Waiting for both tiles also makes the index 1 below
    // valid.
    QTRY_COMPARE(community->memberTiles().size(), 2);
    // Drops the requests made by start-up and sign-in, so that the list compared at the end begins
    // with the click on the button.
    s.rig.service.clearRequests();
    QTest::mouseClick(community->memberTiles()[1]->writeButton(), Qt::LeftButton);

    QTRY_VERIFY(qobject_cast<MessagesScreen*>(s.navigator()->currentPage()));
    auto* chat = qobject_cast<MessagesScreen*>(s.navigator()->currentPage());
    QCOMPARE(chat->conversationId(), 44);
    // The chat was put on top of the community page, not in its place, so there is a page to go
    // back to.
    QCOMPARE(s.navigator()->depth(), 3);
    // Waits until the conversation is marked as read before anything is sent; otherwise the order
    // of the posts compared below could vary.
    QTRY_VERIFY(!s.rig.service.requestsTo(QStringLiteral("/api/conversations/44/read")).isEmpty());
    s.controller().flushNotifications();
    QVERIFY(chat->emptyState()->isVisible());

    typeText(chat->input()->editor(), QStringLiteral("Здравствуйте!"));
    QTest::mouseClick(chat->sendButton(), Qt::LeftButton);
    QTRY_COMPARE(chat->rows().size(), 1);
    QCOMPARE(chat->rows()[0]->bubble()->bodyText(), QStringLiteral("Здравствуйте!"));
    QVERIFY(chat->rows()[0]->isOwn());
    QTRY_COMPARE(chat->input()->text(), QString());

    common::PhotoPicker picker;
    // Stands in for the file dialog, which would block the test. The path is captured by value.
    picker.pickImages = [photo](QWidget*) { return QStringList{photo}; };
    chat->setImagePicker(picker);
    QTest::mouseClick(chat->attachButton(), Qt::LeftButton);
    QTRY_COMPARE(chat->rows().size(), 2);
    // value(0) gives null when there is no attachment, so the check fails instead of reading past
    // the end of the list.
    QVERIFY(qobject_cast<ImageAttachment*>(chat->rows()[1]->bubble()->attachmentViews().value(0)));
    // The row may show before the upload has finished, and the requests are read next.
    QTRY_VERIFY(!chat->isUploading());

    // Each POST's target and JSON body: the recipient and the text as typed.
    QStringList posted;
    // Only posts are compared, in the order sent. A body is added only when it is JSON; the photo
    // goes out as multipart data and is checked separately below.
    for (const auto& request : s.rig.service.requests()) {
        if (request.method != "POST") continue;
        const bool json = request.header("Content-Type").startsWith("application/json");
        posted << QString::fromUtf8(request.target) + (json ? u' ' + bodyText(request) : QString());
    }
    const QStringList expected{"/api/conversations " + dump(R"({"user_id":5})"), "/api/conversations/44/read",
                               "/api/conversations/44/messages " + dump(R"({"body":"Здравствуйте!"})"),
                               "/api/conversations/44/attachments"};
    QCOMPARE(posted, expected);
    const auto upload = s.rig.service.requestsTo(QStringLiteral("/api/conversations/44/attachments")).first();
    QCOMPARE(upload.parts.size(), 1);
    // A part without a file name gives an empty text here and fails the check. Only the end of
    // "styk-14.png" is compared.
    QVERIFY(upload.parts[0].fileName().value_or(QString()).contains(QStringLiteral("14.png")));
}

QTEST_MAIN(ChatFlowTest)
#include "chat_flow_test.moc"
