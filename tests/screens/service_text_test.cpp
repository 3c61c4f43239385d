// Texts that come from the service are shown as written: markup in them is not
// laid out as HTML, and Qt never loads the files such markup names.

#include "widgets/nav/navigator.h"
#include "screens/feed/market_overview_card.h"
#include "screens/publication/publication_discussion.h"
#include "support/rich_text_labels.h"
#include "widgets/common/ad_card.h"
#include "widgets/common/empty_state.h"
#include "widgets/kit/label.h"

#include "publication/publication_test_support.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <memory>

using torvan::Json;
using namespace torvan::test;

namespace {

// Feeds one markup string, naming a real picture on disk, to widgets as if the service had sent
// it, then checks label text, label format and that the picture was never opened. Shown builds the
// surface that a test row picks by this enum, while an inotify probe gathers events about the
// picture. The picture must exist before the probe, and the probe before the widgets, or early
// reads would be missed. Two more tests cover the helper that lists rich labels and the one that
// prepares tooltips.
enum Surface { PublicationPage, AdvertisingCard, MarketCard, DiscussionError };

// Counts opens and reads of one file, from its creation on.
class FileOpenProbe {
public:
    // The descriptor is non-blocking so that takeEvents() can drain the queue without waiting. If
    // inotify_init1 fails, _watch becomes -1 as well, so watching() reports either failure.
    explicit FileOpenProbe(const QString& path)
        : _fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          _watch(_fd < 0 ? -1 : inotify_add_watch(_fd, QFile::encodeName(path).constData(), IN_OPEN | IN_ACCESS)) {}
    ~FileOpenProbe() {
        // Closing the descriptor also drops its watch, so no separate removal is needed.
        if (_fd >= 0) ::close(_fd);
    }
    // A copy would close the same descriptor a second time.
    FileOpenProbe(const FileOpenProbe&) = delete;
    FileOpenProbe& operator=(const FileOpenProbe&) = delete;

    // Tests check this first: without a watch takeEvents() returns 0, and "nothing was opened"
    // would pass for no reason.
    bool watching() const { return _watch >= 0; }
    // The events that arrived since the last call.
    int takeEvents() {
        int events = 0;
        // Aligned for inotify_event, because the loop below casts positions in this buffer to that
        // type.
        alignas(inotify_event) char buffer[4096];
        // One read may not empty the queue. An empty non-blocking queue makes read() return -1,
        // which ends the loop.
        for (;;) {
            const ssize_t size = ::read(_fd, buffer, sizeof buffer);
            if (size <= 0) break;
            for (ssize_t at = 0; at < size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                // The kernel can add events nobody asked for, such as IN_IGNORED when the file is
                // deleted, so the mask is tested again.
                if (event->mask & (IN_OPEN | IN_ACCESS)) ++events;
                // A record is a fixed header plus len bytes of name, so the step has to include
                // both.
                at += ssize_t(sizeof(inotify_event) + event->len);
            }
        }
        return events;
    }

private:
    // Must stay declared before _watch, whose initialiser uses it.
    int _fd;
    int _watch;
};

// A small real picture in a temporary folder and markup that names it.
struct HostilePicture {
    HostilePicture() {
        QFile file(path);
        // The file is closed when this constructor ends, before any probe exists, so writing the
        // picture adds no events.
        if (!file.open(QIODevice::WriteOnly) || file.write(pngBytes(Qt::red, {8, 8})) <= 0) qFatal("cannot write");
    }
    // The order matters: path is made from dir, and markup from path. The folder is removed with
    // this object, so tests declare the picture before whatever reads it.
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("x.png"));
    QString markup = QStringLiteral("<b>x</b><img src=\"file://%1\">").arg(path);
};

Json hostileVacancy(const QString& markup) {
    const std::string m = markup.toStdString();
    Json record = vacancyRecord();
    for (const char* key : {"title", "body", "city", "contact_phone"}) record[key] = m;
    record["author"]["display_name"] = m;
    record["company"]["name"] = m;
    // The last pair has the markup as its key too, which covers attribute names as well as values.
    record["attributes"] = Json{{"grade", m}, {"schedule", m}, {m, m}};
    record["media"] = Json::array({Json{{"mime_type", "application/pdf"}, {"original_name", m}, {"url", "/f.pdf"}},
                                   Json{{"mime_type", "application/zip"}, {"original_name", m}, {"url", "/g.zip"}}});
    return record;
}

// The id 7 has to match the events path that Shown answers for this card.
Json hostileAd(const QString& markup) {
    const std::string m = markup.toStdString();
    return Json{{"id", 7},
                {"placement", "feed_top"},
                {"is_house", false},
                {"advertiser_name", m},
                {"advertiser_inn", m},
                {"erid", m},
                {"title", m},
                {"description", m},
                {"cta_label", m},
                {"target_url", "https://svar.example/promo"},
                {"tracking_token", "t-1"}};
}

Json hostileMarket(const QString& markup) {
    const std::string m = markup.toStdString();
    return Json{{"rates", Json::array({Json{{"code", m}, {"value", 92.4512}}, Json{{"code", m}, {"value", 100.1}}})},
                {"commodities", Json::array({Json{{"key", m},
                                                  {"current", 74.2},
                                                  {"change_percent", 1.36},
                                                  {"points", Json::array({Json{{"value", 72.1}}, Json{{"value", 74.2}}})}}})}};
}

// One surface built over the fake service with every service text set to `markup`.
struct Shown {
    Shown(Surface surface, const QString& markup) {
        switch (surface) {
            case PublicationPage:
                openPage(hostileVacancy(markup));
                break;
            case DiscussionError: {
                rig.script.answer("GET", "/api/questions/5/answers",
                                  jsonAnswer(Json{{"message", markup.toStdString()}}, 503));
                openPage(questionRecord());
                // Narrows the search to the error block. This must follow openPage(), which sets
                // scope to the whole page.
                scope = findNamed<torvan::common::EmptyState>(page, QStringLiteral("discussion-error"));
                break;
            }
            case AdvertisingCard: {
                rig.service.on("POST", QStringLiteral("/api/ads/7/events"), FakeAnswer::json("{}"));
                host = std::make_unique<QWidget>();
                host->resize(420, 600);
                auto* column = new QVBoxLayout(host.get());
                column->addWidget(new torvan::AdvertisingCard(*rig.controller, hostileAd(markup), host.get()));
                column->addStretch(1);
                host->show();
                window = scope = host.get();
                break;
            }
            case MarketCard: {
                auto* overview = new torvan::feed::MarketOverview;
                host.reset(overview);
                overview->resize(420, 300);
                overview->setData(hostileMarket(markup));
                overview->show();
                window = scope = overview;
                break;
            }
        }
    }
    ~Shown() {
        // Runs the event loop until the answers have loaded, so the page is not destroyed with
        // that request still running.
        if (page && page->discussion()) QTRY_VERIFY(!page->discussion()->loadingAnswers());
    }
    void openPage(Json record) {
        navigator.resize(520, 1400);
        navigator.setRoot(new QWidget);
        page = new torvan::publication::PublicationDetailScreen(*rig.controller, std::move(record));
        navigator.push(page);
        navigator.show();
        // On a timeout the macro returns from openPage() alone, leaving window and scope unset
        // here.
        if (page->discussion()) QTRY_VERIFY(!page->discussion()->loadingAnswers());
        window = &navigator;
        scope = page;
    }

    // Declared first and so destroyed last: the widgets in navigator and host use its controller.
    ControllerRig rig;
    torvan::Navigator navigator;
    std::unique_ptr<QWidget> host;
    torvan::publication::PublicationDetailScreen* page = nullptr;
    QWidget* window = nullptr;
    QWidget* scope = nullptr;
};

}  // namespace

// Lets the enum be a test data column. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Surface)

class ServiceTextTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qRegisterMetaType<Json>();
        torvan::theme::apply(*qApp, torvan::theme::Brightness::Light);
    }
    void serviceTextIsShownAsWritten_data();
    void serviceTextIsShownAsWritten();
    void guardListsOnlyUnmarkedRichLabels();
    void toolTipShowsMarkupAsWritten();
};

void ServiceTextTest::serviceTextIsShownAsWritten_data() {
    QTest::addColumn<Surface>("surface");
    QTest::addColumn<QStringList>("labels");  // object names of labels that show the service's text
    QTest::addColumn<bool>("whole");          // the label's text is the service's text and nothing else
    QTest::newRow("publication page") << PublicationPage
                                      << QStringList{"publication-city", "publication-employer-name",
                                                     "publication-attribute-value", "publication-media-name",
                                                     "publication-author-name"}
                                      << true;
    // These labels may put words of their own around the service's text, so the test asks only
    // that they contain it.
    QTest::newRow("advertising card") << AdvertisingCard << QStringList{"ad-marking", "ad-cta"} << false;
    QTest::newRow("market card") << MarketCard << QStringList{"market-rate-code"} << true;
    QTest::newRow("discussion error") << DiscussionError << QStringList{"empty-state-title"} << true;
}

void ServiceTextTest::serviceTextIsShownAsWritten() {
    QFETCH(Surface, surface);
    QFETCH(QStringList, labels);
    QFETCH(bool, whole);
    HostilePicture picture;
    FileOpenProbe probe(picture.path);
    QVERIFY(probe.watching());

    Shown shown(surface, picture.markup);
    QVERIFY(shown.scope && shown.scope->isVisible());
    // Grabbing forces layout and painting, the point at which a rich label would load its picture.
    QVERIFY(!shown.window->grab().isNull());
    QApplication::processEvents();

    for (const QString& name : labels) {
        // Takes all labels of that name, since a surface may repeat one: the market data, for
        // example, has two rates.
        const auto found = shown.scope->findChildren<QLabel*>(name);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        for (const QLabel* label : found) {
            if (whole) {
                QCOMPARE(label->text(), picture.markup);
            } else {
                QVERIFY2(label->text().contains(picture.markup), qPrintable(name + ": " + label->text()));
            }
            // The text alone proves little: an auto-detecting label returns the same text() but
            // lays it out as HTML.
            QCOMPARE(label->textFormat(), Qt::PlainText);
        }
    }
    // Searches the whole window rather than scope, so labels that the row does not name are
    // covered too.
    const auto rich = richTextLabels(shown.window);
    QVERIFY2(rich.isEmpty(), qPrintable(describeLabels(rich).join(u'\n')));
    // Also empties the queue, so the events counted below come from the HTML label alone.
    QCOMPARE(probe.takeEvents(), 0);

    // The probe sees the file read as soon as a label takes the same text for HTML.
    QLabel html(picture.markup);
    QVERIFY(!html.grab().isNull());
    QVERIFY(probe.takeEvents() > 0);
}

void ServiceTextTest::guardListsOnlyUnmarkedRichLabels() {
    HostilePicture picture;
    FileOpenProbe probe(picture.path);
    QVERIFY(probe.watching());
    QWidget root;
    auto* column = new QVBoxLayout(&root);
    auto* plain = new QLabel(QStringLiteral("Сургут"), &root);  // auto-detected, so it counts
    plain->setObjectName(QStringLiteral("plain-qlabel"));
    auto* kitLabel = new torvan::kit::Label(picture.markup, &root);
    auto* own = new QLabel(&root);
    // Escaping turns "<img" into "&lt;img", so the project's own <b> is a tag while the value
    // stays text.
    torvan::kit::setProjectMarkup(own, QStringLiteral("<b>Город:</b> ") + picture.markup.toHtmlEscaped());
    for (QWidget* w : {static_cast<QWidget*>(plain), static_cast<QWidget*>(kitLabel), static_cast<QWidget*>(own)})
        column->addWidget(w);
    root.show();
    QVERIFY(!root.grab().isNull());

    QCOMPARE(richTextLabels(&root), QList<QLabel*>{plain});
    // The label really is rich, so its absence from the list above comes from the project's mark
    // and not from its format.
    QCOMPARE(own->textFormat(), Qt::RichText);
    QCOMPARE(kitLabel->text(), picture.markup);
    // The escaped value in the project's markup stays text: nothing is loaded.
    QCOMPARE(probe.takeEvents(), 0);
}

void ServiceTextTest::toolTipShowsMarkupAsWritten() {
    HostilePicture picture;
    FileOpenProbe probe(picture.path);
    QVERIFY(probe.watching());
    QWidget anchor;
    anchor.resize(100, 40);
    anchor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&anchor));

    QToolTip::showText(anchor.mapToGlobal(QPoint(10, 10)), torvan::kit::plainToolTip(picture.markup), &anchor);
    QTRY_VERIFY(QToolTip::isVisible());
    QLabel* tip = nullptr;
    // Qt shows tooltips in a private QLabel subclass, which can be found only by its class name
    // among the top-level widgets.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->inherits("QTipLabel") && w->isVisible()) tip = qobject_cast<QLabel*>(w);
    }
    QVERIFY(tip);
    QVERIFY(!tip->grab().isNull());
    QTextDocument shown;
    // Compares what a reader sees: "&lt;b&gt;x" comes back as "<b>x", while unescaped markup would
    // come back without its tags.
    shown.setHtml(tip->text());
    QCOMPARE(shown.toPlainText(), picture.markup);
    QCOMPARE(probe.takeEvents(), 0);
    QToolTip::hideText();

    // An ordinary text stays as it is.
    QCOMPARE(torvan::kit::plainToolTip(QStringLiteral("Назад")), QStringLiteral("Назад"));
}

QTEST_MAIN(ServiceTextTest)
#include "service_text_test.moc"
