/*
 * Builds the table of application pages that can be filled with one chosen text. An entry joins a
 * name, a function that makes the page for a controller, an optional step to run on the made page,
 * and an optional function that puts the text into the JSON answers to the page's requests. Ids,
 * dates and queries in those answers have to agree with the route or field that leads to the
 * request. The table is built once, on the first call of familyPages(). A megabyte-long text with
 * a known beginning, and a count of the labels that show it, complete the set.
 */
#include "family_pages.h"

#include "app/route_table.h"
#include "core/async.h"
#include "screens/search/search_screen.h"
#include "screens/workspace/workspace_screen.h"
#include "widgets/kit/card.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/route.h"

#include <QLabel>
#include <QWidget>

namespace torvan::fuzz {
namespace {

using nav::Route;

// Nothing is made until the returned function is called, so the table can be built before any
// controller exists. The route is captured by value and outlives the call.
std::function<QWidget*(AppController&)> route(Route r) {
    return [r](AppController& controller) { return app::makePage(controller, r); };
}

// The tab is chosen after the page is made, as the route itself names only the workspace. If the
// page is of another type, it is returned as it is, with no tab selected.
std::function<QWidget*(AppController&)> workspaceTab(workspace::Tab tab) {
    return [tab](AppController& controller) {
        auto* page = app::makePage(controller, Route::to(Route::Kind::WelderWorkspace));
        if (auto* screen = qobject_cast<workspace::WelderWorkspaceScreen*>(page)) screen->showTab(tab);
        return page;
    };
}

// The field is filled before search() is called, so the search finds its query there. The word
// "weld" is also part of the target served by the "search" entry below, so the two have to change
// together. The search is spawned and not awaited, so the page can be returned before the results
// are in.
QWidget* searchPage(AppController& controller) {
    auto* screen = new search::SearchScreen(controller);
    screen->queryField()->setText(QStringLiteral("weld"));
    async::spawn(screen, screen->search());
    return screen;
}

// Clicks the first card of the column named `column` (a register opening its record).
void openFirstCard(QWidget* page, const QString& column) {
    // findChild looks through all descendants by object name. If the column or a card in it is
    // missing, nothing happens and nothing is reported, so the list has to be filled before this
    // is called.
    auto* holder = page->findChild<QWidget*>(column);
    auto* card = holder ? holder->findChild<kit::Card*>() : nullptr;
    // Emitting the signal directly needs no mouse event, and so no particular position or size of
    // the card.
    if (card) emit card->clicked();
}

// The shape of a list answer with a single entry. Json::array is spelled out so that one item
// still makes a list.
Json items(Json item) { return Json{{"items", Json::array({std::move(item)})}}; }

// The text goes into the titles, names and notes, while statuses, roles, kinds and ids keep fixed
// values, so that the text does not disturb whatever is chosen by them. The same object serves as
// the list entry and as the detail, and its id 52 is the one in the detail path of the "passports"
// entry.
Json project(const std::string& t) {
    return Json{{"id", 52},
                {"title", t},
                {"status", "active"},
                {"visibility", "private"},
                {"permissions", {{"can_manage", true}, {"can_edit_joints", true}, {"can_upload_documents", true}}},
                {"members", Json::array({Json{{"user_id", 17}, {"display_name", t}, {"role", "inspector"}}})},
                {"requirements",
                 Json::array({Json{{"id", 9},
                                   {"code", t},
                                   {"title", t},
                                   {"kind", "quality"},
                                   {"criticality", "mandatory"},
                                   {"status", "in_review"},
                                   {"description", t},
                                   {"decision_note", t},
                                   {"evidence", Json::array({Json{{"id", 71}, {"entity_type", "document"}, {"label", t}}})}}})},
                {"joints", Json::array({Json{{"id", 4},
                                             {"joint_number", t},
                                             {"status", "accepted"},
                                             {"material", t},
                                             {"welder", {{"display_name", t}}},
                                             {"inspections", Json::array({Json{{"id", 81}, {"method", "VT"},
                                                                               {"result", "accepted"},
                                                                               {"report_number", t}}})}}})},
                {"documents", Json::array({Json{{"id", 12}, {"title", t}, {"type", "wps"}, {"reference_number", t},
                                                {"url", ""}}})}};
}

// The parts of an entry are its name, the page maker, the step after making and the answers for a
// text. A part left as {} means that the page has no such step or no answers of its own, so it has
// to be tested before it is called. The answer functions build fresh JSON on each call, so one
// entry can be used with any number of texts.
QList<FamilyPage> makeFamilies() {
    QList<FamilyPage> pages;
    pages.append({QStringLiteral("search"), searchPage, {}, [](const std::string& t) {
                      return QList<ServedAnswer>{
                          {"GET", QStringLiteral("/api/search?q=weld&limit=12"),
                           Json{{"people", Json::array({Json{{"id", 5}, {"display_name", t}, {"headline", t},
                                                             {"city", t}, {"bio", t}}})},
                                {"discussions", Json::array({Json{{"publication_title", t}, {"body", t}}})}}}};
                  }});
    // The number given to Route::community goes with the answers: 0 here is paired with the users,
    // 2 in the next entry with the conversations.
    pages.append({QStringLiteral("community people"), route(Route::community(0)), {}, [](const std::string& t) {
                      return QList<ServedAnswer>{
                          {"GET", QStringLiteral("/api/users"),
                           items(Json{{"id", 5}, {"display_name", t}, {"headline", t}, {"city", t}})}};
                  }});
    pages.append({QStringLiteral("community conversations"), route(Route::community(2)), {}, [](const std::string& t) {
                      return QList<ServedAnswer>{
                          {"GET", QStringLiteral("/api/conversations"),
                           items(Json{{"id", 44}, {"other_user", {{"display_name", t}}},
                                      {"last_message", {{"body", t}}}, {"unread_count", 1}})}};
                  }});
    // The 44 of the route has to equal the 44 in the served path, or the messages would be set for
    // another conversation.
    pages.append({QStringLiteral("chat"), route(Route::conversation(44)), {}, [](const std::string& t) {
                      return QList<ServedAnswer>{
                          {"GET", QStringLiteral("/api/conversations/44/messages"),
                           items(Json{{"id", 1}, {"sender_id", 5}, {"sender_name", t}, {"body", t},
                                      {"attachments", Json::array()}})}};
                  }});
    pages.append({QStringLiteral("notifications"), route(Route::to(Route::Kind::Notifications)), {},
                  [](const std::string& t) {
                      // The creation time stays a well-formed timestamp; only the title and the
                      // body carry the text.
                      return QList<ServedAnswer>{{"GET", QStringLiteral("/api/notifications"),
                                                  items(Json{{"id", 1}, {"title", t}, {"body", t},
                                                             {"created_at", "2026-12-10T09:30:00Z"}})}};
                  }});
    pages.append({QStringLiteral("calendar"), route(Route::to(Route::Kind::Entertainment)), {}, {}});
    // Two answers, as this page shows two sets of data: the users, in a plain list, and the
    // disputes, under a key of their own. The target of the first includes its query, so per_page
    // has to match what is requested.
    pages.append({QStringLiteral("admin"), route(Route::to(Route::Kind::Admin)), {}, [](const std::string& t) {
                      return QList<ServedAnswer>{
                          {"GET", QStringLiteral("/api/admin/users?per_page=50"),
                           items(Json{{"id", 2}, {"display_name", t}, {"email", t}, {"city", t}, {"role", "user"}})},
                          {"GET", QStringLiteral("/api/admin/verifications"),
                           Json{{"disputes", Json::array({Json{{"id", 8}, {"project_title", t},
                                                               {"opened_by_name", t}, {"details", t}}})}}}};
                  }});
    pages.append({QStringLiteral("support"), route(Route::to(Route::Kind::Support)), {}, {}});
    pages.append({QStringLiteral("workspace today"), workspaceTab(workspace::TodayTab), {}, {}});
    // The kind, date and process code stay fixed, and the object, joint and material carry the
    // text.
    pages.append({QStringLiteral("workspace journal"), workspaceTab(workspace::JournalTab), {}, [](const std::string& t) {
                      return QList<ServedAnswer>{
                          {"GET", QStringLiteral("/api/welding-records"),
                           items(Json{{"id", 5}, {"record_kind", "weld_log"}, {"record_date", "2026-12-10"},
                                      {"object_name", t}, {"joint_number", t}, {"process_code", "MMA"},
                                      {"material", t}})}};
                  }});
    pages.append({QStringLiteral("groups"), workspaceTab(workspace::TeamTab), {}, [](const std::string& t) {
                      // The role and the permissions are those of a group's manager, and the
                      // members, invitations and tasks each have one entry, so that each of these
                      // lists has something to show.
                      Json group{{"id", 1},           {"name", t},          {"type_label", t},
                                 {"city", t},         {"object_name", t},   {"description", t},
                                 {"my_role", "owner"}, {"join_policy", "invite_or_code"},
                                 {"permissions", {{"can_manage_members", true}, {"can_manage_codes", true}}},
                                 {"members", Json::array({Json{{"user_id", 1}, {"display_name", t},
                                                               {"position_name", t}, {"role", "owner"}}})},
                                 {"invitations", Json::array({Json{{"id", 3}, {"display_name", t}, {"email", t},
                                                                   {"status", "pending"}}})},
                                 {"tasks", Json::array({Json{{"id", 7}, {"title", t}, {"status", "planned"},
                                                             {"description", t}}})}};
                      // The list holds only a short form of group 1, plus a pending invitation;
                      // the full group is served under its own path, wrapped in "group". The id in
                      // the list and the 1 in that path have to stay the same.
                      return QList<ServedAnswer>{
                          {"GET", QStringLiteral("/api/workgroups"),
                           Json{{"items", Json::array({Json{{"id", 1}, {"name", t}, {"type_label", t}}})},
                                {"pending_invitations",
                                 Json::array({Json{{"id", 4}, {"group_name", t}, {"invited_by_name", t}}})}}},
                          {"GET", QStringLiteral("/api/workgroups/1"), Json{{"group", group}}}};
                  }});
    // The one entry with a step after making: the list shows the project as a card, and the record
    // with its requirements, joints and documents is reached by clicking it. The step therefore
    // belongs after the list has been answered and its cards built.
    pages.append({QStringLiteral("passports"), workspaceTab(workspace::PassportsTab),
                  [](QWidget* page) { openFirstCard(page, QStringLiteral("passport-project-cards")); },
                  [](const std::string& t) {
                      return QList<ServedAnswer>{
                          {"GET", QStringLiteral("/api/welding-projects"), items(project(t))},
                          {"GET", QStringLiteral("/api/welding-projects/52"), Json{{"project", project(t)}}}};
                  }});
    pages.append({QStringLiteral("engineering center"), route(Route::to(Route::Kind::Engineering)), {},
                  [](const std::string& t) {
                      // The status is "rejected" so that the rejection reason, which also carries
                      // the text, fits the record.
                      const Json competency{{"id", 5}, {"status", "rejected"}, {"process_code", t},
                                            {"material_group", t}, {"welding_positions", Json::array({t})},
                                            {"naks_groups", Json::array({t})}, {"rejection_reason", t}};
                      return QList<ServedAnswer>{
                          {"GET", QStringLiteral("/api/publications?per_page=50&page=1&type=order"),
                           items(Json{{"id", 3}, {"type", "order"}, {"title", t}, {"body", t}, {"city", t}})},
                          {"GET", QStringLiteral("/api/engineering/specialists?per_page=48"),
                           Json{{"items", Json::array({Json{{"id", 21}, {"display_name", t}, {"headline", t},
                                                            {"city", t}, {"specializations", Json::array({t})},
                                                            {"bio", t}}})},
                                {"viewer_status", {{"authenticated", true}, {"message", t}}}}},
                          {"GET", QStringLiteral("/api/engineering/competencies"), items(competency)},
                          {"GET", QStringLiteral("/api/profile/trust"), Json{{"documents", Json::array()}}}};
                  }});
    // The id and the date of the route come back in the served target as gost-1 and
    // as_of=2026-11-02, so a change to either belongs in both places. The designation given with
    // the route is a fixed one and not the text, so it can be told apart from the served document.
    pages.append({QStringLiteral("normative document"),
                  route(Route::normativeDocument(QStringLiteral("gost-1"), QStringLiteral("2026-11-02"),
                                                 Json{{"designation", "ГОСТ"}})),
                  {}, [](const std::string& t) {
                      // The text also goes where a shorter value would be usual, such as the
                      // format, the legal status and the access address. Each of the lists has a
                      // single entry, which is enough to bring its fields in.
                      Json document{{"designation", t}, {"title", t}, {"subject", t}, {"annotation", t}, {"scope", t},
                                    {"status_on_date", {{"legal_status", t}, {"basis_designation", t}}},
                                    {"original_access", {{"state", "download"}, {"format", t}, {"notice", t}}},
                                    {"official_catalog", {{"source_name", t}, {"source_status", t}, {"developer", t}}},
                                    {"engineering_analysis", {{"author_name", t}, {"applicability", t}}},
                                    {"versions", Json::array({Json{{"label", t}, {"content_excerpt", t},
                                                                   {"source", {{"name", t}}}}})},
                                    {"events", Json::array({Json{{"basis_designation", t}}})},
                                    {"relations", Json::array({Json{{"document", {{"designation", t}, {"title", t}}}}})},
                                    {"publications", Json::array({Json{{"source_name", t}, {"access_url", t}}})}};
                      return QList<ServedAnswer>{{"GET", QStringLiteral("/api/normative/documents/gost-1?as_of=2026-11-02"),
                                                  Json{{"document", document}}}};
                  }});
    pages.append({QStringLiteral("normative dossier"), route(Route::normativeDossier(QStringLiteral("p-3"))), {},
                  [](const std::string& t) {
                      // Even the revision, the unconfirmed results and a context value under an
                      // arbitrary key are given as text. Unlike the document above, the dossier is
                      // the whole body, with no key around it.
                      Json dossier{
                          {"profile", {{"name", t}, {"review_comment", t}, {"revision", t}, {"context", {{"k", t}}}}},
                          {"readiness", {{"blockers", Json::array({t})}, {"unconfirmed_results", t}}},
                          {"documents", Json::array({Json{{"designation", t}, {"title", t}, {"decision", t}}})},
                          {"events", Json::array({Json{{"type", t}, {"actor_name", t}}})},
                          {"project", {{"title", t}, {"members", Json::array({Json{{"display_name", t}}})}}}};
                      return QList<ServedAnswer>{
                          {"GET", QStringLiteral("/api/normative/project-profiles/p-3"), dossier}};
                  }});
    return pages;
}

}  // namespace

// Shared by the maker of the text and the counter of labels, so both use the same beginning.
QString megabyteHead() { return QStringLiteral("Мегабайт-начало "); }

// The length is counted in UTF-16 units, not bytes: the returned UTF-8 string is longer than
// 1,000,000 bytes, since a Cyrillic letter takes two.
std::string megabyteText() {
    QString text = megabyteHead();
    const QString filler = QStringLiteral("Шов С-1, корень TIG, заполнение MMA. ");
    while (text.size() < 1'000'000) text += filler;
    // The loop overshoots by less than one filler. The head has 16 units and the filler 37, so
    // 27,027 repeats give 1,000,015, and the last 15 are cut. No character here takes a surrogate
    // pair, so the cut cannot split one.
    text.truncate(1'000'000);
    return text.toStdString();
}

// Counts the QLabel descendants of root at any depth, hidden ones included, but not root itself.
// Comparing only the beginning also finds a label whose text was shortened at its end, while one
// that puts other words in front is not counted.
int labelsShowingMegabyteText(QWidget* root) {
    const QString head = megabyteHead();
    int count = 0;
    for (const QLabel* label : root->findChildren<QLabel*>()) count += label->text().startsWith(head);
    return count;
}

const QList<FamilyPage>& familyPages() {
    // Made on the first call and kept until the program ends, so the returned reference and
    // pointers to its entries stay valid.
    static const QList<FamilyPage> pages = makeFamilies();
    return pages;
}

}  // namespace torvan::fuzz
