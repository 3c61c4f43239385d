/*
 * Drives the whole normative screen, with its registry, selection and profile tabs, by clicks and
 * typing, and checks both what it shows and the exact requests it sends. A rig scripts the answers
 * first and open() then builds the screen, so an answer needed for the first load must be set
 * before that call. Document answers are made from the query that asked for them, which lets a
 * test tell from a card's designation which request filled the list. Gates hold an answer back, so
 * states that last only while a request runs can be examined.
 */
#include "screens/normative/normative_screen.h"

#include "core/app_controller_fixture.h"
#include "screens/normative/document_card.h"
#include "screens/normative/evaluation_view.h"
#include "screens/normative/profiles_tab.h"
#include "screens/normative/registry_tab.h"
#include "screens/normative/selection_tab.h"
#include "support/recording_routes.h"
#include "support/widget_helpers.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/page_scaffold.h"
#include "widgets/kit/alert_dialog.h"
#include "widgets/kit/button.h"
#include "widgets/kit/expandable_section.h"
#include "widgets/kit/label.h"
#include "widgets/kit/linear_progress.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/switch.h"
#include "widgets/kit/tab_bar.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/navigator.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QLineEdit>
#include <QToolButton>
#include <QUrlQuery>

using namespace torvan;
using namespace torvan::test;
using namespace torvan::normative;

namespace {

// The totals feed the labels of the filters: "standards" adds up to 40 + 7 = 47 and "rules" to 10,
// while "guides" comes to 0 and is not offered.
Json overview() {
    return Json::parse(R"({
        "stats": {"documents": 57},
        "document_types": [{"type": "gost", "total": 40}, {"type": "sp", "total": 7}, {"type": "fnp", "total": 10},
                           {"type": "rd", "total": 0}],
        "document_type_catalog": [
            {"code": "gost", "label": "ГОСТ", "group": "standards", "group_label": "Стандарты"},
            {"code": "sp", "label": "СП", "group": "standards", "group_label": "Стандарты"},
            {"code": "rd", "label": "РД", "group": "guides", "group_label": "Руководства"},
            {"code": "fnp", "label": "ФНП", "group": "rules", "group_label": "Правила"}],
        "featured_source_collections": [{"code": "naks", "label": "НАКС", "total": 5}],
        "document_subjects": [{"subject": "quality_and_ndt", "total": 12}]
    })");
}

Json classifiers() {
    return Json::parse(R"({"schemes": [
        {"code": "industry", "nodes": [{"code": "oil", "name": "Нефть и газ"}, {"code": "energy", "name": "Энергетика"}]},
        {"code": "welding-process", "nodes": [{"code": "mma", "name": "Ручная дуговая"}]}]})");
}

// A page of documents named after the query that asked for it.
Json documentsPage(const QUrlQuery& query, int pages = 3) {
    // The tag joins the family and the search text, so an item is named tag-page-number:
    // "rules-1-1" for a family, "шов-2-1" for the second page of a search and "-1-1" when neither
    // is set.
    const int page = query.queryItemValue(QStringLiteral("page")).toInt();
    const QString tag = query.queryItemValue(QStringLiteral("type_group")) + query.queryItemValue(QStringLiteral("q"));
    Json items = Json::array();
    // Thirty items match the per_page=30 that the screen asks for.
    for (int i = 1; i <= 30; ++i) {
        const std::string id = QStringLiteral("%1-%2-%3").arg(tag).arg(page).arg(i).toStdString();
        items.push_back(Json{{"public_id", id},
                             {"designation", "ГОСТ " + id},
                             {"title", "Сварка дуговая. Соединения сварные"},
                             {"annotation", "Основные типы, конструктивные элементы и размеры."},
                             {"subject", "quality_and_ndt"},
                             {"legal_status", "effective"},
                             {"verification_level", i % 2 ? "confirmed" : "preliminary"},
                             {"version_count", 2},
                             {"has_engineering_analysis", i % 3 == 0},
                             {"original_access", {{"state", "download"}, {"download_url", "/files/a.pdf"}, {"format", "pdf"}}}});
    }
    // With the default of 3 pages the total is 3 * 30 = 90, the number that the heading and the
    // button for more show.
    return Json{{"items", items}, {"pagination", {{"page", page}, {"pages", pages}, {"total", pages * 30}}}};
}

// The numeric id and the public id differ in form on purpose: a recheck sends 3, while the dossier
// route takes "p-3".
Json profile(qint64 id, const char* name) {
    return Json{{"id", id},
                {"public_id", "p-" + std::to_string(id)},
                {"name", name},
                {"review_state", "expert_review"},
                {"document_count", 4},
                {"as_of", "2026-11-02"},
                {"latest_run_at", "2026-12-01T10:00:00Z"},
                {"context", {{"territory", "RU"}, {"industry", "oil"}}}};
}

// One result is applicable and one conditional, so two of the four counts become 1 and the others
// stay 0. Of the missing attributes, "weld_zone" is the one the screen has no label for, and the
// second trace step has no "truth" value.
Json evaluation() {
    return Json::parse(R"({"evaluation": {
        "results": [{"document": {"designation": "ГОСТ 14771-76", "title": "Дуговая сварка в защитном газе"},
                     "rule": {"title": "Применяется к стыковым соединениям"}, "applicability": "applicable",
                     "legal_force": "mandatory",
                     "trace": [{"attribute": "industry", "actual": "oil", "truth": true},
                               {"attribute": "pressure_mpa", "actual": 1.6}],
                     "evidence": [{"locator": "п. 4.2", "excerpt": "Соединения выполняют..."}]},
                    {"document": {"designation": "СП 70.13330", "title": "Несущие конструкции"},
                     "rule": {"title": "Контроль швов"}, "applicability": "conditional", "legal_force": "voluntary"}],
        "missing_attributes": ["hazard_class", "pressure_mpa", "weld_zone"],
        "result_hash": "ab12", "engine_version": "rules 3.1"}})");
}

QUrlQuery queryOf(const RecordedRequest& request) { return QUrlQuery(request.query()); }

// Scripts the answers for the screen's requests without creating the screen, so a test can still
// replace them, or set a gate, before or after open().
struct NormativeRig {
    // Signed in, the user's welding projects are `projects`.
    explicit NormativeRig(bool signedIn = false, Json projects = listOf({})) {
        if (signedIn) {
            rig.signIn(userRecord(7));
            rig.script.answer("GET", "/api/welding-projects", jsonAnswer(projects));
            // Loads the projects into the controller ahead of the screen. With a list that isn't
            // empty the save dialog then needs no request of its own, which the saving test relies
            // on when it counts one request.
            runTask(rig.controller->loadWeldingProjects());
        }
        rig.script.answer("GET", "/api/normative/overview", jsonAnswer(overview()));
        rig.script.answer("GET", "/api/normative/classifiers", jsonAnswer(classifiers()));
        // Pages and gates are read when a request arrives, not when the handler is set, so a test
        // can change them after open().
        rig.script.answer("GET", "/api/normative/documents", [this](const RecordedRequest& request) {
            FakeAnswer answer = jsonAnswer(documentsPage(queryOf(request), pages));
            const QString family = queryOf(request).queryItemValue(QStringLiteral("type_group"));
            // The answer is built now but delivered once the gate opens, so it still carries the
            // cards of its own query however late it comes.
            if (gates.contains(family)) answer = FakeAnswer::held(answer, gates.value(family));
            return answer;
        });
        rig.script.answer("GET", "/api/normative/project-profiles",
                          jsonAnswer(Json{{"profiles", Json::array({profile(3, "Узел учета газа")})}}));
        rig.script.answer("POST", "/api/normative/evaluate", jsonAnswer(evaluation()));
        rig.service.clearRequests();
    }

    void open() {
        screen = new NormativeScreen(*rig.controller);
        navigator.setRoot(screen);
        navigator.resize(720, 1100);
        navigator.show();
        // The end of loading doesn't promise that the cards are in place, so tests that need them
        // wait for them separately.
        QTRY_VERIFY(!screen->loading());
    }

    QList<RecordedRequest> documentRequests() const { return rig.service.requestsTo("/api/normative/documents"); }
    QString shownMessage() const {
        auto* host = kit::MessageBarHost::of(screen);
        return host && host->currentBar() ? host->currentBar()->text() : QString();
    }
    kit::AlertDialog* dialog() const {
        const auto open = kit::AlertDialog::openDialogs(screen);
        return open.isEmpty() ? nullptr : open.first();
    }
    // Keeps the order of the list, so a position tells the page: index 30 is the first card of
    // page 2.
    QStringList designations() const {
        QStringList shown;
        for (DocumentCard* card : screen->registry()->cards()) shown << card->designation();
        return shown;
    }

    // Order matters here: the routes are built on the navigator and must follow it, and the
    // navigator must be destroyed before the controller in the rig.
    ControllerRig rig;
    int pages = 3;
    QHash<QString, std::shared_ptr<AnswerGate>> gates;
    Navigator navigator;
    RecordingRoutes routes{navigator};
    NormativeScreen* screen = nullptr;
};

void typeInto(kit::TextField* field, const QString& text) {
    field->lineEdit()->setFocus();
    typeText(field->lineEdit(), text);
}

}  // namespace

class NormativeScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        theme::apply(*qApp, theme::Brightness::Light);
        kit::MessageBarHost::setDefaultDuration(60000);
    }
    void firstLoadSendsNoSearch();
    void filtersCascadeIntoTheQuery();
    void onlyTheNewestFirstPageIsShown();
    void moreButtonPagesTheQueryOnShow();
    void cardOpensTheDocumentOnTheScreensDate();
    void formSendsNumbersAndCountsGroups();
    void evaluationShowsCountsTraceAndMissing();
    void profileRecheckShowsItsResultOnTheSelectionTab();
    void shortProfileNameSendsNothing();
    void savingDisablesTheSaveButtonAndShowsTheNewEvaluation();
    void savingSignedOutSendsNothing();
    void screenshots_data();
    void screenshots();
};

void NormativeScreenTest::firstLoadSendsNoSearch() {
    NormativeRig t;
    t.open();
    const QString asOf = t.screen->registry()->asOf();
    // The date comes from the fixture's clock, not from the machine, so the expected request
    // doesn't change from day to day.
    QCOMPARE(asOf, QDateTime::fromMSecsSinceEpoch(kNow).date().toString(QStringLiteral("yyyy-MM-dd")));
    QCOMPARE(t.documentRequests().size(), 1);
    // Comparing the whole target fixes the order of the parameters as well, and shows that unset
    // filters are left out rather than sent empty.
    QCOMPARE(QString::fromUtf8(t.documentRequests()[0].target),
             QStringLiteral("/api/normative/documents?as_of=%1&page=1&per_page=30").arg(asOf));
    QTRY_COMPARE(t.screen->registry()->cards().size(), 30);
    QCOMPARE(t.screen->registry()->heading()->text(), QStringLiteral("Найдено документов: 90"));
    QCOMPARE(t.screen->registry()->moreButton()->text(), QStringLiteral("Показать еще (30 из 90)"));
    // Signed out: no profiles request, the hint instead.
    QVERIFY(t.rig.service.requestsTo("/api/normative/project-profiles").isEmpty());
    QVERIFY(t.screen->profiles()->pages()->showsSignedOut());

    // A pull with text in the search field still sends no "q"; "Найти" does.
    typeInto(t.screen->registry()->searchField(), QStringLiteral("сварка 5264"));
    t.screen->registry()->refreshArea()->refresh();
    QTRY_COMPARE(t.documentRequests().size(), 2);
    QTRY_VERIFY(!t.screen->loading());
    QVERIFY(!queryOf(t.documentRequests()[1]).hasQueryItem(QStringLiteral("q")));
    QTest::mouseClick(t.screen->registry()->searchButton(), Qt::LeftButton);
    QTRY_COMPARE(t.documentRequests().size(), 3);
    // The text is sent as percent-encoded UTF-8 and its space as a plus sign.
    QCOMPARE(QString::fromUtf8(t.documentRequests()[2].target),
             QStringLiteral("/api/normative/documents?as_of=%1&page=1&per_page=30&q=%D1%81%D0%B2%D0%B0%D1%80%D0%BA%D0%B0+5264")
                 .arg(asOf));
}

void NormativeScreenTest::filtersCascadeIntoTheQuery() {
    NormativeRig t;
    t.open();
    RegistryTab* registry = t.screen->registry();
    // The type select is absent until a family is chosen; "РД" has no documents.
    QVERIFY(!registry->typeField()->isVisibleTo(t.screen));
    QVERIFY(!registry->subjectField()->isVisibleTo(t.screen));
    // Two families have documents, which leaves one more entry besides them.
    QCOMPARE(registry->familyField()->choices().size(), 3);

    // Waits until exactly this many requests were sent and returns an empty string on a timeout,
    // so the comparison fails with readable text. The first three parameters, as_of, page and
    // per_page, are cut off, leaving just the filters.
    const auto lastQuery = [&t](int count) {
        if (!QTest::qWaitFor([&] { return t.documentRequests().size() == count; })) return QString();
        return queryOf(t.documentRequests().last()).toString(QUrl::FullyDecoded).section(u'&', 3);
    };
    QVERIFY(pick(registry->familyField(), QStringLiteral("Стандарты · 47")));
    QCOMPARE(lastQuery(2), QStringLiteral("type_group=standards"));
    QVERIFY(registry->typeField()->isVisibleTo(t.screen));
    QVERIFY(pick(registry->typeField(), QStringLiteral("ГОСТ · 40")));
    // The narrower type replaces the family in the query; the two are not sent together.
    QCOMPARE(lastQuery(3), QStringLiteral("type=gost"));
    QVERIFY(registry->subjectField()->isVisibleTo(t.screen));
    QVERIFY(pick(registry->subjectField(), QStringLiteral("Контроль качества и НК · 12")));
    // The subject is the one filter here that adds to the type instead of replacing it.
    QCOMPARE(lastQuery(4), QStringLiteral("type=gost&subject=quality_and_ndt"));
    QVERIFY(pick(registry->collectionField(), QStringLiteral("НАКС · 5")));
    // A collection drops both type and subject, and the type field goes with them.
    QCOMPARE(lastQuery(5), QStringLiteral("source=naks"));
    QVERIFY(!registry->typeField()->isVisibleTo(t.screen));
    QVERIFY(pick(registry->familyField(), QStringLiteral("Правила · 10")));
    // The exclusion works the other way too: choosing a family removes the source.
    QCOMPARE(lastQuery(6), QStringLiteral("type_group=rules"));
    QVERIFY(pick(registry->collectionField(), QStringLiteral("Все официальные источники")));
    // Returning to all sources clears the collection alone and keeps the family, yet still sends a
    // new request.
    QCOMPARE(lastQuery(7), QStringLiteral("type_group=rules"));
}

// Two first pages are asked for in a row and the older answer arrives last. It must not replace
// the newer list, or the cards would no longer match the chosen filter.
void NormativeScreenTest::onlyTheNewestFirstPageIsShown() {
    NormativeRig t;
    t.open();
    auto gate = std::make_shared<AnswerGate>();
    t.gates.insert(QStringLiteral("standards"), gate);
    RegistryTab* registry = t.screen->registry();
    QVERIFY(pick(registry->familyField(), QStringLiteral("Стандарты · 47")));
    QTRY_COMPARE(t.documentRequests().size(), 2);
    QVERIFY(pick(registry->familyField(), QStringLiteral("Правила · 10")));
    // QList::value() gives an empty string when the list has no such index, so polling is harmless
    // while the cards are being replaced.
    QTRY_COMPARE(t.designations().value(0), QStringLiteral("ГОСТ rules-1-1"));
    // The request for "standards" is still held at this point, so the progress line must follow
    // the newest request and not the number still running.
    QVERIFY(registry->progress()->isHidden());
    gate->open();
    // Lets the late answer arrive and its events run before the checks below. Without this wait
    // they would pass before the old answer had a chance to do harm.
    QTRY_COMPARE(t.rig.onTheWire(), 0);
    QApplication::processEvents();
    QCOMPARE(t.designations().value(0), QStringLiteral("ГОСТ rules-1-1"));
    QCOMPARE(registry->filters().typeGroup, QStringLiteral("rules"));
    QVERIFY(registry->progress()->isHidden());
}

void NormativeScreenTest::moreButtonPagesTheQueryOnShow() {
    NormativeRig t;
    t.open();
    RegistryTab* registry = t.screen->registry();
    typeInto(registry->searchField(), QStringLiteral("шов"));
    QTest::mouseClick(registry->searchButton(), Qt::LeftButton);
    QTRY_COMPARE(t.designations().value(0), QStringLiteral("ГОСТ шов-1-1"));
    // Typed after the search, not searched: the next page keeps the list's query.
    typeInto(registry->searchField(), QStringLiteral(" угловой"));
    QTest::mouseClick(registry->moreButton(), Qt::LeftButton);
    // The next page is appended to the list: 30 + 30 = 60 cards.
    QTRY_COMPARE(registry->cards().size(), 60);
    const QUrlQuery next = queryOf(t.documentRequests().last());
    QCOMPARE(next.queryItemValue(QStringLiteral("page")), QStringLiteral("2"));
    QCOMPARE(next.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded), QStringLiteral("шов"));
    QCOMPARE(t.designations().value(30), QStringLiteral("ГОСТ шов-2-1"));
    QCOMPARE(registry->moreButton()->text(), QStringLiteral("Показать еще (60 из 90)"));
    QTest::mouseClick(registry->moreButton(), Qt::LeftButton);
    QTRY_COMPARE(registry->cards().size(), 90);
    // Page 3 of 3 brings all 90 cards, so there is nothing more to ask for.
    QVERIFY(registry->moreButton()->isHidden());
}

void NormativeScreenTest::cardOpensTheDocumentOnTheScreensDate() {
    NormativeRig t;
    t.open();
    QTRY_VERIFY(!t.screen->registry()->cards().isEmpty());
    DocumentCard* card = t.screen->registry()->cards().first();
    QCOMPARE(card->officialButton()->text(), QStringLiteral("Скачать pdf"));
    // The first item has i = 1, which makes it "confirmed" and without engineering analysis; other
    // items may carry other marks.
    QCOMPARE(card->marks().size(), 5);
    QCOMPARE(card->marks()[0].text, QStringLiteral("Контроль качества и НК"));
    QTest::mouseClick(card->openButton(), Qt::LeftButton);
    QCOMPARE(t.routes.only().kind, nav::Route::Kind::NormativeDocument);
    // No family and no search text leave the tag empty, hence the leading dash in page 1, item 1.
    QCOMPARE(t.routes.only().publicId, QStringLiteral("-1-1"));
    // The document must open on the date the list was asked for, or it could show another edition
    // than the card.
    QCOMPARE(t.routes.only().asOf, t.screen->registry()->asOf());
}

void NormativeScreenTest::formSendsNumbersAndCountsGroups() {
    NormativeRig t;
    t.open();
    SelectionTab* form = t.screen->selection();
    // Defaults don't count: the territory and jurisdiction sent below are already set while the
    // form reports 0.
    QCOMPARE(form->completenessText(), QStringLiteral("0 из 8 групп"));
    typeInto(form->textField(1), QStringLiteral("1,6"));
    QCOMPARE(form->completenessText(), QStringLiteral("1 из 8 групп"));
    typeInto(form->textField(3), QStringLiteral("20"));
    // Not a number, so the field has no entry in the body expected below.
    typeInto(form->textField(4), QStringLiteral("толстый"));
    QTest::mouseClick(form->opoSwitch(), Qt::LeftButton);
    QVERIFY(pick(form->classifierField(0), QStringLiteral("Энергетика")));
    QVERIFY(pick(form->classifierField(3), QStringLiteral("Ручная дуговая")));
    // Six inputs were touched but the count is 4, because it goes by groups and not by inputs.
    QCOMPARE(form->completenessText(), QStringLiteral("4 из 8 групп"));
    QTest::mouseClick(form->evaluateButton(), Qt::LeftButton);
    // Checked without waiting: the button must go off within the click itself, so that a second
    // click can't send the form twice.
    QVERIFY(!form->evaluateButton()->isEnabled());
    QTRY_VERIFY(form->evaluationView());
    const auto posts = t.rig.service.requestsTo("/api/normative/evaluate");
    QCOMPARE(posts.size(), 1);
    // The comma is read as a decimal point, so "1,6" becomes the number 1.6, and "20" is sent as a
    // number and not as text. The choices are sent as codes, "energy" and "mma", not as the names
    // picked.
    QCOMPARE(bodyText(posts[0]),
             dump(Json{{"as_of", t.screen->registry()->asOf().toStdString()},
                       {"context",
                        {{"territory", "RU"}, {"jurisdiction", "RU"}, {"is_opo", true}, {"industry", "energy"},
                         {"process", "mma"}, {"pressure_mpa", 1.6}, {"dn", 20}}}}));
    QTRY_VERIFY(form->evaluateButton()->isEnabled());
}

void NormativeScreenTest::evaluationShowsCountsTraceAndMissing() {
    NormativeRig t;
    t.open();
    t.screen->runEvaluation();
    QTRY_VERIFY(t.screen->selection()->evaluationView());
    EvaluationView* view = t.screen->selection()->evaluationView();
    QCOMPARE(view->countTexts(), QStringList({"Применимо: 1", "Нужны данные: 1", "Не определено: 0",
                                              "Не применяется: 0"}));
    // An attribute without a label is shown by its code, so new attributes from the service don't
    // vanish from the hint.
    QCOMPARE(view->missingText(), QStringLiteral("Уточните: Класс опасности, Давление, weld_zone."));
    QCOMPARE(view->resultCards().size(), 2);
    QCOMPARE(view->resultCards()[0]->title(), QStringLiteral("ГОСТ 14771-76 · Дуговая сварка в защитном газе"));
    QVERIFY(view->emptyState()->isHidden());
    QCOMPARE(view->hashText(), QStringLiteral("Хэш: ab12\nrules 3.1"));
    // The truth of a trace step may come as a boolean or as text, and the string "false" must not
    // count as true. A null value gets the icon for unknown.
    QCOMPARE(traceIcon(Json(true)), QStringLiteral("check_circle"));
    QCOMPARE(traceIcon(Json("false")), QStringLiteral("cancel"));
    QCOMPARE(traceIcon(Json()), QStringLiteral("help_outline"));

    // An answer without an evaluation shows all counts 0 and the placeholder.
    t.rig.script.answer("POST", "/api/normative/evaluate", jsonAnswer(Json::object()));
    t.screen->runEvaluation();
    // The first result is still on show until the second answer arrives, so the changed hash marks
    // the moment to check the rest. The same view pointer is read throughout: a new evaluation
    // refills the view and doesn't replace it.
    QTRY_COMPARE(view->hashText(), QStringLiteral("Хэш: \n"));
    QCOMPARE(view->countTexts().join(u' '),
             QStringLiteral("Применимо: 0 Нужны данные: 0 Не определено: 0 Не применяется: 0"));
    QVERIFY(view->resultCards().isEmpty());
    QVERIFY(!view->emptyState()->isHidden());
    QVERIFY(view->missingText().isEmpty());
}

// A recheck evaluates the context stored in the profile and not what stands in the form, though
// its result appears on the form's tab.
void NormativeScreenTest::profileRecheckShowsItsResultOnTheSelectionTab() {
    NormativeRig t(true);
    t.open();
    ProfilesTab* profiles = t.screen->profiles();
    QTRY_COMPARE(profiles->cards().size(), 1);
    ProfileCard* card = profiles->cards().first();
    QCOMPARE(card->badgeTexts(), QStringList({"На независимой проверке", "4 док."}));
    QCOMPARE(card->asOfText(), QStringLiteral("Дата требований: 2 ноября 2026"));
    QCOMPARE(card->latestRunText(), QStringLiteral("Последняя проверка: 1 декабря 2026"));
    // Starts away from the selection tab, so that the later switch to it can be seen.
    t.screen->tabBar()->setCurrentIndex(NormativeScreen::kProfilesTab);
    // A value that must neither reach the request of the recheck nor be lost from the form
    // afterwards.
    typeInto(t.screen->selection()->textField(0), QStringLiteral("III"));
    QTest::mouseClick(card->recheckButton(), Qt::LeftButton);
    // The recheck and the form share one evaluation view, so both buttons are off while either
    // could overwrite the other's result.
    QVERIFY(!card->recheckButton()->isEnabled());
    QVERIFY(!t.screen->selection()->evaluateButton()->isEnabled());
    QTRY_COMPARE(t.screen->tabBar()->currentIndex(), NormativeScreen::kSelectionTab);
    const auto posts = t.rig.service.requestsTo("/api/normative/evaluate");
    QCOMPARE(posts.size(), 1);
    // The context is that of the profile, without the form's "III", its jurisdiction or its
    // switch, and the profile is named by its numeric id.
    QCOMPARE(bodyText(posts[0]), dump(Json{{"as_of", t.screen->registry()->asOf().toStdString()},
                                           {"context", {{"territory", "RU"}, {"industry", "oil"}}},
                                           {"profile_id", 3}}));
    QTRY_VERIFY(card->recheckButton()->isEnabled());
    QCOMPARE(t.screen->selection()->textField(0)->text(), QStringLiteral("III"));
    QTest::mouseClick(card->dossierButton(), Qt::LeftButton);
    QCOMPARE(t.routes.only(), nav::Route::normativeDossier(QStringLiteral("p-3")));
}

void NormativeScreenTest::shortProfileNameSendsNothing() {
    NormativeRig t(true);
    t.open();
    t.rig.service.clearRequests();
    QTest::mouseClick(t.screen->selection()->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(t.dialog());
    // No projects: one request for them and no project select.
    QCOMPARE(sentRequests(t.rig), QStringList({"GET /api/welding-projects"}));
    QVERIFY(!findNamed<common::ChoiceField>(t.dialog(), QStringLiteral("normative-profile-project")));
    auto* name = findNamed<kit::TextField>(t.dialog(), QStringLiteral("normative-profile-name"));
    // Four characters, but two without the spaces, which is too short for a name. The error leaves
    // the text as it was typed.
    typeInto(name, QStringLiteral(" ab "));
    QTest::mouseClick(findNamed<kit::Button>(t.dialog(), QStringLiteral("normative-profile-submit")), Qt::LeftButton);
    QCOMPARE(t.rig.onTheWire(), 0);
    QVERIFY(name->hasError());
    QCOMPARE(name->text(), QStringLiteral(" ab "));
    QVERIFY(t.dialog());
    // The field itself limits the length: 200 characters set from code are cut to 180.
    name->setText(QString(200, u'я'));
    QCOMPARE(name->text().size(), 180);
    t.dialog()->reject();
    QTRY_VERIFY(!t.dialog());
    // Cancelling must release the save button as well, or the form could not be saved again.
    QTRY_VERIFY(t.screen->selection()->saveButton()->isEnabled());
    QCOMPARE(sentRequests(t.rig), QStringList({"GET /api/welding-projects"}));
}

void NormativeScreenTest::savingDisablesTheSaveButtonAndShowsTheNewEvaluation() {
    NormativeRig t(true, listOf({Json{{"id", 51}, {"title", "Мост через Иртыш"}}}));
    t.open();
    t.rig.service.clearRequests();
    auto gate = std::make_shared<AnswerGate>();
    // Holds the answer to the save, so the button can be checked while the request is running.
    t.rig.script.answer("POST", "/api/normative/project-profiles", FakeAnswer::held(jsonAnswer(evaluation()), gate));
    // The profiles are loaded again after a save. One more entry in this answer, two instead of
    // one, tells that reload from the first.
    t.rig.script.answer("GET", "/api/normative/project-profiles",
                        jsonAnswer(Json{{"profiles", Json::array({profile(3, "Узел учета газа"),
                                                                  profile(4, "Эстакада")})}}));
    typeInto(t.screen->selection()->textField(0), QStringLiteral("II"));
    QTest::mouseClick(t.screen->selection()->saveButton(), Qt::LeftButton);
    QTRY_VERIFY(t.dialog());
    // The button goes off when the dialog opens, not when the request starts, so a second dialog
    // can't be opened.
    QVERIFY(!t.screen->selection()->saveButton()->isEnabled());
    QVERIFY(pick(findNamed<common::ChoiceField>(t.dialog(), QStringLiteral("normative-profile-project")),
                 QStringLiteral("Мост через Иртыш")));
    typeInto(findNamed<kit::TextField>(t.dialog(), QStringLiteral("normative-profile-name")), QStringLiteral("Эстакада"));
    QTest::mouseClick(findNamed<kit::Button>(t.dialog(), QStringLiteral("normative-profile-submit")), Qt::LeftButton);
    // The count of one covers the save alone, since the projects were already loaded by the rig.
    QTRY_COMPARE(t.rig.service.requests().size(), 1);
    QVERIFY(!t.screen->selection()->saveButton()->isEnabled());
    // The untouched switch is sent as false rather than left out, and the hazard class stays text.
    // The interval of 30 days is sent though this test never enters it.
    QCOMPARE(bodyText(t.rig.service.requests().last()),
             dump(Json{{"name", "Эстакада"},
                       {"as_of", t.screen->registry()->asOf().toStdString()},
                       {"context", {{"territory", "RU"}, {"jurisdiction", "RU"}, {"is_opo", false}, {"hazard_class", "II"}}},
                       {"check_interval_days", 30},
                       {"welding_project_id", 51}}));
    gate->open();
    QTRY_VERIFY(!t.dialog());
    QTRY_COMPARE(t.screen->profiles()->cards().size(), 2);
    QCOMPARE(t.shownMessage(), QStringLiteral("Нормативный профиль сохранен."));
    // The answer to the save already holds an evaluation, so the view is filled from it. Unlike a
    // recheck, saving leaves the current tab alone.
    QVERIFY(t.screen->selection()->evaluationView());
    QCOMPARE(t.screen->selection()->evaluationView()->resultCards().size(), 2);
    QCOMPARE(t.screen->tabBar()->currentIndex(), NormativeScreen::kRegistryTab);
    QTRY_VERIFY(t.screen->selection()->saveButton()->isEnabled());
}

void NormativeScreenTest::savingSignedOutSendsNothing() {
    NormativeRig t;
    t.open();
    t.rig.service.clearRequests();
    QTest::mouseClick(t.screen->selection()->saveButton(), Qt::LeftButton);
    // The refusal comes within the click, before a dialog or a request, so nothing here needs a
    // wait.
    QCOMPARE(t.rig.onTheWire(), 0);
    QCOMPARE(t.shownMessage(), QStringLiteral("Войдите, чтобы сохранять профили проектов."));
    QVERIFY(!t.dialog());
    QVERIFY(t.rig.service.requests().isEmpty());
}

void NormativeScreenTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

void NormativeScreenTest::screenshots() {
    QFETCH(bool, dark);
    const QString suffix = dark ? QStringLiteral("_dark") : QStringLiteral("_light");
    // Applied before the rig, so the screen is built in the theme it is pictured in.
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    NormativeRig t(true);
    t.open();
    QTRY_COMPARE(t.screen->registry()->cards().size(), 30);
    // Lets pending layout and paint events run, so the picture shows the finished page.
    QApplication::processEvents();
    saveScreenshot(&t.navigator, QStringLiteral("normative_registry") + suffix);
    t.screen->runEvaluation();
    QTRY_VERIFY(t.screen->selection()->evaluationView());
    // Opens one result so that its trace and evidence are in the picture; the taller window below
    // makes room for them.
    t.screen->selection()->evaluationView()->resultCards().first()->setExpanded(true);
    t.navigator.resize(720, 1900);
    QApplication::processEvents();
    saveScreenshot(&t.navigator, QStringLiteral("normative_selection") + suffix);
    t.screen->tabBar()->setCurrentIndex(NormativeScreen::kProfilesTab);
    t.navigator.resize(720, 700);
    QApplication::processEvents();
    saveScreenshot(&t.navigator, QStringLiteral("normative_profiles") + suffix);
    // The theme belongs to the application and not to the rig, so light is put back for whatever
    // runs next.
    theme::apply(*qApp, theme::Brightness::Light);
}

QTEST_MAIN(NormativeScreenTest)
#include "normative_screen_test.moc"
