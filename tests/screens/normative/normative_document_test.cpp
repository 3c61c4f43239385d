// The card of one normative document against the fake service: the registry
// record at once and the full answer after, the status notice, the expert
// confirmation, the sources, pinning to a dossier, and links that cannot open.

#include "screens/normative/document_screen.h"

#include "normative_page_rig.h"
#include "screens/normative/document_sections.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/notice_box.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/expandable_section.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QComboBox>

using namespace torvan;
using namespace torvan::test;
using namespace torvan::normative;

namespace {

// The day the card is asked about. It goes to the service as as_of=2026-11-02 and comes back in
// the status notices as "2 ноября 2026", so a change here must be carried into those expected
// texts too.
const QString kAsOf = QStringLiteral("2026-11-02");
// The scripted path has no query, yet it answers the real request, which carries ?as_of= after the
// same path.
const char* kDocumentPath = "/api/normative/documents/gost-14771";

// Links are set outside the raw text: moc reads "//" in it as a comment.
Json fullDocument() {
    // The values mix filled and unfinished data so that one card shows both the normal texts and
    // the fallbacks: an empty valid_to and content_excerpt, an event without a date, an empty
    // entry and a number among the OKS codes, and the types "merged" and "odd", which get general
    // wordings.
    Json document = Json::parse(R"({
        "public_id": "gost-14771", "designation": "ГОСТ 14771-76", "title": "Дуговая сварка в защитном газе",
        "subject": "welding_processes", "verification_level": "confirmed",
        "annotation": "Основные типы, конструктивные элементы и размеры швов.",
        "scope": "Соединения из сталей и сплавов на железоникелевой основе.",
        "status_on_date": {"legal_status": "effective", "basis_designation": "Приказ Росстандарта 123-ст",
                           "evidence_locator": "п. 1"},
        "editorial_review": {"status_label": ""},
        "engineering_analysis": {"analysis_origin": "expert", "review_state": "approved",
                                 "verification_level": "confirmed", "author_name": "И. Петров",
                                 "next_review_at": "2027-03-01",
                                 "applicability": "Дуговая сварка в защитных газах.", "legal_force": "Обязателен по ссылке."},
        "official_catalog": {"source_name": "ФГИС Росстандарта",
                             "source_status": "Действует", "effective_date": "1977-07-01", "order_number": "123-ст",
                             "order_date": "1976-12-10", "oks": ["25.160.40", "", 77], "page_count": 38},
        "original_access": {"state": "download", "download_url": "/files/gost.pdf", "format": "pdf"},
        "versions": [{"label": "Редакция 2024", "valid_from": "2024-01-01", "valid_to": "",
                      "content_excerpt": "", "source": {"name": ""}}],
        "events": [{"event_date": "1977-07-01", "type": "effective", "basis_designation": "Приказ"},
                   {"event_date": "", "type": "merged"}],
        "relations": [{"type": "replaces", "document": {"designation": "ГОСТ 14771-69", "title": ""}},
                      {"type": "odd", "document": {"designation": "ГОСТ 5264-80"}}],
        "publications": [{"link_kind": "document_file", "access_url": "/files/pub.pdf", "type": "original",
                          "trust_level": "A", "rights_status": "download_allowed", "publication_date": "1977-01-01"}]
    })");
    document["official_catalog"]["source_url"] = "https://fgis.example.ru/card/1";
    document["versions"][0]["source"]["access_url"] = "https://docs.example.ru/v";
    return document;
}

// One entry of the profile list. The name is what the pin dialog shows, and public_id becomes part
// of the path that the document is posted to.
Json profile(const char* publicId, const char* name) { return Json{{"public_id", publicId}, {"name", name}}; }

// Joins the fake service, the navigator and one document screen for a single test. A test scripts
// the answers, opens the card with open or openLoaded, then reads texts by object name or clicks,
// and finally compares the requests, messages and opened links that the base rig has gathered.
// Each test makes its own rig, so none of these carry over from one test to the next.
struct DocumentRig : NormativePageRig {
    explicit DocumentRig(bool signedIn = true) : NormativePageRig(signedIn) {}

    // Returns without waiting for the answer, so a test can look at what the screen shows before
    // it arrives. The answer is scripted before the screen is built, so the load finds it however
    // early it starts. The initial argument is the registry record, and an empty object stands for
    // having none.
    NormativeDocumentScreen* open(Json initial, FakeAnswer answer) {
        rig.script.answer("GET", kDocumentPath, std::move(answer));
        screen = show(new NormativeDocumentScreen(*rig.controller, QStringLiteral("gost-14771"), kAsOf, std::move(initial)),
                      height);
        return screen;
    }
    // Opens the card without a registry record and waits for the answer. The empty record matters:
    // with a filled one the state is Content at once, and the wait below would end before the full
    // document has arrived.
    NormativeDocumentScreen* openLoaded(Json document) {
        open(Json::object(), jsonAnswer(Json{{"document", std::move(document)}}));
        // QTRY_COMPARE leaves its function with a plain return when it fails, which does not
        // compile in a function that returns a pointer, hence the void lambda. After a timeout the
        // failure is recorded, but openLoaded still goes on and returns the screen.
        [this] { QTRY_COMPARE(screen->states()->state(), kit::LoadStateView::State::Content); }();
        return screen;
    }
    // An absent label and a label without text both give an empty string, so comparing with
    // QString() shows that no text is there, not that the label is missing. Tests that need
    // absence call findNamed themselves.
    QString named(const char* name) const {
        auto* label = findNamed<kit::Label>(screen->card(), QString::fromLatin1(name));
        return label ? label->text() : QString();
    }
    // Reads a notice box in the same way as named reads a label, with an empty string when the box
    // is absent.
    QString notice(const char* name) const {
        auto* box = findNamed<common::NoticeBox>(screen->card(), QString::fromLatin1(name));
        return box ? box->text() : QString();
    }

    // Read when open shows the screen, so a test that wants a taller card has to set it
    // beforehand, as screenshots does.
    int height = 1400;
    // Null until open has run; named and notice read the card through it and must not be called
    // earlier.
    NormativeDocumentScreen* screen = nullptr;
};

}  // namespace

// Qt Test runs each private slot as a test and calls a slot with the same name plus _data first to
// get its rows. The theme and the message duration belong to the whole application, not to a rig,
// so they are the state that tests share.
class NormativeDocumentTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before the first test. The long message duration keeps a message on the screen
    // while a test is still polling for it or checking other things first.
    void initTestCase() {
        theme::apply(*qApp, theme::Brightness::Light);
        kit::MessageBarHost::setDefaultDuration(60000);
    }
    void registryRecordShowsUntilTheAnswer();
    void emptyRecordShowsTheRingThenTheEmptyCard();
    void failedLoadShowsThePlaceholderUnderTheAppBar();
    void statusNotice_data();
    void statusNotice();
    void metadataAssistedAnalysisIsNeverConfirmed_data();
    void metadataAssistedAnalysisIsNeverConfirmed();
    void fullCardShowsItsSections();
    void publicationCountShowsFromTwo();
    void documentFileDownloadsItsOwnLink();
    void addingSignedOutSendsNothing();
    void addingWithoutProfilesShowsTheHint();
    void addingWithDefaultsPinsToTheFirstProfile();
    void linkThatIsNoUriShowsTheFailure();
    void screenshots_data();
    void screenshots();
};

// Follows the card through both of its stages. The gate holds the full answer back, so the first
// group of checks can only see the registry record, and opening it lets the second group see the
// same widgets with the full document.
void NormativeDocumentTest::registryRecordShowsUntilTheAnswer() {
    DocumentRig t;
    auto gate = std::make_shared<AnswerGate>();
    const Json record{{"designation", "ГОСТ 14771-76"}, {"title", "Из реестра"}, {"legal_status", "effective"},
                      {"original_access", {{"state", "source_only"}, {"source_url", "https://x.ru"}}}};
    t.open(record, FakeAnswer::held(jsonAnswer(Json{{"document", fullDocument()}}), gate));
    QCOMPARE(t.screen->states()->state(), kit::LoadStateView::State::Content);
    QCOMPARE(t.named("normative-document-title"), QStringLiteral("Из реестра"));
    QCOMPARE(t.screen->appBar()->title(), QStringLiteral("ГОСТ 14771-76"));
    // The access state picks the wording of both the app bar action and the button. With
    // source_only they offer the official source; after the answer brings "download", they offer
    // the original file, and the button adds the format, giving "Скачать оригинал pdf".
    QCOMPARE(t.screen->appBarAction()->toolTip(), QStringLiteral("Открыть официальный источник"));
    QCOMPARE(t.screen->officialButton()->text(), QStringLiteral("Официальный источник"));
    // The legal status comes from status_on_date, which the record lacks.
    QCOMPARE(t.screen->pillTexts(), QStringList({QString(), QString()}));
    gate->open();
    // The title is polled because the answer arrives through the event loop. Once it has changed,
    // the remaining texts are compared directly, as they are updated together with it.
    QTRY_COMPARE(t.named("normative-document-title"), QStringLiteral("Дуговая сварка в защитном газе"));
    // The subject and the verification level keep their places even when blank, which gave the two
    // empty strings above. The legal status adds a third text between them when status_on_date is
    // present.
    QCOMPARE(t.screen->pillTexts(),
             QStringList({"Процессы сварки, пайки и резки", "Действует", "Подтверждено"}));
    QCOMPARE(t.screen->appBarAction()->toolTip(), QStringLiteral("Скачать оригинал с официального сайта"));
    QCOMPARE(t.screen->officialButton()->text(), QStringLiteral("Скачать оригинал pdf"));
    // Showing the record first costs no extra request: the card is asked for once, and the date
    // travels in the query.
    QCOMPARE(t.rig.service.requests().size(), 1);
    QCOMPARE(QString::fromUtf8(t.rig.service.requests()[0].target),
             QStringLiteral("/api/normative/documents/gost-14771?as_of=2026-11-02"));
}

// An answer without a "document" key is not an error. The screen leaves the loading ring for a
// Content state whose card is nearly empty, and what remains on it is checked below.
void NormativeDocumentTest::emptyRecordShowsTheRingThenTheEmptyCard() {
    DocumentRig t;
    auto gate = std::make_shared<AnswerGate>();
    t.open(Json::object(), FakeAnswer::held(jsonAnswer(Json{{"other", 1}}), gate));
    QCOMPARE(t.screen->states()->state(), kit::LoadStateView::State::Loading);
    gate->open();
    QTRY_COMPARE(t.screen->states()->state(), kit::LoadStateView::State::Content);
    QCOMPARE(t.named("normative-document-designation"), QString());
    QCOMPARE(t.named("normative-document-title"), QString());
    QCOMPARE(t.screen->pillTexts(), QStringList({QString(), QString()}));
    // Even with no status data the notice is shown, with a fixed phrase in place of the basis. The
    // access notice below likewise has a text for an unknown access state.
    QCOMPARE(t.notice("normative-document-status"),
             QStringLiteral("Статус рассчитан на 2 ноября 2026. Основание: подтверждённые сведения отсутствуют."));
    QCOMPARE(t.notice("normative-document-access"), QStringLiteral("Официальная публикация проходит автоматическую проверку."));
    QVERIFY(t.screen->addButton()->isVisibleTo(t.screen));
    // With no original_access there is nothing to open, so neither the button nor the app bar
    // action is created. Adding to a dossier does not depend on a link and stays available.
    QVERIFY(!t.screen->officialButton());
    QVERIFY(!t.screen->appBarAction());
    // Sections without data are left out altogether, not just hidden, because findNamed would be
    // able to return a hidden widget. The name is passed to QVERIFY2 so that a failure tells which
    // section turned up.
    for (const char* absent : {"normative-catalog", "normative-editorial", "normative-version", "normative-publication"}) {
        QVERIFY2(!findNamed(t.screen->card(), QString::fromLatin1(absent)), absent);
    }
}

// The record puts content on the screen first, then the 404 replaces it with the placeholder. The
// app bar lies outside the replaced part: it keeps the designation and the download action taken
// from the record, and the message of the service becomes the text of the placeholder.
void NormativeDocumentTest::failedLoadShowsThePlaceholderUnderTheAppBar() {
    DocumentRig t;
    const Json record{{"designation", "ГОСТ 5264-80"},
                      {"original_access", {{"state", "download"}, {"download_url", "/f.pdf"}}}};
    t.open(record, jsonAnswer(Json{{"message", "Документ не найден"}}, 404));
    QTRY_COMPARE(t.screen->states()->state(), kit::LoadStateView::State::Error);
    auto* failed = findNamed<common::EmptyState>(t.screen, QStringLiteral("normative-document-failed"));
    QVERIFY(failed && failed->isVisibleTo(t.screen));
    QCOMPARE(failed->title(), QStringLiteral("Карточка недоступна"));
    QCOMPARE(failed->message().value_or(QString()), QStringLiteral("Документ не найден"));
    QCOMPARE(t.screen->appBar()->title(), QStringLiteral("ГОСТ 5264-80"));
    QVERIFY(t.screen->appBarAction());
}

// The rows cover how the basis sentence is put together. The designation and the locator are
// joined with " · ", a blank one is dropped, and a full stop ends the sentence: "Приказ 1-ст" and
// "п. 3" give "Приказ 1-ст · п. 3.".
void NormativeDocumentTest::statusNotice_data() {
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("basis");
    QTest::addColumn<QString>("locator");
    QTest::addColumn<QString>("notice");
    const QString published = QStringLiteral("Официальный источник подтверждает публикацию, но не действие документа на "
                                             "2 ноября 2026. Основание: ");
    QTest::newRow("published, no basis") << "officially_published" << "" << "" << published + "официальная карточка источника.";
    // The basis is a single space, not an empty string. It has to count as missing, or the
    // sentence would begin with a stray separator before "РГ № 5".
    QTest::newRow("published, locator only") << "officially_published" << " " << "РГ № 5" << published + "РГ № 5.";
    QTest::newRow("effective, both") << "effective" << "Приказ 1-ст" << "п. 3"
                                     << "Статус рассчитан на 2 ноября 2026. Основание: Приказ 1-ст · п. 3.";
}

// The document holds nothing but status_on_date, so the notice depends on the values of the row
// and the fixed date alone.
void NormativeDocumentTest::statusNotice() {
    QFETCH(QString, status);
    QFETCH(QString, basis);
    QFETCH(QString, locator);
    QFETCH(QString, notice);
    DocumentRig t;
    t.openLoaded(Json{{"status_on_date",
                       {{"legal_status", status.toStdString()}, {"basis_designation", basis.toStdString()},
                        {"evidence_locator", locator.toStdString()}}}});
    QCOMPARE(t.notice("normative-document-status"), notice);
}

// Both rows get the same favourable review fields and differ in the origin. For metadata_assisted
// the card must still say "Предварительно" and warn, whatever the review state and the level
// claim.
void NormativeDocumentTest::metadataAssistedAnalysisIsNeverConfirmed_data() {
    QTest::addColumn<QString>("origin");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("warned");
    QTest::addColumn<QString>("author");
    QTest::newRow("metadata") << "metadata_assisted" << "Предварительно" << true << "Источник: официальные метаданные";
    QTest::newRow("expert") << "expert" << "Подтверждён независимым экспертом" << false << "Автор: редакция Torvan";
}

void NormativeDocumentTest::metadataAssistedAnalysisIsNeverConfirmed() {
    QFETCH(QString, origin);
    QFETCH(QString, status);
    QFETCH(bool, warned);
    QFETCH(QString, author);
    DocumentRig t;
    // The author name is a space, which counts as missing. The replacement depends on the origin:
    // official metadata is named as the source in one row, the editorial office as the author in
    // the other.
    t.openLoaded(Json{{"engineering_analysis",
                       {{"analysis_origin", origin.toStdString()}, {"review_state", "approved"},
                        {"verification_level", "confirmed"}, {"author_name", " "}}}});
    QCOMPARE(t.named("normative-editorial-status"), status);
    // The warning widget exists only when it is needed, so its presence is turned into a bool and
    // compared with the column.
    QCOMPARE(bool(findNamed(t.screen->card(), QStringLiteral("normative-editorial-unconfirmed"))), warned);
    QWidget* originCard = findNamed(t.screen->card(), QStringLiteral("normative-editorial-origin"));
    QStringList texts;
    for (kit::Label* label : originCard->findChildren<kit::Label*>()) texts << label->text();
    QVERIFY2(texts.contains(author), qPrintable(texts.join(u'|')));
    QVERIFY(texts.contains(QStringLiteral("Статус: ") + status));
    // The answer has none of the analysis texts, yet seven tiles are expected: a tile is built for
    // its topic whether or not there is text for it.
    QCOMPARE(t.screen->card()->findChildren<QWidget*>(QStringLiteral("normative-analysis-tile")).size(), 7);
}

// Checks the texts of the catalogue, versions, events and relations, then clicks the two links to
// see that each opens its own address.
void NormativeDocumentTest::fullCardShowsItsSections() {
    DocumentRig t;
    t.openLoaded(fullDocument());
    QWidget* card = t.screen->card();
    QStringList catalog;
    for (kit::Label* label : findNamed(card, QStringLiteral("normative-catalog"))->findChildren<kit::Label*>()) {
        catalog << label->text();
    }
    // The OKS list was ["25.160.40", "", 77]: the empty entry is dropped and the number is printed
    // as text, which leaves "25.160.40, 77".
    for (const char* fact : {"Дата введения: 1 июля 1977", "Приказ: 123-ст от 10 декабря 1976", "ОКС: 25.160.40, 77",
                             "Объем: 38 стр."}) {
        QVERIFY2(catalog.contains(QString::fromUtf8(fact)), fact);
    }
    // Cleared so that the comparison after the click can require exactly one opened link.
    t.opened.clear();
    QTest::mouseClick(findNamed<kit::Button>(card, QStringLiteral("normative-catalog-open")), Qt::LeftButton);
    QCOMPARE(t.opened, QList<QUrl>({QUrl(QStringLiteral("https://fgis.example.ru/card/1"))}));

    auto* version = findNamed<kit::ExpandableSection>(card, QStringLiteral("normative-version"));
    QCOMPARE(version->title(), QStringLiteral("Редакция 2024"));
    QStringList lines;
    // findChildren also returns hidden widgets, so texts inside a section that is still folded are
    // collected too, and nothing has to be expanded for this check.
    for (QWidget* row : card->findChildren<QWidget*>()) {
        if (auto* label = qobject_cast<QLabel*>(row)) lines << label->text();
    }
    // These lines pair normal values with fallbacks. An empty valid_to reads as "по настоящее
    // время", a missing date as "не установлена", the event type "merged" as "Событие документа"
    // and the relation type "odd" as "Связан с документом".
    for (const char* line : {"1 января 2024 — по настоящее время", "Описание редакции готовится.",
                             "1 июля 1977 · Вступил в силу · Приказ", "не установлена · Событие документа",
                             "Заменяет · ГОСТ 14771-69", "Связан с документом · ГОСТ 5264-80"}) {
        QVERIFY2(lines.contains(QString::fromUtf8(line)), line);
    }
    // Unlike reading a text, a mouse click needs the button to be shown, so the section is
    // expanded first. Its source has an empty name, and the button falls back to a general label.
    version->setExpanded(true);
    auto* source = findNamed<kit::Button>(version, QStringLiteral("normative-version-source"));
    QCOMPARE(source->text(), QStringLiteral("Официальный источник редакции"));
    QTest::mouseClick(source, Qt::LeftButton);
    QCOMPARE(t.opened.last(), QUrl(QStringLiteral("https://docs.example.ru/v")));
}

// The count is mentioned from two upwards. Of 1, none, 1.9, 2 and 2.0 the first three add nothing,
// so 1.9 is not rounded up, and the last two are printed in the form in which they came, "2" and
// "2.0".
void NormativeDocumentTest::publicationCountShowsFromTwo() {
    DocumentRig t;
    Json publications = Json::array();
    for (const Json& count : {Json(1), Json(), Json(1.9), Json(2), Json(2.0)}) {
        Json item{{"source_name", "КонсультантПлюс"}, {"type", "notice"}, {"trust_level", "C"}};
        // A null entry in the list stands for a publication without the field, so the key is left
        // out instead of being sent as null.
        if (!count.is_null()) item["publication_count"] = count;
        publications.push_back(item);
    }
    t.openLoaded(Json{{"publications", publications}});
    const QList<PublicationRow*> rows = t.screen->publicationRows();
    QCOMPARE(rows.size(), 5);
    const QString plain = QStringLiteral("Официальное уведомление · Проверенный справочный источник · Условия "
                                         "использования уточняются");
    QCOMPARE(rows[0]->subtitle(), plain);
    QCOMPARE(rows[1]->subtitle(), plain);
    QCOMPARE(rows[2]->subtitle(), plain);
    QCOMPARE(rows[3]->subtitle(), plain + QStringLiteral(" · Учтено публикаций: 2"));
    QCOMPARE(rows[4]->subtitle(), plain + QStringLiteral(" · Учтено публикаций: 2.0"));
    QCOMPARE(rows[0]->title(), QStringLiteral("КонсультантПлюс"));
    // Without an access link a row does not react.
    QVERIFY(!rows[0]->isClickable());
}

// The document offers two files, /files/gost.pdf as the original and /files/pub.pdf in the
// publication. Clicking the publication row must fetch the second one.
void NormativeDocumentTest::documentFileDownloadsItsOwnLink() {
    DocumentRig t;
    t.rig.script.answer("GET", "/files/pub.pdf", FakeAnswer::text("%PDF-1.7", "application/pdf"));
    t.openLoaded(fullDocument());
    // Drops the request that loaded the card, so the list compared below holds just what the click
    // caused.
    t.rig.service.clearRequests();
    PublicationRow* row = t.screen->publicationRows().value(0);
    QCOMPARE(row->title(), QStringLiteral("Скачать оригинал"));
    QCOMPARE(row->subtitle(), QStringLiteral("Первичная публикация · Официальный первичный источник · Разрешено "
                                             "скачивание · 1 января 1977"));
    QTest::mouseClick(row, Qt::LeftButton);
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Загрузка началась. Файл появится в папке «Загрузки»."));
    QCOMPARE(sentRequests(t.rig), QStringList({"GET /files/pub.pdf"}));
    // The rig is signed in, but the file request must go out without the authorization header.
    QVERIFY(!t.rig.service.requests()[0].hasHeader("authorization"));
    // The saved name is made of the designation of the document and the fixed time of the rig,
    // with the pdf extension. The link is downloaded by the application itself, so no external
    // opening is recorded.
    QCOMPARE(t.files(), QStringList({QStringLiteral("Torvan ГОСТ 14771-76 %1.pdf").arg(kNow)}));
    QVERIFY(t.opened.isEmpty());
}

// The card can be read without an account, but adding needs one. The click is answered with a
// message straight away, without asking for the profiles and without a dialog.
void NormativeDocumentTest::addingSignedOutSendsNothing() {
    DocumentRig t(false);
    t.openLoaded(fullDocument());
    t.rig.service.clearRequests();
    QTest::mouseClick(t.screen->addButton(), Qt::LeftButton);
    QCOMPARE(t.rig.onTheWire(), 0);
    QCOMPARE(t.shownMessage(), QStringLiteral("Войдите, чтобы добавлять документы в досье."));
    QVERIFY(!t.dialog(QStringLiteral("normative-pin-dialog")));
    QVERIFY(t.rig.service.requests().isEmpty());
}

// The profile list is requested on the click. When it comes back empty there is nothing to pin to,
// so a hint replaces the dialog and no POST follows.
void NormativeDocumentTest::addingWithoutProfilesShowsTheHint() {
    DocumentRig t;
    t.rig.script.answer("GET", "/api/normative/project-profiles", jsonAnswer(Json{{"profiles", Json::array()}}));
    t.openLoaded(fullDocument());
    t.rig.service.clearRequests();
    QTest::mouseClick(t.screen->addButton(), Qt::LeftButton);
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Сначала создайте нормативный профиль в разделе «Проекты»."));
    QVERIFY(!t.dialog(QStringLiteral("normative-pin-dialog")));
    QCOMPARE(sentRequests(t.rig), QStringList({"GET /api/normative/project-profiles"}));
}

// Goes through the whole pinning with nothing changed in the dialog: the first profile in the
// list, p-3, and the decision review_required are the defaults that must reach the service.
void NormativeDocumentTest::addingWithDefaultsPinsToTheFirstProfile() {
    DocumentRig t;
    t.rig.script.answer("GET", "/api/normative/project-profiles",
                        jsonAnswer(Json{{"profiles", Json::array({profile("p-3", "Узел учета газа"),
                                                                  profile("p-4", "Эстакада")})}}));
    // Holding the answer to the POST keeps the dialog open while the request itself is examined.
    // The end of the sequence starts when the gate opens.
    auto gate = std::make_shared<AnswerGate>();
    t.rig.script.answer("POST", "/api/normative/project-profiles/p-3/documents",
                        FakeAnswer::held(jsonAnswer(Json{{"ok", true}}), gate));
    t.openLoaded(fullDocument());
    t.rig.service.clearRequests();
    QTest::mouseClick(t.screen->addButton(), Qt::LeftButton);
    QTRY_VERIFY(t.dialog(QStringLiteral("normative-pin-dialog")));
    kit::AlertDialog* dialog = t.dialog(QStringLiteral("normative-pin-dialog"));
    // The add button stays disabled from the opening of the dialog until the document has been
    // added, so a second dialog cannot be started from it.
    QVERIFY(!t.screen->addButton()->isEnabled());
    auto* profileField = findNamed<common::ChoiceField>(dialog, QStringLiteral("normative-pin-profile"));
    QCOMPARE(profileField->comboBox()->currentText(), QStringLiteral("Узел учета газа"));
    QCOMPARE(findNamed<common::ChoiceField>(dialog, QStringLiteral("normative-pin-decision"))->code(),
             QStringLiteral("review_required"));
    QTest::mouseClick(findNamed<kit::Button>(dialog, QStringLiteral("normative-pin-submit")), Qt::LeftButton);
    QTRY_COMPARE(t.rig.service.requests().size(), 2);
    QCOMPARE(methodAndTarget(t.rig.service.requests()[1]),
             QStringLiteral("POST /api/normative/project-profiles/p-3/documents"));
    // Purpose and note were left untouched and are sent as empty strings, not left out.
    QCOMPARE(bodyText(t.rig.service.requests()[1]),
             dump(Json{{"document_id", "gost-14771"}, {"decision", "review_required"}, {"purpose", ""}, {"note", ""}}));
    gate->open();
    QTRY_VERIFY(!t.dialog(QStringLiteral("normative-pin-dialog")));
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Документ добавлен в досье."));
    QTRY_VERIFY(t.screen->addButton()->isEnabled());
    // The card is not reloaded.
    QCOMPARE(t.rig.service.requestsTo(QString::fromLatin1(kDocumentPath)).size(), 0);
}

// The address has an opening bracket for an IPv6 host and no closing one, so QUrl cannot parse it.
// The click must end in a message, with nothing handed over for opening.
void NormativeDocumentTest::linkThatIsNoUriShowsTheFailure() {
    DocumentRig t;
    Json document = fullDocument();
    document["versions"][0]["source"]["access_url"] = "http://[::1";
    t.openLoaded(document);
    auto* version = findNamed<kit::ExpandableSection>(t.screen->card(), QStringLiteral("normative-version"));
    version->setExpanded(true);
    QTest::mouseClick(findNamed<kit::Button>(version, QStringLiteral("normative-version-source")), Qt::LeftButton);
    QCOMPARE(t.shownMessage(), QStringLiteral("Не удалось открыть источник."));
    QVERIFY(t.opened.isEmpty());
    // A good link afterwards is opened and recorded, which shows that the empty list above was due
    // to the address and that the failure does not block later links.
    t.screen->openSource(QStringLiteral("https://ok.example.ru/a"));
    QCOMPARE(t.opened.size(), 1);
}

void NormativeDocumentTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Pictures the whole card once per theme. The theme is applied before the rig is built, so the
// widgets are created with it, and the origin is switched to metadata_assisted to bring the
// warning into the picture.
void NormativeDocumentTest::screenshots() {
    QFETCH(bool, dark);
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    DocumentRig t;
    t.height = 2500;
    Json document = fullDocument();
    document["engineering_analysis"]["analysis_origin"] = "metadata_assisted";
    t.openLoaded(document);
    // Lets pending layout and paint events run before the picture is taken.
    QApplication::processEvents();
    saveScreenshot(&t.navigator, QStringLiteral("normative_document") + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
    // The theme is shared by the application, so the light one is put back for whatever runs next.
    theme::apply(*qApp, theme::Brightness::Light);
}

// Creates the QApplication that initTestCase reaches through qApp. The class is declared in a
// source file, so the moc output has to be included after it.
QTEST_MAIN(NormativeDocumentTest)
#include "normative_document_test.moc"
