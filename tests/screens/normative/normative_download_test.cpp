// The official action of a registry card against the fake service: the file
// lands in the Downloads folder under its documented name, and every failure
// ends in one message with no file left and no browser opened.

#include "screens/normative/normative_screen.h"

#include "core/app_controller_fixture.h"
#include "core/document_downloads.h"
#include "core/external_links.h"
#include "screens/normative/document_card.h"
#include "screens/normative/registry_tab.h"
#include "support/widget_helpers.h"
#include "widgets/kit/button.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/navigator.h"
#include "widgets/theme_widgets.h"

#include <QDir>
#include <QLineEdit>
#include <QToolButton>

using namespace torvan;
using namespace torvan::test;
using namespace torvan::normative;

namespace {

// Served as the body and compared byte for byte with the saved file, so a cut or altered download
// fails the test.
const QByteArray kPdf = QByteArrayLiteral("%PDF-1.7 official text");

// The designation carries a colon, quotes and a double space on purpose, because it becomes part
// of the file name. The download test expects the colon and both quotes as underscores and the two
// spaces as one.
Json document(Json access) {
    return Json{{"public_id", "gost-14771"},
                {"designation", "ГОСТ 14771-76: \"Дуговая\"  сварка"},
                {"title", "Дуговая сварка в защитном газе"},
                {"original_access", std::move(access)}};
}

// The downloads folder and the URL opener are static settings that outlive a test, so the rig
// replaces them before the screen exists and puts them back at the end. Requests go to the fake
// service and files to a temporary folder.
struct DownloadRig {
    explicit DownloadRig(Json access) {
        DocumentDownloads::setDownloadsFolder(dir.filePath(QStringLiteral("Downloads")));
        // Records the address instead of starting a browser, and reports success so that the
        // screen takes the link as opened.
        previousOpener = setExternalUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        rig.script.answer("GET", "/api/normative/overview", jsonAnswer(Json::object()));
        rig.script.answer("GET", "/api/normative/classifiers", jsonAnswer(Json::object()));
        // The access record is captured by value, since the handler runs long after the
        // constructor's parameter is gone.
        rig.script.answer("GET", "/api/normative/documents", [access](const RecordedRequest& request) {
            // Only the search finds the document.
            return jsonAnswer(request.query().contains(QStringLiteral("q=14771")) ? listOf({document(access)})
                                                                                 : listOf({}));
        });
        screen = new NormativeScreen(*rig.controller);
        navigator.setRoot(screen);
        navigator.resize(720, 900);
        navigator.show();
    }
    ~DownloadRig() {
        // The opener holds a pointer to this rig, so it is replaced here, before the members it
        // writes to are destroyed.
        setExternalUrlOpener(previousOpener);
        DocumentDownloads::setDownloadsFolder(std::nullopt);
    }

    // Searches for the document and presses its official button.
    void searchAndPress() {
        QTRY_VERIFY(!screen->loading());
        kit::TextField* search = screen->registry()->searchField();
        search->lineEdit()->setFocus();
        typeText(search->lineEdit(), QStringLiteral("14771"));
        QTest::mouseClick(screen->registry()->searchButton(), Qt::LeftButton);
        QTRY_COMPARE(screen->registry()->cards().size(), 1);
        kit::Button* official = screen->registry()->cards().first()->officialButton();
        QVERIFY(official);
        // Drops the requests of loading and searching, so later checks see just what the press of
        // the button caused.
        rig.service.clearRequests();
        QTest::mouseClick(official, Qt::LeftButton);
    }
    QString shownMessage() const {
        auto* host = kit::MessageBarHost::of(screen);
        return host && host->currentBar() ? host->currentBar()->text() : QString();
    }
    // Hidden files are listed too, so a partial file under a dot name would be noticed. A folder
    // that was never created gives an empty list.
    QStringList files() const {
        return QDir(dir.filePath(QStringLiteral("Downloads"))).entryList(QDir::Files | QDir::Hidden);
    }

    // Members are destroyed in reverse order: the navigator goes before the controller its screen
    // refers to, and the temporary folder goes last.
    QTemporaryDir dir;
    ControllerRig rig;
    ExternalUrlOpener previousOpener;
    QList<QUrl> opened;
    Navigator navigator;
    NormativeScreen* screen = nullptr;
};

}  // namespace

class NormativeDownloadTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        theme::apply(*qApp, theme::Brightness::Light);
        // Long enough for a message to stay on show while a test polls for it.
        kit::MessageBarHost::setDefaultDuration(60000);
    }
    void officialFileLandsInDownloads();
    void failuresLeaveNoFile_data();
    void failuresLeaveNoFile();
    void sourceOpensInTheBrowser();
};

void NormativeDownloadTest::officialFileLandsInDownloads() {
    // The link has no leading slash and the format has spaces and capitals. The expected name
    // still ends in a plain ".pdf", so the format must be trimmed and lowered first.
    DownloadRig t(Json{{"state", "download"}, {"download_url", "files/gost.pdf"}, {"format", " PDF "}});
    t.rig.service.on("GET", "/files/gost.pdf", FakeAnswer::text(kPdf, "application/pdf"));
    t.searchAndPress();
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Загрузка началась. Файл появится в папке «Загрузки»."));
    const QString name = QStringLiteral("Torvan ГОСТ 14771-76_ _Дуговая_ сварка %1.pdf").arg(kNow);
    // Comparing the whole list also proves that no temporary file stays beside the finished one.
    QCOMPARE(t.files(), QStringList({name}));
    QFile file(QDir(t.dir.filePath(QStringLiteral("Downloads"))).filePath(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), kPdf);
    // A relative link lands under the service's address, fetched without the token.
    const auto fetched = t.rig.service.requestsTo("/files/gost.pdf");
    QCOMPARE(fetched.size(), 1);
    QVERIFY(!fetched.first().hasHeader("Authorization"));
    QVERIFY(t.opened.isEmpty());
}

void NormativeDownloadTest::failuresLeaveNoFile_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<int>("status");
    QTest::newRow("404") << "/files/gost.pdf" << 404;
    // The status plays no part in this row and the next, as neither link leads to the scripted
    // path.
    QTest::newRow("empty link") << "" << 200;
    QTest::newRow("not http") << "file:///etc/passwd" << 200;
}

void NormativeDownloadTest::failuresLeaveNoFile() {
    QFETCH(QString, link);
    QFETCH(int, status);
    DownloadRig t(Json{{"state", "download"}, {"download_url", link.toStdString()}, {"format", "pdf"}});
    t.rig.service.on("GET", "/files/gost.pdf", FakeAnswer::text(kPdf, "application/pdf", status));
    // An empty link resolved against a base address could end up here. The route answers with a
    // good PDF, so such a mistake would save a file and fail the test instead of passing as a
    // network error.
    t.rig.service.on("GET", "/api", FakeAnswer::text(kPdf, "application/pdf"));
    t.searchAndPress();
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Не удалось начать загрузку файла."));
    QVERIFY(t.files().isEmpty());
    QVERIFY(t.opened.isEmpty());
    // An empty link never fetches the API's own address.
    QVERIFY(t.rig.service.requestsTo("/api").isEmpty());
}

// With the state "source_only" the same button opens a page instead of saving a file. The relative
// source link must first be joined to the service's origin, because a browser can't resolve it.
void NormativeDownloadTest::sourceOpensInTheBrowser() {
    DownloadRig t(Json{{"state", "source_only"}, {"source_url", "/docs/gost-14771"}});
    t.searchAndPress();
    QTRY_COMPARE(t.opened.size(), 1);
    QCOMPARE(t.opened.first(), QUrl(t.rig.service.origin().toString() + QStringLiteral("/docs/gost-14771")));
    QVERIFY(t.shownMessage().isEmpty());
    QVERIFY(t.files().isEmpty());
}

QTEST_MAIN(NormativeDownloadTest)
#include "normative_download_test.moc"
