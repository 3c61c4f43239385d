/*
 * Drives the chat screen of one conversation through real widgets against a scripted service. A
 * test builds a ChatRig, which signs a user in and scripts the answers, replaces the answers it
 * cares about, and then calls open() to show the screen and wait until it is quiet. It types,
 * clicks or scrolls, waits again, and compares the rows, the buttons, the message bar and the
 * requests the service recorded. Answers must be scripted before the action that asks for them.
 * The theme, the message bar's duration and the opener of external links are shared by the whole
 * process, so tests that change the theme or the opener put them back.
 */
#include "screens/messages/messages_screen.h"

#include "core/api_client.h"
#include "core/app_controller_fixture.h"
#include "core/external_links.h"
#include "core/upload_limit.h"
#include "screens/messages/message_bubble.h"
#include "support/in_flight.h"
#include "support/photo_files.h"
#include "support/widget_helpers.h"
#include "widgets/common/empty_state.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/navigator.h"
#include "widgets/network_image.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QBuffer>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace torvan;
using namespace torvan::test;
using torvan::messages::FileAttachment;
using torvan::messages::ImageAttachment;
using torvan::messages::MessageRow;
using torvan::messages::MessagesScreen;

namespace {

// The number must match the conversation that open() and the tests give to MessagesScreen.
constexpr const char* kMessagesPath = "/api/conversations/44/messages";

// The sender is a Json and not a number, so that tests can pass null, text or a float as the id.
Json message(qint64 id, Json sender, const char* body, Json attachments = Json::array()) {
    return Json{{"id", id}, {"sender_id", std::move(sender)}, {"body", body}, {"attachments", std::move(attachments)}};
}

// Gives an empty text both when there is no host and when the host shows no bar, so comparing with
// QString() means that no message is on screen.
QString shownMessage(QWidget* widget) {
    auto* host = kit::MessageBarHost::of(widget);
    return host && host->currentBar() ? host->currentBar()->text() : QString();
}

// Tells an error from an ordinary notice by the bar's colour. QColor::rgb() leaves the alpha out,
// so a translucent background would still match.
bool shownMessageIsError(QWidget* widget) {
    auto* host = kit::MessageBarHost::of(widget);
    return host && host->currentBar() && host->currentBar()->background().rgb() == kit::colors(widget).error.rgb();
}

// The same size and colour give the same bytes, which lets a test compare an upload with a fresh
// call instead of reading the file back.
QByteArray pngBytes(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A small picture in `dir`, named `name`; its path.
QString writePhoto(const QTemporaryDir& dir, const QString& name) {
    // The path is returned even if the file could not be written.
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(pngBytes({40, 30}, QColor(0xD9, 0x8C, 0x4A)));
    return path;
}

// A picker that always picks `path`.
common::PhotoPicker pickerOf(const QString& path) {
    common::PhotoPicker picker;
    // The path is captured by value, because the picker is called long after this function has
    // returned.
    picker.pickImages = [path](QWidget*) { return QStringList{path}; };
    return picker;
}

// A signed-in user 3 in conversation 44 with the given messages.
struct ChatRig {
    ChatRig() : ChatRig(JsonList{}) {}
    explicit ChatRig(std::initializer_list<Json> messages) : ChatRig(JsonList(messages)) {}
    // The other constructors end here. The user is a parameter because whose message counts as
    // one's own depends on the id signed in with.
    explicit ChatRig(JsonList messages, Json user = userRecord(3)) {
        rig.signIn(user);
        Json list = listOf({});
        for (Json& m : messages) list["items"].push_back(std::move(m));
        // These are defaults: a test replaces one by scripting the same method and path again
        // before the request goes out.
        rig.script.answer("GET", kMessagesPath, jsonAnswer(list));
        rig.script.answer("POST", "/api/conversations/44/read", FakeAnswer::empty());
        rig.script.answer("POST", kMessagesPath,
                          jsonAnswer(Json{{"message", message(90, 3, "Добрый день")}}, 201));
        rig.script.answer("POST", "/api/conversations/44/attachments",
                          jsonAnswer(Json{{"message", message(91, 3, "", Json::array({Json{
                                                                              {"url", "/media/shov.png"},
                                                                              {"mime_type", "image/png"}}}))}},
                                     201));
        // Drops the requests of the sign-in, so that counts and request lists in the tests begin
        // with the chat's own load.
        rig.service.clearRequests();
        navigator.resize(520, 820);
    }
    // `requests`: the load and its read report, or the load alone when it fails.
    MessagesScreen* open(int requests = 2) {
        auto* screen = new MessagesScreen(*rig.controller, 44);
        navigator.setRoot(screen);
        navigator.show();
        // This only warns, because the QVERIFY macros return without a value and cannot be used in
        // a function that returns a pointer. The test's own checks fail afterwards.
        if (!rig.service.waitForRequests(requests)) qWarning("the chat did not load");
        settle(screen);
        return screen;
    }
    // Brings the screen to rest in the order in which work arises: answers arrive, the
    // controller's notifications are delivered, the screen builds its rows, and one last pass
    // handles the events that are left.
    void settle(MessagesScreen* screen) {
        // On a timeout this macro returns from settle() alone; the test is marked as failed but
        // goes on running.
        QTRY_COMPARE_WITH_TIMEOUT(rig.controller->api().requestsInFlight(), 0, 5000);
        rig.controller->flushNotifications();
        while (screen->isBuilding()) QApplication::processEvents();
        QApplication::processEvents();
    }
    int posts(const char* path) const {
        int count = 0;
        // Loading and sending share the messages path, so requests are told apart by method. The
        // comparison adds 1 for a POST and 0 otherwise.
        for (const auto& request : rig.service.requestsTo(QString::fromLatin1(path))) count += request.method == "POST";
        return count;
    }
    // Declared before the navigator and so destroyed after it: the controller and the service
    // still exist while the window is torn down.
    ControllerRig rig;
    Navigator navigator;
};

// Types `lines` with Enter between them: Enter makes a new line in the field.
void typeLines(QWidget* editor, const QStringList& lines) {
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // Skipped before the first line, so two lines give one line break.
        if (i > 0) QTest::keyClick(editor, Qt::Key_Return);
        typeText(editor, lines[i]);
    }
}

// Follows the order of rows(), oldest first, so a message that was just added is expected at the
// end.
QStringList bodies(const MessagesScreen& screen) {
    QStringList shown;
    for (MessageRow* row : screen.rows()) shown << row->bubble()->bodyText();
    return shown;
}

}  // namespace

// Each test works on a rig of its own, so no conversation, request or typed text carries over to
// the next one.
class MessagesScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        theme::apply(*qApp, theme::Brightness::Light);
        // A minute is longer than the checks need, so a bar cannot vanish between appearing and
        // being compared.
        kit::MessageBarHost::setDefaultDuration(60000);
    }
    void ownMessagesStandRight_data();
    void ownMessagesStandRight();
    void failedLoadShowsItsErrorThenRetryTheChat();
    void blankFieldSendsNothing();
    void doubleSendSendsOneRequest();
    void failedSendKeepsTheText();
    void textTypedWhileSendingStays();
    void attachmentsShowPictureOrFileName();
    void aMessageShowsItsFirstAttachmentsOnly();
    void fileAttachmentOpensOnlyWebAddresses_data();
    void fileAttachmentOpensOnlyWebAddresses();
    void photoIsUploadedOnceAndCancelChangesNothing();
    void failedUploadShowsItsMessageAndFreesTheButton();
    void textAndPhotoAtOnceShowInTheOrderAnswered_data();
    void textAndPhotoAtOnceShowInTheOrderAnswered();
    void pickedPhotoLeavesAsACleanCopy_data();
    void pickedPhotoLeavesAsACleanCopy();
    void fileOverTheLimitIsNotSent();
    void longChatBuildsTheNewestFirst();
    void screenshots_data();
    void screenshots();
};

void MessagesScreenTest::ownMessagesStandRight_data() {
    // Both ids are JSON source text, parsed in the test, so a row can choose the type as well as
    // the value: 3, 3.0, "3" in quotes, or null.
    QTest::addColumn<QString>("sender");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<bool>("own");
    QTest::newRow("same id") << "3" << "3" << true;
    // Ids are compared as numbers, so 3.0 and 3 are the same user.
    QTest::newRow("same id as float") << "3.0" << "3" << true;
    QTest::newRow("other id") << "9" << "3" << false;
    // Text is not converted: a quoted 3 does not match the number 3.
    QTest::newRow("id as text") << "\"3\"" << "3" << false;
    QTest::newRow("missing") << "null" << "3" << false;
    // Neither side has an id: nothing to compare.
    QTest::newRow("both missing") << "null" << "null" << false;
    // Reading a missing user id as 0 would make this message the user's own.
    QTest::newRow("zero and a user without id") << "0" << "null" << false;
    QTest::newRow("missing and a user of id text") << "null" << "\"3\"" << false;
}

void MessagesScreenTest::ownMessagesStandRight() {
    QFETCH(QString, sender);
    QFETCH(QString, userId);
    QFETCH(bool, own);
    Json user = userRecord(3);
    // Changed before the rig is built, since its constructor signs in with this record.
    user["id"] = Json::parse(userId.toStdString());
    // The second message comes from user 9, who is never the signed-in user, and so gives a fixed
    // row on the left to compare with.
    ChatRig c({message(1, Json::parse(sender.toStdString()), "Шов готов к контролю"), message(2, 9, "Принято")},
              user);
    MessagesScreen* screen = c.open();
    const QList<MessageRow*> rows = screen->rows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0]->isOwn(), own);
    const QRect bubble = rows[0]->bubble()->geometry();
    if (own) {
        // QRect::right() is left plus width minus one, so a bubble flush with the right edge ends
        // at width - 1.
        QCOMPARE(bubble.right(), rows[0]->width() - 1);
        // Together with the line above this shows that the bubble was moved to the right and not
        // merely stretched over the row.
        QVERIFY(bubble.left() > 0);
    } else {
        QCOMPARE(bubble.left(), 0);
        QVERIFY(bubble.right() < rows[0]->width() - 1);
    }
    QVERIFY(bubble.width() <= messages::kBubbleMaxWidth);
    // The held list runs oldest first: the newest stands lowest.
    QVERIFY(rows[1]->geometry().top() > rows[0]->geometry().top());
    QCOMPARE(rows[1]->bubble()->geometry().left(), 0);
}

void MessagesScreenTest::failedLoadShowsItsErrorThenRetryTheChat() {
    ChatRig c;
    // Replaces the list the constructor scripted; it takes effect because nothing is loaded until
    // open().
    c.rig.script.answer("GET", kMessagesPath, jsonAnswer(Json{{"message", "Нет доступа"}}, 403));
    // One request is awaited, as a failed load is not followed by a read report.
    MessagesScreen* screen = c.open(1);
    // The failure, not an empty conversation.
    QCOMPARE(screen->states()->state(), kit::LoadStateView::State::Error);
    kit::ErrorView* failure = screen->states()->errorView();
    QVERIFY(failure->isVisible());
    QCOMPARE(failure->message(), QStringLiteral("Нет доступа"));
    QVERIFY(!screen->emptyState()->isVisible());
    QVERIFY(!screen->scrollArea()->isVisible());
    // The error stands in the page itself and is not repeated in the message bar.
    QCOMPARE(shownMessage(screen), QString());
    QVERIFY(screen->input()->isEnabled());
    // The missing read report matters: messages that were never shown must not be marked as read.
    QCOMPARE(sentRequests(c.rig), QStringList({"GET /api/conversations/44/messages"}));
    saveScreenshot(&c.navigator, QStringLiteral("messages_error"));

    c.rig.script.answer("GET", kMessagesPath, jsonAnswer(listOf({message(1, 9, "Здравствуйте")})));
    QTest::mouseClick(failure->retryButton(), Qt::LeftButton);
    // The count runs from the rig's clearRequests(): the failed load, the second load and the read
    // report.
    QVERIFY(c.rig.service.waitForRequests(3));
    c.settle(screen);
    QCOMPARE(screen->states()->state(), kit::LoadStateView::State::Content);
    QVERIFY(screen->scrollArea()->isVisible());
    QCOMPARE(bodies(*screen), QStringList{"Здравствуйте"});
    QCOMPARE(sentRequests(c.rig), QStringList({"GET /api/conversations/44/messages", "GET /api/conversations/44/messages",
                                               "POST /api/conversations/44/read"}));
}

void MessagesScreenTest::blankFieldSendsNothing() {
    ChatRig c;
    MessagesScreen* screen = c.open();
    typeLines(screen->input()->editor(), {QStringLiteral("  "), QStringLiteral(" ")});
    // The field keeps the blanks as typed, which shows that the text is judged when it is sent and
    // not while typing.
    QCOMPARE(screen->input()->text(), QStringLiteral("  \n "));
    // The button is enabled, so what stops the message is the send itself and not a disabled
    // control.
    QVERIFY(screen->sendButton()->isEnabled());
    const QStringList opened = sentRequests(c.rig);
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    // Looks straight after the click, when a request just started would still be open. The list
    // compared after settle() catches one that started later.
    QVERIFY2(c.rig.onTheWire() == 0, "a blank message was sent");
    c.settle(screen);
    QCOMPARE(sentRequests(c.rig), opened);
    QCOMPARE(c.posts(kMessagesPath), 0);
    QCOMPARE(shownMessage(screen), QString());
}

void MessagesScreenTest::doubleSendSendsOneRequest() {
    ChatRig c({message(1, 9, "Когда будет акт?")});
    // The last argument delays the answer by 300 ms, which keeps the first send open during the
    // second click and the shortcut.
    c.rig.script.answer("POST", kMessagesPath,
                        jsonAnswer(Json{{"message", message(90, 3, "Добрый день")}}, 201, 300));
    MessagesScreen* screen = c.open();
    typeText(screen->input()->editor(), QStringLiteral("Добрый день"));
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    // The button is off as soon as the click returns, before any answer. The shortcut below does
    // not pass through the button, so the send needs a guard of its own as well.
    QVERIFY(!screen->sendButton()->isEnabled());
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    // The field's own submit (Ctrl+Enter) goes the same way.
    QTest::keyClick(screen->input()->editor(), Qt::Key_Return, Qt::ControlModifier);
    QTRY_VERIFY(!screen->isSending());
    c.settle(screen);
    QCOMPARE(c.posts(kMessagesPath), 1);
    QCOMPARE(bodyText(c.rig.service.requestsTo(kMessagesPath).last()), dump(R"({"body":"Добрый день"})"));
    // The field is empty and the button free again once the answer has been handled.
    QCOMPARE(screen->input()->text(), QString());
    QVERIFY(screen->sendButton()->isEnabled());
    QCOMPARE(bodies(*screen), QStringList({"Когда будет акт?", "Добрый день"}));
    QVERIFY(screen->rows().last()->isOwn());
    QScrollBar* bar = screen->scrollArea()->verticalScrollBar();
    // After a send the list stands at its lowest point, so the new message is in view.
    QCOMPARE(bar->value(), bar->maximum());
}

void MessagesScreenTest::failedSendKeepsTheText() {
    ChatRig c({message(1, 9, "Когда будет акт?")});
    // The service's own wording is expected in the bar, in the error colour.
    c.rig.script.answer("POST", kMessagesPath, jsonAnswer(Json{{"message", "Сообщение слишком длинное"}}, 422));
    MessagesScreen* screen = c.open();
    const QString typed = QStringLiteral("Акт пришлю\nзавтра");
    // The text is split because a line break has to be typed as Enter; the comparison below makes
    // sure that the field holds the same text.
    typeLines(screen->input()->editor(), typed.split(u'\n'));
    QCOMPARE(screen->input()->text(), typed);
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    QTRY_COMPARE(shownMessage(screen), QStringLiteral("Сообщение слишком длинное"));
    QVERIFY(shownMessageIsError(screen));
    QCOMPARE(screen->input()->text(), typed);
    QVERIFY(screen->sendButton()->isEnabled());
    // No row was added for the refused text: a message enters the list with its answer, not with
    // the click.
    QCOMPARE(bodies(*screen), QStringList({"Когда будет акт?"}));
    QCOMPARE(c.posts(kMessagesPath), 1);
}

void MessagesScreenTest::textTypedWhileSendingStays() {
    ChatRig c;
    c.rig.script.answer("POST", kMessagesPath,
                        jsonAnswer(Json{{"message", message(90, 3, "Добрый день")}}, 201, 300));
    MessagesScreen* screen = c.open();
    typeText(screen->input()->editor(), QStringLiteral("Добрый день"));
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    // Typed while the answer is still 300 ms away. Afterwards just this part is left; emptying the
    // whole field when the answer comes would lose it.
    typeText(screen->input()->editor(), QStringLiteral(", Ирина"));
    QTRY_VERIFY(!screen->isSending());
    QCOMPARE(screen->input()->text(), QStringLiteral(", Ирина"));
}

void MessagesScreenTest::attachmentsShowPictureOrFileName() {
    // Four shapes of message: a picture without text, a file with text and a stray entry that is
    // no object, a file with neither type nor name, and a message with nothing in it.
    ChatRig c({message(1, 9, "", Json::array({Json{{"url", "/media/shov.jpg"}, {"mime_type", "image/jpeg"}}})),
               message(2, 9, "Акт во вложении",
                       Json::array({Json{{"url", "/media/act.pdf"},
                                         {"mime_type", "application/pdf"},
                                         {"original_name", "Акт ВИК №12.pdf"}},
                                    "not an object"})),
               message(3, 3, "", Json::array({Json{{"url", "/media/x.bin"}, {"original_name", nullptr}}})),
               message(4, 3, "")});
    MessagesScreen* screen = c.open();
    const QList<MessageRow*> rows = screen->rows();
    QCOMPARE(rows.size(), 4);
    // Only a picture: no text line.
    QCOMPARE(rows[0]->bubble()->attachmentViews().size(), 1);
    auto* picture = qobject_cast<ImageAttachment*>(rows[0]->bubble()->attachmentViews()[0]);
    QVERIFY(picture);
    // The address in the message is a path on the site, so the picture is fetched from the site's
    // origin.
    QCOMPARE(picture->image()->url(), QUrl(ApiClient::siteOrigin() + QStringLiteral("/media/shov.jpg")));
    // An empty body gets no label at all, so it leaves no blank line under the picture.
    QVERIFY(!findNamed(rows[0], "message-body"));
    // A file: its name, then the body.
    QCOMPARE(rows[1]->bubble()->attachmentViews().size(), 1);
    // This is the sole view of the message: the text entry in its attachments was passed over
    // without disturbing the real one.
    auto* file = qobject_cast<FileAttachment*>(rows[1]->bubble()->attachmentViews()[0]);
    QVERIFY(file);
    QCOMPARE(file->name(), QStringLiteral("Акт ВИК №12.pdf"));
    QCOMPARE(rows[1]->bubble()->bodyText(), QStringLiteral("Акт во вложении"));
    // A null name falls back to a general word, so the user still has something to click.
    QCOMPARE(qobject_cast<FileAttachment*>(rows[2]->bubble()->attachmentViews()[0])->name(), QStringLiteral("Вложение"));
    // Neither: an empty bubble.
    QVERIFY(rows[3]->bubble()->attachmentViews().isEmpty());
    // Even without content the bubble has a height, so the message keeps its place in the chat.
    QVERIFY(rows[3]->bubble()->height() > 0);
}

void MessagesScreenTest::aMessageShowsItsFirstAttachmentsOnly() {
    Json attachments = Json::array();
    // Far more than are shown, so without a bound one message could start 400 fetches.
    for (int i = 0; i < 400; ++i) {
        attachments.push_back(Json{{"url", "/media/" + std::to_string(i) + ".png"}, {"mime_type", "image/png"}});
    }
    ChatRig c({message(1, 9, "Фото стыков", attachments)});
    MessagesScreen* screen = c.open();
    MessageRow* row = screen->rows().value(0);
    QVERIFY(row);
    // Ten at most, each with its own fetch.
    const QList<QWidget*> views = row->bubble()->attachmentViews();
    QCOMPARE(views.size(), 10);
    // Counts the image widgets in the whole row, so pictures created but left out of
    // attachmentViews() would be noticed too.
    QCOMPARE(row->findChildren<NetworkImage*>().size(), 10);
    for (int i = 0; i < views.size(); ++i) {
        auto* picture = qobject_cast<ImageAttachment*>(views[i]);
        QVERIFY(picture);
        // The addresses run from 0 to 9: the first ten are kept, in the order of the message.
        QCOMPARE(picture->image()->url(), QUrl(ApiClient::siteOrigin() + QStringLiteral("/media/%1.png").arg(i)));
    }
    QCOMPARE(row->bubble()->bodyText(), QStringLiteral("Фото стыков"));
}

void MessagesScreenTest::fileAttachmentOpensOnlyWebAddresses_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("opened");
    const QString site = ApiClient::siteOrigin();
    QTest::newRow("web address") << "https://files.example/a.pdf" << "https://files.example/a.pdf";
    QTest::newRow("plain http") << "http://files.example/a.pdf" << "http://files.example/a.pdf";
    QTest::newRow("site path") << "/media/act.pdf" << site + "/media/act.pdf";
    // Only http and https addresses are opened as they stand. Anything else is taken as a path on
    // the site, so "mailto:..." is put after the origin and a slash and its scheme loses its
    // meaning.
    QTest::newRow("mail link") << "mailto:boss@example.ru" << site + "/mailto:boss@example.ru";
    // A file address gets the same treatment and therefore cannot open a file on the user's
    // machine.
    QTest::newRow("local file") << "file:///etc/passwd" << site + "/file:///etc/passwd";
}

void MessagesScreenTest::fileAttachmentOpensOnlyWebAddresses() {
    QFETCH(QString, url);
    QFETCH(QString, opened);
    ChatRig c({message(1, 9, "", Json::array({Json{{"url", url.toStdString()}, {"mime_type", "application/pdf"}}}))});
    QList<QUrl> asked;
    // The opener collects addresses instead of starting a browser, and reports success so that the
    // click is treated as handled. It refers to the local list.
    const auto previous = setExternalUrlOpener([&asked](const QUrl& address) {
        asked << address;
        return true;
    });
    MessagesScreen* screen = c.open();
    auto* file = qobject_cast<FileAttachment*>(screen->rows()[0]->bubble()->attachmentViews()[0]);
    QVERIFY(file);
    QTest::mouseClick(file, Qt::LeftButton);
    // Put back ahead of the comparisons, because a failing one returns from the test and the list
    // that the opener writes to is gone then.
    setExternalUrlOpener(previous);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].toString(), opened);
    // Whatever the message held, the scheme handed on is one of the web.
    QVERIFY(asked[0].scheme() == QLatin1String("https") || asked[0].scheme() == QLatin1String("http"));
}

void MessagesScreenTest::photoIsUploadedOnceAndCancelChangesNothing() {
    QTemporaryDir dir;
    const QString photo = writePhoto(dir, QStringLiteral("шов.png"));
    // writePhoto() does not report a failed write, so the file is checked here before the upload
    // depends on it.
    QVERIFY(QFile::exists(photo));

    ChatRig c({message(1, 9, "Пришлите фото шва")});
    // The delay keeps the upload running long enough to look at the busy button and try a second
    // pick.
    c.rig.script.answer("POST", "/api/conversations/44/attachments",
                        jsonAnswer(Json{{"message", message(91, 3, "", Json::array({Json{{"url", "/media/shov.png"},
                                                                                         {"mime_type", "image/png"}}}))}},
                                   201, 300));
    MessagesScreen* screen = c.open();
    // Empty at first, which is what a cancelled dialog gives. The picker holds it by reference, so
    // filling it later changes what the next click picks.
    QStringList picked;
    int asked = 0;
    common::PhotoPicker picker;
    picker.pickImages = [&picked, &asked](QWidget*) {
        ++asked;
        return picked;
    };
    screen->setImagePicker(picker);

    // Cancelled: nothing is sent and nothing is shown.
    const QStringList opened = sentRequests(c.rig);
    QTest::mouseClick(screen->attachButton(), Qt::LeftButton);
    // The picker was really asked, so the silence checked below comes from the cancelled pick and
    // not from a dead button.
    QCOMPARE(asked, 1);
    QVERIFY2(c.rig.onTheWire() == 0, "a cancelled pick sent a request");
    c.settle(screen);
    QCOMPARE(sentRequests(c.rig), opened);
    QCOMPARE(c.posts("/api/conversations/44/attachments"), 0);
    QCOMPARE(shownMessage(screen), QString());

    picked = {photo};
    QTest::mouseClick(screen->attachButton(), Qt::LeftButton);
    // The upload has begun by the time the click returns, without a turn of the event loop.
    QVERIFY(screen->isUploading());
    QVERIFY(screen->attachButton()->isBusy());
    QVERIFY(!screen->attachButton()->isEnabled());
    // Sending text is not held up by the upload.
    QVERIFY(screen->sendButton()->isEnabled());
    // Called directly because the disabled button would swallow a click, so this tests the guard
    // inside attachImage(). The count stays at 2: the cancelled pick and the real one.
    screen->attachImage();  // a second try while it runs asks nothing
    QCOMPARE(asked, 2);
    QTRY_VERIFY(!screen->isUploading());
    c.settle(screen);
    const auto uploads = c.rig.service.requestsTo(QStringLiteral("/api/conversations/44/attachments"));
    QCOMPARE(uploads.size(), 1);
    QCOMPARE(uploads[0].parts.size(), 1);
    // The file goes out byte for byte as the picker named it. The fresh copy tested in
    // pickedPhotoLeavesAsACleanCopy comes with the screen's own picker, which this test has
    // replaced.
    QCOMPARE(uploads[0].parts[0].body, pngBytes({40, 30}, QColor(0xD9, 0x8C, 0x4A)));
    QVERIFY(!screen->attachButton()->isBusy());
    QCOMPARE(screen->rows().size(), 2);
    // value(0) gives null when the row has no attachment, so the check fails instead of reading
    // past the end of the list.
    QVERIFY(qobject_cast<ImageAttachment*>(screen->rows().last()->bubble()->attachmentViews().value(0)));
    QCOMPARE(shownMessage(screen), QString());
}

void MessagesScreenTest::failedUploadShowsItsMessageAndFreesTheButton() {
    QTemporaryDir dir;
    const QString photo = writePhoto(dir, QStringLiteral("styk.png"));
    ChatRig c({message(1, 9, "Пришлите фото шва")});
    // The file itself is small; the refusal is played by the service, so this covers an error in
    // the answer and not the check made before sending.
    c.rig.script.answer("POST", "/api/conversations/44/attachments",
                        jsonAnswer(Json{{"message", "Файл слишком большой"}}, 413));
    MessagesScreen* screen = c.open();
    screen->setImagePicker(pickerOf(photo));
    QTest::mouseClick(screen->attachButton(), Qt::LeftButton);
    QTRY_COMPARE(shownMessage(screen), QStringLiteral("Файл слишком большой"));
    QVERIFY(shownMessageIsError(screen));
    // An error must end the upload state like a success does, or the button would stay busy and no
    // second try would be possible.
    QVERIFY(!screen->isUploading());
    QVERIFY(!screen->attachButton()->isBusy());
    QVERIFY(screen->attachButton()->isEnabled());
    QCOMPARE(bodies(*screen), QStringList({"Пришлите фото шва"}));

    // The button works again: the next try goes out and its message is shown.
    c.rig.script.answer("POST", "/api/conversations/44/attachments",
                        jsonAnswer(Json{{"message", message(91, 3, "", Json::array({Json{{"url", "/media/shov.png"},
                                                                                         {"mime_type", "image/png"}}}))}},
                                   201));
    QTest::mouseClick(screen->attachButton(), Qt::LeftButton);
    QVERIFY(screen->isUploading());
    QTRY_VERIFY(!screen->isUploading());
    c.settle(screen);
    // Two requests but just one added row: the refused upload left nothing in the chat.
    QCOMPARE(c.posts("/api/conversations/44/attachments"), 2);
    QCOMPARE(screen->rows().size(), 2);
    QVERIFY(qobject_cast<ImageAttachment*>(screen->rows().last()->bubble()->attachmentViews().value(0)));
}

void MessagesScreenTest::textAndPhotoAtOnceShowInTheOrderAnswered_data() {
    QTest::addColumn<bool>("textFirst");  // whose answer comes first; the other waits a second
    QTest::newRow("the photo answered first") << false;
    QTest::newRow("the text answered first") << true;
}

// Both go out at once; each message is added when its answer arrives.
void MessagesScreenTest::textAndPhotoAtOnceShowInTheOrderAnswered() {
    QFETCH(bool, textFirst);
    QTemporaryDir dir;
    const QString photo = writePhoto(dir, QStringLiteral("styk.png"));
    ChatRig c({message(1, 9, "Пришлите фото шва")});
    // One answer comes at once and the other after 1000 ms, so the order of arrival is fixed by
    // the row and not by chance.
    c.rig.script.answer("POST", kMessagesPath,
                        jsonAnswer(Json{{"message", message(90, 3, "Фото ниже")}}, 201, textFirst ? 0 : 1000));
    c.rig.script.answer("POST", "/api/conversations/44/attachments",
                        jsonAnswer(Json{{"message", message(91, 3, "", Json::array({Json{{"url", "/media/shov.png"},
                                                                                         {"mime_type", "image/png"}}}))}},
                                   201, textFirst ? 1000 : 0));
    MessagesScreen* screen = c.open();
    screen->setImagePicker(pickerOf(photo));
    typeText(screen->input()->editor(), QStringLiteral("Фото ниже"));
    // Both clicks happen before the event loop handles an answer, so the two requests are open
    // together, as checked below.
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    QTest::mouseClick(screen->attachButton(), Qt::LeftButton);
    QVERIFY(screen->isSending());
    QVERIFY(screen->isUploading());
    QTRY_VERIFY(!screen->isSending() && !screen->isUploading());
    c.settle(screen);
    QList<qint64> ids;
    for (MessageRow* row : screen->rows()) ids << json::integer(row->message(), "id");
    // Rows follow the arrival of the answers, not the ids and not the clicks: with the photo first
    // the order is 1, 91, 90, although 90 is the smaller id and the text was sent first.
    QCOMPARE(ids, textFirst ? QList<qint64>({1, 90, 91}) : QList<qint64>({1, 91, 90}));
    QCOMPARE(c.posts(kMessagesPath), 1);
    QCOMPARE(c.posts("/api/conversations/44/attachments"), 1);
    QCOMPARE(screen->input()->text(), QString());
    QCOMPARE(shownMessage(screen), QString());
}

void MessagesScreenTest::pickedPhotoLeavesAsACleanCopy_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");      // of the GPS-tagged photo; none: the file is no picture
    QTest::addColumn<QSize>("sent");      // the picture that goes; none: nothing goes
    QTest::newRow("photo within the side") << "место.jpg" << QSize(640, 480) << QSize(640, 480);
    // The longer side is brought down to 1800 and the shape kept: 2400 x 1800 times 0.75 is 1800 x
    // 1350.
    QTest::newRow("photo over the side") << "место-большое.jpg" << QSize(2400, 1800) << QSize(1800, 1350);
    // An invalid size makes the test write plain text under a .jpg name, so the file must be
    // judged by its content and not by its ending.
    QTest::newRow("no picture") << "фото.jpg" << QSize() << QSize();
}

// The chat's own picker: the system's open-file dialog, then a fresh JPEG
// without the original's EXIF block, comment or GPS position.
void MessagesScreenTest::pickedPhotoLeavesAsACleanCopy() {
    QFETCH(QString, name);
    QFETCH(QSize, size);
    QFETCH(QSize, sent);
    // A text that is easy to find again: it is planted in the photo and looked for in the bytes
    // that go out.
    const QByteArray marker("Cheremushki 55.7558N 37.6173E");
    QTemporaryDir dir;
    const QString photo = dir.filePath(name);
    {
        // The block closes the file before the dialog picks it, so that everything written is on
        // disk.
        QFile file(photo);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(size.isValid() ? jpegWithGps(size, marker) : QByteArray("GPS ") + marker);
    }
    ChatRig c;
    MessagesScreen* screen = c.open();
    bool answered = false;
    // The click below does not return while the modal dialog is open, so the dialog has to be
    // answered from inside its own event loop. The timer is started before the click for that
    // reason.
    QTimer dialogs;
    QObject::connect(&dialogs, &QTimer::timeout, &dialogs, [&] {
        auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Until the dialog is up there is nothing to answer; after that the flag keeps later ticks
        // from choosing a second time.
        if (!files || answered) return;
        answered = true;
        chooseInFileDialog(files, photo);
    });
    dialogs.start(20);
    QTest::mouseClick(screen->attachButton(), Qt::LeftButton);
    // The click has returned, so the dialog is closed. This makes sure that the timer closed it
    // with the chosen file.
    QVERIFY(answered);
    if (!sent.isValid()) {
        // A file that cannot be read as a picture is refused on this machine: no exchange is open,
        // nothing was posted, and the bar names the file.
        QCOMPARE(exchangesInFlight(&c.rig.controller->api()), 0);
        QCOMPARE(c.posts("/api/conversations/44/attachments"), 0);
        QCOMPARE(shownMessage(screen), QStringLiteral("Файл «%1» не удалось открыть как фото.").arg(name));
        QVERIFY(shownMessageIsError(screen));
        QVERIFY(screen->attachButton()->isEnabled());
        return;
    }
    QTRY_VERIFY(!screen->isUploading());
    c.settle(screen);
    const auto uploads = c.rig.service.requestsTo(QStringLiteral("/api/conversations/44/attachments"));
    QCOMPARE(uploads.size(), 1);
    const QByteArray body = uploads[0].parts[0].body;
    QImage picture;
    // Naming the format makes the load fail unless the bytes really are a JPEG.
    QVERIFY(picture.loadFromData(body, "JPEG"));
    QCOMPARE(picture.size(), sent);
    const QList<quint8> segments = jpegSegments(body);
    QVERIFY(!segments.isEmpty());
    QVERIFY(!segments.contains(0xE1));  // no EXIF block
    QVERIFY(!segments.contains(0xFE));  // no comment
    // Searches the raw bytes as well, so the text is found in whichever segment it might have been
    // kept.
    QVERIFY(!body.contains(marker));
    const QString fileName = uploads[0].parts[0].fileName().value_or(QString());
    // The name sent is the picked file's base name, a hyphen, some further part and ".jpg"; the
    // middle is left open here.
    QVERIFY2(fileName.startsWith(QFileInfo(name).completeBaseName() + u'-') && fileName.endsWith(QStringLiteral(".jpg")),
             qPrintable(fileName));
    QCOMPARE(shownMessage(screen), QString());
}

// However it was picked, a file over the upload limit is refused before
// anything goes out.
void MessagesScreenTest::fileOverTheLimitIsNotSent() {
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("скан.jpg"));
    {
        QFile file(big);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // resize() sets the length without writing any content. One byte over is the smallest size
        // that has to be refused.
        QVERIFY(file.resize(kMaxUploadBytes + 1));
    }
    ChatRig c;
    MessagesScreen* screen = c.open();
    // A picker that hands the file over directly, so the limit is tested in the screen and not in
    // the default picker.
    common::PhotoPicker picker;
    picker.pickImages = [big](QWidget*) { return QStringList{big}; };
    screen->setImagePicker(picker);
    QTest::mouseClick(screen->attachButton(), Qt::LeftButton);
    QTRY_COMPARE(shownMessage(screen), QStringLiteral("Файл «скан.jpg» больше 20 МБ, его не отправить."));
    QVERIFY(shownMessageIsError(screen));
    QVERIFY(!screen->isUploading());
    QCOMPARE(c.posts("/api/conversations/44/attachments"), 0);
}

void MessagesScreenTest::longChatBuildsTheNewestFirst() {
    JsonList messages;
    // Odd numbers are the user's own messages and even ones the other side's, so both kinds of row
    // are built.
    for (int i = 1; i <= 600; ++i) messages.push_back(message(i, i % 2 ? 3 : 9, "Сообщение"));
    ChatRig c(messages);
    // open() is not used here, because the handler below must be connected before the list is
    // loaded.
    auto* screen = new MessagesScreen(*c.rig.controller, 44);
    // What the screen holds when the notification of the loaded list is out.
    qsizetype firstRows = -1;
    qint64 lowest = 0;
    // The screen is the context object, so the connection ends with it and the handler never runs
    // on a destroyed screen.
    connect(c.rig.controller.get(), &AppController::changed, screen, [&] {
        // Takes one snapshot, at the first notification that finds rows; later ones would count
        // rows built in following turns.
        if (firstRows >= 0 || screen->rows().isEmpty()) return;
        firstRows = screen->rows().size();
        lowest = json::integer(screen->rows().last()->message(), "id");
    });
    c.navigator.setRoot(screen);
    c.navigator.show();
    QVERIFY(c.rig.service.waitForRequests(2));
    c.settle(screen);
    // The first turn built only a few rows, the newest.
    QVERIFY2(firstRows > 0 && firstRows <= 12, qPrintable(QString::number(firstRows)));
    // The last row is the newest message already in that first turn, so the user sees the end of
    // the chat at once.
    QCOMPARE(lowest, 600);
    QCOMPARE(json::integer(screen->rows().last()->message(), "id"), 600);
    const int built = int(screen->rows().size());
    // Of 600 messages fewer than 200 have rows even when the screen is at rest; the older ones
    // wait until they are scrolled to.
    QVERIFY2(built < 200, qPrintable(QString::number(built)));
    QScrollBar* bar = screen->scrollArea()->verticalScrollBar();
    // Without this the next check would also pass for a list too short to scroll, where value and
    // maximum are both 0.
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());

    // Scrolling up builds older rows above; the row that was on top stays in view.
    MessageRow* shown = screen->rows().first();
    // Reaching the top is what asks for older rows.
    bar->setValue(0);
    c.settle(screen);
    QVERIFY(screen->rows().size() > built);
    // The position is measured against the visible area, as the row's place inside the list
    // changes when rows are added above it.
    const int top = shown->mapTo(screen->scrollArea()->viewport(), QPoint()).y();
    QVERIFY2(top >= 0 && top < screen->scrollArea()->viewport()->height() / 2, qPrintable(QString::number(top)));
    // The bar was moved along with the rows inserted above; had it stayed at 0, the view would
    // have jumped to the oldest of them.
    QVERIFY(bar->value() > 0);
}

void MessagesScreenTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void MessagesScreenTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    // Applied before the screens are created, so they are built in the theme that is being
    // pictured.
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    {
        const QString picture = QStringLiteral("http://127.0.0.1:%1/media/shov.png");
        ChatRig c;
        // The picture is served by the test's own service, so the screenshot does not depend on a
        // network.
        c.rig.service.on("GET", QStringLiteral("/media/shov.png"),
                         FakeAnswer::text(pngBytes({440, 320}, QColor(0x8A, 0x95, 0xA0)), "image/png"));
        // The service's port is known only once the rig exists, so the list is written here and
        // replaces the one from the constructor.
        const std::string address = picture.arg(c.rig.service.port()).toStdString();
        Json list = listOf({message(1, 9, "Добрый день! Пришлите, пожалуйста, фото корневого шва стыка №14."),
                            message(2, 3, "", Json::array({Json{{"url", address}, {"mime_type", "image/png"}}})),
                            message(3, 3, "Вот, после зачистки. Протокол ВИК приложу отдельно."),
                            message(4, 9, "Акт во вложении",
                                    Json::array({Json{{"url", "/media/act.pdf"},
                                                      {"mime_type", "application/pdf"},
                                                      {"original_name", "Акт ВИК стык 14.pdf"}}})),
                            message(5, 3, "Спасибо")});
        c.rig.script.answer("GET", kMessagesPath, jsonAnswer(list));
        MessagesScreen* screen = c.open();
        auto* image = screen->rows()[1]->findChild<NetworkImage*>();
        // The picture must have arrived, or the screenshot would show the widget before its image
        // is loaded.
        QTRY_COMPARE(image->state(), NetworkImage::State::Loaded);
        typeText(screen->input()->editor(), QStringLiteral("Принято"));
        QApplication::processEvents();
        saveScreenshot(&c.navigator, QStringLiteral("messages_chat") + suffix);
    }
    {
        ChatRig c;
        // With no messages in the rig this shows the empty conversation.
        c.open();
        saveScreenshot(&c.navigator, QStringLiteral("messages_empty") + suffix);
    }
    // initTestCase() sets the light theme just once, so it is put back here after the dark row.
    theme::apply(*qApp, theme::Brightness::Light);
}

// Widgets need a QApplication, which this main creates, unlike the guiless one.
QTEST_MAIN(MessagesScreenTest)
#include "messages_screen_test.moc"
