// The composer reached through the shell of a signed-in user, end to end
// against the fake service.

#include "app/shell_fixture.h"
#include "screens/compose/compose_screen.h"
#include "screens/profile/profile_test_support.h"
#include "widgets/kit/text_field.h"

#include <QAbstractButton>
#include <QImage>
#include <QPointer>
#include <QTest>

using namespace torvan;
using namespace torvan::test;
using torvan::compose::ComposeScreen;

class ComposeFlowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { theme::apply(*qApp, theme::Brightness::Light); }
    void listingWithTwoPhotosReachesTheServiceAndRefreshesTheFeed();
};

void ComposeFlowTest::listingWithTwoPhotosReachesTheServiceAndRefreshesTheFeed() {
    ShellRig s;
    // The fallback answers every request that has no scripted reply with an empty list, so it is
    // set before start() and signIn() send anything.
    s.rig.service.setFallback(jsonAnswer(listOf({})));
    s.start();
    s.rig.signIn(userRecord(7));
    s.window(900);

    QStringList photos;
    // The names are Cyrillic on purpose: the file name checks near the end then also show that a
    // non-ASCII name survives the upload.
    for (int i = 1; i <= 2; ++i) {
        photos << s.rig.dir.filePath(QStringLiteral("снимок-%1.png").arg(i));
        QImage image(200, 150, QImage::Format_RGB32);
        image.fill(i == 1 ? Qt::darkCyan : Qt::darkYellow);
        QVERIFY(image.save(photos.last()));
    }
    Json item{{"id", 301}, {"type", "listing"}, {"title", "Продам аппарат"}};
    s.rig.script.answer("POST", "/api/publications", jsonAnswer(Json{{"item", item}}));
    s.rig.script.answer("POST", "/api/publications/301/media", jsonAnswer(Json{{"item", Json{{"id", 1}}}}));
    // The new item comes first and an older one second, which gives the feed size of 2 and the
    // front id of 301 checked at the end.
    Json feed = listOf({item, Json{{"id", 101}, {"type", "question"}}});
    feed["pagination"] = Json{{"page", 1}, {"pages", 1}};
    s.rig.script.answer("GET", "/api/publications?per_page=20&page=1", jsonAnswer(feed));

    QTest::mouseClick(findNamed<QAbstractButton>(s.shell(), "shell-compose"), Qt::LeftButton);
    // A successful submission destroys the composer, and QPointer turns null when that happens, so
    // the wait below can watch for it.
    QPointer<ComposeScreen> screen = qobject_cast<ComposeScreen*>(s.navigator()->currentPage());
    QVERIFY(screen);
    common::PhotoPicker picker;
    picker.pickImages = [photos](QWidget*) { return photos; };
    screen->setImagePicker(picker);

    // The type goes first because a new composer starts as a question, which hides the price field
    // typed into below.
    clickNamed(screen, QStringLiteral("compose-type-listing"));
    for (const auto& [name, text] : {std::pair{"compose-title", QStringLiteral("Продам аппарат")},
                                     std::pair{"compose-body", QStringLiteral("Инвертор 200 А, гарантия")},
                                     std::pair{"compose-price", QStringLiteral("25000")}}) {
        auto* field = findNamed<kit::TextField>(screen, QString::fromLatin1(name));
        field->editor()->setFocus();
        typeText(field->editor(), text);
    }
    clickNamed(screen, QStringLiteral("compose-gallery"));
    QCOMPARE(screen->photos(), photos);

    // Dropping the earlier traffic makes the creating POST the first request, which both
    // sent.mid(0, 3) and requests().first() rely on.
    s.rig.service.clearRequests();
    clickNamed(screen, QStringLiteral("compose-submit"));
    QTRY_VERIFY(!screen);
    QCOMPARE(s.navigator()->depth(), 1);

    const QStringList sent = sentRequests(s.rig);
    QCOMPARE(sent.mid(0, 3), (QStringList{"POST /api/publications", "POST /api/publications/301/media",
                                          "POST /api/publications/301/media"}));
    // indexOf gives -1 for a missing entry and the writes hold 0 to 2, so a result above 2 proves
    // the refresh was sent, and only after both uploads.
    QVERIFY(sent.indexOf("GET /api/publications?per_page=20&page=1") > 2);
    const auto uploads = s.rig.service.requestsTo(QStringLiteral("/api/publications/301/media"));
    QCOMPARE(uploads[0].parts.first().fileName().value_or(QString()), QStringLiteral("снимок-1.png"));
    QCOMPARE(uploads[1].parts.first().fileName().value_or(QString()), QStringLiteral("снимок-2.png"));
    Json body = Json::parse(s.rig.service.requests().first().body.toStdString());
    QCOMPARE(body["type"].dump(), Json("listing").dump());
    // The typed text "25000" must arrive as a floating-point number: the dumps compare "25000.0",
    // which an integer or a string would not match.
    QCOMPARE(body["price"].dump(), Json(25000.0).dump());

    // The feed the shell shows now holds the new publication.
    QCOMPARE(s.controller().feed().size(), std::size_t(2));
    QCOMPARE(json::integer(s.controller().feed().front(), "id"), qint64(301));
    QCOMPARE(shownMessage(s.app.get()), QStringLiteral("Публикация создана"));
}

QTEST_MAIN(ComposeFlowTest)
#include "compose_flow_test.moc"
