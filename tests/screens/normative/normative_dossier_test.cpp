// The dossier of a normative profile against the fake service: the workflow
// buttons by state and permissions, blockers, remarks, document decisions
// (sent with their purpose and note, a refused one shown as saved again),
// the journal's first twenty events and the impact marks.

#include "screens/normative/dossier_screen.h"

#include "normative_page_rig.h"
#include "screens/normative/dossier_sections.h"
#include "widgets/common/action_runner.h"
#include "widgets/common/choice_field.h"
#include "widgets/common/empty_state.h"
#include "widgets/common/tint_badge.h"
#include "widgets/kit/app_bar.h"
#include "widgets/kit/label.h"
#include "widgets/kit/load_state_view.h"
#include "widgets/kit/text_field.h"
#include "widgets/theme_widgets.h"

#include <QApplication>
#include <QComboBox>

// Opens a profile dossier on a scripted answer and checks what it shows and what its controls
// send. dossierAnswer builds the JSON, a test alters the parts it cares about, and
// DossierRig::open shows the screen, waits for the content and forgets the loading request.
// Requests seen later therefore come from the test's own clicks and choices. The declaration here
// lets Json values travel through the Qt Test tables, which need a known metatype for addColumn
// and QFETCH.
Q_DECLARE_METATYPE(torvan::Json)

using namespace torvan;
using namespace torvan::test;
using namespace torvan::normative;

namespace {

// The dossier is loaded from this path, and decisions on documents are posted to the same path
// with /documents added.
const char* kPath = "/api/normative/project-profiles/p-3";

// Builds a complete answer in which the workflow state and the two permissions can be chosen; by
// default a manager without review rights looks at a working dossier. Some values are odd on
// purpose of the checks: 1.60 must lose its zero, custom_key has no label, and audit.verified is
// the text "true", not a boolean.
Json dossierAnswer(const char* state = "working", bool manage = true, bool review = false) {
    Json dossier = Json::parse(R"({
        "profile": {"name": "Узел учета газа", "revision": 3, "review_comment": "Уточнить класс опасности",
                    "as_of": "2026-11-02",
                    "context": {"territory": "RU", "is_opo": true, "pressure_mpa": 1.60, "custom_key": "x"}},
        "readiness": {"result_counts": {"applicable": 4, "conditional": 1}, "document_counts": {"review_required": 1},
                      "unconfirmed_results": 2, "blockers": []},
        "documents": [{"public_id": "gost-14771", "designation": "ГОСТ 14771-76", "title": "Дуговая сварка",
                       "decision": "reference", "purpose": "Сварка стыков", "note": "См. п. 4"},
                      {"public_id": "sp-70", "designation": "СП 70.13330", "title": "Конструкции", "decision": ""}],
        "events": [{"type": "review_submitted", "actor_name": "Иван", "created_at": "2026-12-01T10:00:00Z"}],
        "impact": {"available": true, "counts": {"added": 2, "removed": 1}},
        "project": {"title": "Мост через Иртыш", "members": [{"display_name": "Анна", "role": "Инженер"}],
                    "documents": [1, 2]},
        "audit": {"verified": "true"}
    })");
    dossier["profile"]["review_state"] = state;
    dossier["profile"]["permissions"] = Json{{"can_manage", manage}, {"can_review", review}};
    return dossier;
}

// Adds the dossier screen to the shared rig, with readers for its workflow buttons and for texts
// found by object name.
struct DossierRig : NormativePageRig {
    explicit DossierRig(bool signedIn = true) : NormativePageRig(signedIn) {}

    // Scripts the answer before building the screen and returns when the content is there. It
    // cannot serve a test in which loading fails, since it waits for Content.
    NormativeProfileDossierScreen* open(Json answer) {
        rig.script.answer("GET", kPath, jsonAnswer(answer));
        screen = show(new NormativeProfileDossierScreen(*rig.controller, QStringLiteral("p-3")), 2600);
        // The void lambda is needed because QTRY_VERIFY returns without a value on failure. The
        // view is tested before the state, as the tests go on to search inside it.
        [this] { QTRY_VERIFY(screen->view() && screen->states()->state() == kit::LoadStateView::State::Content); }();
        // Forgets the loading request, so tests count from zero.
        rig.service.clearRequests();
        return screen;
    }
    // Lists the buttons that exist, in the fixed order of the codes here, not in their order on
    // the screen. A disabled button is listed too, so whether it can be pressed is checked
    // separately.
    QStringList buttons() const {
        QStringList shown;
        for (const char* code : {"submit", "approve", "request_changes", "reopen"}) {
            if (screen->actionButton(QString::fromLatin1(code))) shown << QString::fromLatin1(code);
        }
        return shown;
    }
    // Gathers the texts of all parts with the given name. A part may itself be a label, which
    // findChildren does not include among its results, so it is tested first. Within a part,
    // labels come before badges whatever their order on the screen.
    QStringList texts(const char* name) const {
        QStringList found;
        for (QWidget* part : screen->view()->findChildren<QWidget*>(QString::fromLatin1(name))) {
            if (auto* label = qobject_cast<kit::Label*>(part)) found << label->text();
            for (kit::Label* label : part->findChildren<kit::Label*>()) found << label->text();
            for (common::TintBadge* badge : part->findChildren<common::TintBadge*>()) found << badge->text();
        }
        return found;
    }

    NormativeProfileDossierScreen* screen = nullptr;
};

}  // namespace

class NormativeDossierTest : public QObject {
    Q_OBJECT
private slots:
    // Fixes the light theme and a long message duration for the whole run, so a message does not
    // vanish while a test is waiting for something else.
    void initTestCase() {
        theme::apply(*qApp, theme::Brightness::Light);
        kit::MessageBarHost::setDefaultDuration(60000);
    }
    void showsTheAnswer();
    void actionTable_data();
    void actionTable();
    void oneBlockerDisablesOnlyApprove_data();
    void oneBlockerDisablesOnlyApprove();
    void shortRemarksSendNothing();
    void decisionIsSavedWithPurposeAndNote();
    void refusedDecisionShowsTheSavedOneAgain();
    void journalShowsTheFirstTwentyEvents();
    void signedOutShowsThePlaceholder();
    void screenshots_data();
    void screenshots();
};

// Compares the main sections with one answer, including values that are missing from it or have an
// unexpected type.
void NormativeDossierTest::showsTheAnswer() {
    DossierRig t;
    t.open(dossierAnswer());
    QCOMPARE(t.screen->appBar()->title(), QStringLiteral("Узел учета газа"));
    // The last pill asks for the journal to be checked because verified holds the text "true";
    // only a real boolean would count as confirmation.
    QCOMPARE(t.texts("normative-dossier-pills"),
             QStringList({"В работе", "Редакция 3", "Журнал требует проверки"}));
    QStringList metrics;
    for (MetricCard* card : t.screen->view()->findChildren<MetricCard*>()) metrics << card->value() + u' ' + card->label();
    // The count of undetermined results is absent from the answer and is shown as 0, so the card
    // stays in the row.
    QCOMPARE(metrics, QStringList({"4 Применимо", "1 Нужны данные", "0 Неопределённо", "2 В комплекте",
                                   "1 Без решения", "2 Не подтверждено"}));
    // Values are shown as they are, with 1.60 printed as "1.6". In the labels below, a known key
    // gets a Russian name, while custom_key appears under its own code.
    QCOMPARE(t.texts("normative-dossier-context-value"), QStringList({"RU", "true", "1.6", "x"}));
    const QStringList context = t.texts("normative-dossier-context");
    QVERIFY(context.contains(QStringLiteral("Опасный производственный объект")));
    QVERIFY(context.contains(QStringLiteral("custom_key")));
    QVERIFY(context.contains(QStringLiteral("Дата требований: 2 ноября 2026")));
    const QStringList impact = t.texts("normative-dossier-impact");
    QVERIFY2(impact.contains(QStringLiteral("+2 добавлено")), qPrintable(impact.join(u'|')));
    // The removed count is written with the minus sign U+2212, not a hyphen, so the expected text
    // is built from that character. The count of changed items is missing and reads as 0.
    QVERIFY(impact.contains(QString(QChar(0x2212)) + QStringLiteral("1 исключено")));
    QVERIFY(impact.contains(QStringLiteral("0 изменено")));
    const QStringList project = t.texts("normative-dossier-project");
    // The counts are the lengths of the two lists, one member and two files. The project has no
    // revision of its own in the answer and falls back to 1, independent of the profile's revision
    // 3.
    QVERIFY(project.contains(QStringLiteral("1 участников · 2 файлов · редакция 1")));
    QVERIFY(project.contains(QStringLiteral("Анна · Инженер")));
    QCOMPARE(t.texts("normative-dossier-comment"), QStringList({"Уточнить класс опасности"}));
    const QList<common::ChoiceField*> decisions = t.screen->decisionFields();
    QCOMPARE(decisions.size(), 2);
    QCOMPARE(decisions[0]->comboBox()->currentText(), QStringLiteral("Справочный"));
    // An empty decision is kept as an empty code instead of being replaced with a default choice.
    QCOMPARE(decisions[1]->code(), QString());
}

// Each row gives a state, two permissions and the buttons that must result. The permissions are
// Json columns, not bool, so that the last row can send the text "true", which must grant nothing.
// An unknown state and an archived dossier give no buttons even with both rights.
void NormativeDossierTest::actionTable_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<Json>("manage");
    QTest::addColumn<Json>("review");
    QTest::addColumn<QStringList>("buttons");
    const Json yes(true), no(false);
    QTest::newRow("both, expert review") << "expert_review" << yes << yes
                                         << QStringList({"approve", "request_changes", "reopen"});
    QTest::newRow("manager, approved") << "approved" << yes << no << QStringList({"reopen"});
    QTest::newRow("reviewer, approved") << "approved" << no << yes << QStringList({"reopen"});
    QTest::newRow("both, archived") << "archived" << yes << yes << QStringList();
    QTest::newRow("manager, changes requested") << "changes_requested" << yes << no << QStringList({"submit"});
    QTest::newRow("reviewer, working") << "working" << no << yes << QStringList();
    QTest::newRow("unknown state") << "frozen" << yes << yes << QStringList();
    QTest::newRow("permission as text") << "expert_review" << Json("true") << Json("true") << QStringList();
}

void NormativeDossierTest::actionTable() {
    QFETCH(QString, state);
    QFETCH(Json, manage);
    QFETCH(Json, review);
    QFETCH(QStringList, buttons);
    Json answer = dossierAnswer(state.toUtf8().constData());
    // Replaces the permissions set by dossierAnswer, whose bool parameters could not carry the
    // text values of the table.
    answer["profile"]["permissions"] = Json{{"can_manage", manage}, {"can_review", review}};
    DossierRig t;
    t.open(answer);
    QCOMPARE(t.buttons(), buttons);
}

// Blank blockers do not count. A list of "" and " " leaves the dossier approvable under the
// ordinary title, while one real text among them changes the title and blocks approval.
void NormativeDossierTest::oneBlockerDisablesOnlyApprove_data() {
    QTest::addColumn<Json>("blockers");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("approvable");
    QTest::newRow("one blocker") << Json::array({"", "Нет решения по СП 70.13330"}) << "До выпуска комплекта" << false;
    QTest::newRow("empty texts only") << Json::array({"", " "}) << "Готовность комплекта" << true;
}

void NormativeDossierTest::oneBlockerDisablesOnlyApprove() {
    QFETCH(Json, blockers);
    QFETCH(QString, title);
    QFETCH(bool, approvable);
    // This state with both permissions brings out all three buttons, so the checks can show that a
    // blocker disables approve and leaves the other two usable.
    Json answer = dossierAnswer("expert_review", true, true);
    answer["readiness"]["blockers"] = blockers;
    DossierRig t;
    t.open(answer);
    QCOMPARE(findNamed<DossierSection>(t.screen->view(), QStringLiteral("normative-dossier-readiness"))->title(), title);
    QCOMPARE(t.screen->actionButton(QStringLiteral("approve"))->isEnabled(), approvable);
    QVERIFY(t.screen->actionButton(QStringLiteral("request_changes"))->isEnabled());
    QVERIFY(t.screen->actionButton(QStringLiteral("reopen"))->isEnabled());
    QCOMPARE(t.texts("normative-dossier-blocker"),
             approvable ? QStringList() : QStringList({"Нет решения по СП 70.13330"}));
}

// Covers the remarks dialog from opening to cancelling; no request may leave at any point, whether
// the text is too short or long enough.
void NormativeDossierTest::shortRemarksSendNothing() {
    DossierRig t;
    t.open(dossierAnswer("expert_review", false, true));
    QTest::mouseClick(t.screen->actionButton(QStringLiteral("request_changes")), Qt::LeftButton);
    QTRY_VERIFY(t.dialog(QStringLiteral("normative-dossier-remarks-dialog")));
    kit::AlertDialog* dialog = t.dialog(QStringLiteral("normative-dossier-remarks-dialog"));
    // While the dialog is open the other workflow buttons are locked, and they are released after
    // it closes.
    QVERIFY(!t.screen->actionButton(QStringLiteral("reopen"))->isEnabled());
    auto* remarks = findNamed<kit::TextField>(dialog, QStringLiteral("normative-dossier-remarks"));
    auto* submit = findNamed<kit::Button>(dialog, QStringLiteral("normative-dossier-remarks-submit"));
    // Five characters with the spaces, but two letters. That keeps submit disabled, a click on it
    // does nothing, and the field keeps the text exactly as typed.
    typeInto(dialog, QStringLiteral("normative-dossier-remarks"), QStringLiteral(" аб  "));
    QVERIFY(!submit->isEnabled());
    QTest::mouseClick(submit, Qt::LeftButton);
    QCOMPARE(t.rig.onTheWire(), 0);
    QCOMPARE(remarks->text(), QStringLiteral(" аб  "));
    // One character over the limit: the field cuts 5001 to 5000, and the text that remains can be
    // submitted.
    remarks->setText(QString(5001, u'ш'));
    QCOMPARE(remarks->text().size(), 5000);
    QVERIFY(submit->isEnabled());
    dialog->reject();
    QTRY_VERIFY(!t.dialog(QStringLiteral("normative-dossier-remarks-dialog")));
    QTRY_VERIFY(t.screen->actionButton(QStringLiteral("reopen"))->isEnabled());
    QVERIFY(t.rig.service.requests().isEmpty());
}

// Follows a decision from the choice to the reloaded dossier. The gate holds the answer to the
// POST, so the locked controls can be seen while the saving is under way.
void NormativeDossierTest::decisionIsSavedWithPurposeAndNote() {
    DossierRig t;
    t.open(dossierAnswer());
    auto gate = std::make_shared<AnswerGate>();
    t.rig.script.answer("POST", QString::fromLatin1(kPath) + QStringLiteral("/documents"),
                        FakeAnswer::held(jsonAnswer(Json{{"ok", true}}), gate));
    Json saved = dossierAnswer();
    saved["documents"][0]["decision"] = "required";
    // Scripted after open, so the first load got the old decision and the reload gets "required".
    t.rig.script.answer("GET", kPath, jsonAnswer(saved));
    QVERIFY(pick(t.screen->decisionFields()[0], QStringLiteral("Обязательный")));
    QTRY_COMPARE(t.rig.service.requests().size(), 1);
    QVERIFY(!t.screen->decisionFields()[1]->isEnabled());
    QVERIFY(!t.screen->actionButton(QStringLiteral("submit"))->isEnabled());
    // The purpose and the note come from the loaded document and are sent along with the new
    // decision, although the user changed neither.
    QCOMPARE(bodyText(t.rig.service.requests()[0]),
             dump(Json{{"document_id", "gost-14771"}, {"decision", "required"}, {"purpose", "Сварка стыков"},
                       {"note", "См. п. 4"}}));
    gate->open();
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Решение по документу сохранено."));
    // A saved decision is followed by a fresh load of the whole dossier, in this order.
    QCOMPARE(sentRequests(t.rig), QStringList({QStringLiteral("POST %1/documents").arg(kPath), QString("GET ") + kPath}));
    // The fields are asked for anew because the reload may have replaced them. value(0) gives null
    // for an empty list, so the condition can be polled while there are none.
    QTRY_VERIFY(t.screen->decisionFields().value(0) && t.screen->decisionFields()[0]->isEnabled());
    QCOMPARE(t.screen->decisionFields()[0]->code(), QStringLiteral("required"));
}

// A refused decision must not stay on the screen. The field goes back to "reference", the message
// of the service is shown, and the dossier is not loaded again, which is why the same field
// pointer can be used to the end.
void NormativeDossierTest::refusedDecisionShowsTheSavedOneAgain() {
    DossierRig t;
    t.open(dossierAnswer());
    t.rig.script.answer("POST", QString::fromLatin1(kPath) + QStringLiteral("/documents"),
                        jsonAnswer(Json{{"message", "Комплект на проверке"}}, 409));
    common::ChoiceField* field = t.screen->decisionFields()[0];
    QVERIFY(pick(field, QStringLiteral("Исключён")));
    QTRY_COMPARE(t.shownMessage(), QStringLiteral("Комплект на проверке"));
    QCOMPARE(field->code(), QStringLiteral("reference"));
    QCOMPARE(field->comboBox()->currentText(), QStringLiteral("Справочный"));
    QTRY_VERIFY(field->isEnabled());
    QCOMPARE(sentRequests(t.rig), QStringList({QStringLiteral("POST %1/documents").arg(kPath)}));
}

// Sends 25 events and expects the first 20 rows in the order of the answer. The first event
// differs from the rest, so its row also proves that the cut is made at the end of the list.
void NormativeDossierTest::journalShowsTheFirstTwentyEvents() {
    Json answer = dossierAnswer();
    answer["events"] = Json::array();
    for (int i = 1; i <= 25; ++i) {
        Json event{{"type", i == 1 ? "document_removed" : "custom_event"}, {"actor_name", "Иван"}};
        // The first event gets no date, and its row must say "не установлена". The others have the
        // type custom_event, which has no label and is shown as its code.
        if (i > 1) event["created_at"] = "2026-12-01T10:00:00Z";
        answer["events"].push_back(event);
    }
    DossierRig t;
    t.open(answer);
    const QList<QWidget*> rows = t.screen->view()->findChildren<QWidget*>(QStringLiteral("normative-dossier-event"));
    QCOMPARE(rows.size(), 20);
    QStringList first;
    for (kit::Label* label : rows[0]->findChildren<kit::Label*>()) first << label->text();
    QCOMPARE(first, QStringList({"Документ удалён из комплекта", "Иван · не установлена"}));
    QStringList second;
    for (kit::Label* label : rows[1]->findChildren<kit::Label*>()) second << label->text();
    QCOMPARE(second, QStringList({"custom_event", "Иван · 1 декабря 2026"}));
}

void NormativeDossierTest::signedOutShowsThePlaceholder() {
    DossierRig t(false);
    // Shown directly instead of through open, which would wait for content that cannot come
    // without an account. The screen reports the missing sign-in itself, under its general title,
    // and sends nothing.
    t.screen = t.show(new NormativeProfileDossierScreen(*t.rig.controller, QStringLiteral("p-3")));
    QTRY_COMPARE(t.screen->states()->state(), kit::LoadStateView::State::Error);
    auto* failed = findNamed<common::EmptyState>(t.screen, QStringLiteral("normative-dossier-failed"));
    QVERIFY(failed);
    QCOMPARE(failed->title(), QStringLiteral("Не удалось открыть досье"));
    QCOMPARE(failed->message().value_or(QString()), QStringLiteral("Войдите в аккаунт."));
    QCOMPARE(t.screen->appBar()->title(), QStringLiteral("Нормативное досье"));
    QVERIFY(t.rig.service.requests().isEmpty());
}

void NormativeDossierTest::screenshots_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// Takes one picture per theme of a dossier under review with a blocker, so the blocker and the
// workflow buttons are all in it. The theme is applied before the widgets are built.
void NormativeDossierTest::screenshots() {
    QFETCH(bool, dark);
    theme::apply(*qApp, dark ? theme::Brightness::Dark : theme::Brightness::Light);
    Json answer = dossierAnswer("expert_review", true, true);
    answer["readiness"]["blockers"] = Json::array({"Нет решения по СП 70.13330"});
    DossierRig t;
    t.open(answer);
    // Lets outstanding layout and paint events finish before the picture is saved.
    QApplication::processEvents();
    saveScreenshot(&t.navigator, QStringLiteral("normative_dossier") + (dark ? QStringLiteral("_dark") : QStringLiteral("_light")));
    // Puts the shared light theme back, as the theme outlives the rig.
    theme::apply(*qApp, theme::Brightness::Light);
}

QTEST_MAIN(NormativeDossierTest)
#include "normative_dossier_test.moc"
