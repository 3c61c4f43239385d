// A document pinned to a dossier and the dossier sent to the expert, through
// the application's route table: a registry card opens the document, "Добавить
// в нормативное досье" pins it, the profile's "Досье" opens the dossier, its
// decision is changed and "Передать эксперту" is confirmed; the service's
// state follows each step and the reloaded dossier shows it.

#include "app/route_table.h"
#include "screens/normative/document_card.h"
#include "screens/normative/document_screen.h"
#include "screens/normative/dossier_screen.h"
#include "screens/normative/normative_screen.h"
#include "screens/normative/profiles_tab.h"
#include "screens/normative/registry_tab.h"
#include "screens/normative/normative_page_rig.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/tab_bar.h"

#include <memory>

using namespace torvan;
using namespace torvan::test;
using namespace torvan::normative;

namespace {

// The service's side: one document, one profile, and the dossier they make.
struct Service {
    // Pinned documents in the form the dossier returns them; the POST handler below fills this and
    // no entry is removed.
    Json pinned = Json::array();
    // Goes out as review_state and changes once, to "expert_review", when the dossier is
    // submitted.
    std::string state = "working";

    // Built anew on every call from the current fields, so a reload shows whatever earlier
    // requests changed. The permissions are fixed: this user can manage the dossier but not review
    // it.
    Json dossier() const {
        return Json{{"profile",
                     {{"name", "Узел учета газа"}, {"review_state", state}, {"revision", 2},
                      {"permissions", {{"can_manage", true}, {"can_review", false}}}}},
                    {"readiness", {{"blockers", Json::array()}}},
                    {"documents", pinned}};
    }
};

// One record serves both the registry list and the document's own page, so the two agree.
Json document() {
    return Json{{"public_id", "gost-14771"}, {"designation", "ГОСТ 14771-76"}, {"title", "Дуговая сварка"},
                {"status_on_date", {{"legal_status", "effective"}}}};
}

}  // namespace

class NormativeFlowTest : public QObject {
    Q_OBJECT
private slots:
    // Messages stay up for a minute, far beyond the five seconds QTRY_COMPARE polls by default, so
    // none disappears before its text is read.
    void initTestCase() { kit::MessageBarHost::setDefaultDuration(60000); }
    void pinDecideAndSubmit();
};

// The steps build on one another: the dossier has a decision field only for a pinned document, and
// it is submitted after that decision has been saved.
void NormativeFlowTest::pinDecideAndSubmit() {
    NormativePageRig t;
    // The scripted answers capture this pointer by value, so the state lives as long as any
    // handler that uses it.
    auto service = std::make_shared<Service>();
    Script& script = t.rig.script;
    script.answer("GET", "/api/normative/overview", jsonAnswer(Json::object()));
    script.answer("GET", "/api/normative/classifiers", jsonAnswer(Json::object()));
    script.answer("GET", "/api/normative/documents", jsonAnswer(listOf({document()})));
    script.answer("GET", "/api/normative/documents/gost-14771", jsonAnswer(Json{{"document", document()}}));
    script.answer("GET", "/api/normative/project-profiles",
                  jsonAnswer(Json{{"profiles", Json::array({Json{{"id", 3}, {"public_id", "p-3"}, {"name", "Узел учета газа"}}})}}));
    // This target takes both the first pin and the later change of decision, which is why the
    // handler must tell a new document from a known one.
    script.answer("POST", "/api/normative/project-profiles/p-3/documents", [service](const RecordedRequest& request) {
        const Json body = Json::parse(request.body.toStdString());
        Json entry{{"public_id", body["document_id"]}, {"designation", "ГОСТ 14771-76"}, {"title", "Дуговая сварка"},
                   {"decision", body["decision"]}, {"purpose", body["purpose"]}, {"note", body["note"]}};
        bool replaced = false;
        // An entry with the same public_id is overwritten, and appended otherwise. The first POST
        // adds gost-14771 with "review_required"; the second finds it and turns it into
        // "required", so the list still holds one entry.
        for (Json& pinned : service->pinned) {
            if (pinned["public_id"] == entry["public_id"]) pinned = entry, replaced = true;
        }
        if (!replaced) service->pinned.push_back(entry);
        return jsonAnswer(Json{{"ok", true}});
    });
    // A handler and not a fixed answer, since the dossier must be composed when it is requested.
    script.answer("GET", "/api/normative/project-profiles/p-3",
                  [service](const RecordedRequest&) { return jsonAnswer(service->dossier()); });
    // The reply says just "ok", so the screen learns the new state by loading the dossier again.
    script.answer("POST", "/api/normative/project-profiles/p-3/decision", [service](const RecordedRequest& request) {
        if (Json::parse(request.body.toStdString())["action"] == "submit") service->state = "expert_review";
        return jsonAnswer(Json{{"ok", true}});
    });
    // Has to come before the first click, because the cards open their screens through these
    // routes.
    app::installRouteTable(t.navigator, *t.rig.controller);
    auto* registry = t.show(new NormativeScreen(*t.rig.controller));
    QTRY_COMPARE(registry->registry()->cards().size(), 1);

    // The card, pinned with its defaults.
    QTest::mouseClick(registry->registry()->cards().first()->openButton(), Qt::LeftButton);
    auto* card = qobject_cast<NormativeDocumentScreen*>(t.navigator.currentPage());
    QVERIFY(card);
    // The document arrives after the page does, so the add button is used once the content is
    // showing.
    QTRY_COMPARE(card->states()->state(), kit::LoadStateView::State::Content);
    QTest::mouseClick(card->addButton(), Qt::LeftButton);
    QTRY_VERIFY(t.dialog(QStringLiteral("normative-pin-dialog")));
    QTest::mouseClick(findNamed<kit::Button>(t.dialog(QStringLiteral("normative-pin-dialog")),
                                             QStringLiteral("normative-pin-submit")),
                      Qt::LeftButton);
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Документ добавлен в досье."));

    // Back to the navigator, its profile's dossier.
    t.navigator.pop();
    registry->tabBar()->setCurrentIndex(NormativeScreen::kProfilesTab);
    QTRY_COMPARE(registry->profiles()->cards().size(), 1);
    QTest::mouseClick(registry->profiles()->cards().first()->dossierButton(), Qt::LeftButton);
    auto* dossier = qobject_cast<NormativeProfileDossierScreen*>(t.navigator.currentPage());
    QVERIFY(dossier);
    QTRY_COMPARE(dossier->decisionFields().size(), 1);
    // The pin dialog was submitted untouched, so this is its default decision as the service
    // stored it.
    QCOMPARE(dossier->decisionFields()[0]->code(), QStringLiteral("review_required"));

    // A decision, then the set to the expert.
    QVERIFY(pick(dossier->decisionFields()[0], QStringLiteral("Обязательный")));
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Решение по документу сохранено."));
    // While the dossier reloads there may be no fields. value(0) then gives null instead of
    // indexing an empty list, and polling goes on until the reloaded field appears.
    QTRY_COMPARE(dossier->decisionFields().value(0) ? dossier->decisionFields()[0]->code() : QString(),
                 QStringLiteral("required"));
    // The button can be absent or disabled during the reload; testing the pointer first keeps the
    // second half from using null.
    QTRY_VERIFY(dossier->actionButton(QStringLiteral("submit")) &&
                dossier->actionButton(QStringLiteral("submit"))->isEnabled());
    QTest::mouseClick(dossier->actionButton(QStringLiteral("submit")), Qt::LeftButton);
    QTRY_VERIFY(t.lastDialog());
    QCOMPARE(t.lastDialog()->title(), QStringLiteral("Нормативное досье"));
    QTest::mouseClick(NormativePageRig::button(t.lastDialog(), QStringLiteral("Продолжить")), Qt::LeftButton);
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Статус комплекта обновлён."));
    // view() may be null while the dossier loads again after the submit, so it is tested before
    // the state and before its badges are collected.
    QTRY_VERIFY(dossier->view() && dossier->states()->state() == kit::LoadStateView::State::Content);
    QStringList pills;
    for (common::TintBadge* badge : dossier->view()->findChildren<common::TintBadge*>()) pills << badge->text();
    // On failure the message lists the badge texts that were found, separated by bars.
    QVERIFY2(pills.contains(QStringLiteral("На независимой проверке")), qPrintable(pills.join(u'|')));
    // A manager has no step in the expert's review.
    QVERIFY(!dossier->actionButton(QStringLiteral("submit")));

    QStringList changes;
    // Bodies are compared as text, so the order of the JSON keys counts as well as their values.
    for (const RecordedRequest& request : t.rig.service.changeRequests()) changes << methodAndTarget(request) + u' ' + bodyText(request);
    // Exactly three changes in this order: the pin, the same document with a new decision, and the
    // submit. An extra or repeated request fails the test.
    QCOMPARE(changes,
             QStringList({R"(POST /api/normative/project-profiles/p-3/documents {"document_id":"gost-14771","decision":"review_required","purpose":"","note":""})",
                          R"(POST /api/normative/project-profiles/p-3/documents {"document_id":"gost-14771","decision":"required","purpose":"","note":""})",
                          R"(POST /api/normative/project-profiles/p-3/decision {"action":"submit","comment":""})"}));
}

QTEST_MAIN(NormativeFlowTest)
#include "normative_flow_test.moc"
