// One answer body through the controller's operations, served in process.

#include "canned_network.h"
#include "fuzz_entries.h"
#include "rig.h"

#include "core/app_controller.h"
#include "core/knowledge_resource_query.h"
#include "core/normative_document_query.h"
#include "core/professional_test_answers.h"
#include "core/professional_test_query.h"
#include "core/publication_page_query.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPointer>
#include <QTimer>

#include <array>
#include <exception>
#include <memory>

namespace torvan::fuzz {
namespace {

// The place of an entry in kPaths is the number runPath compares its index with, so the table and
// that chain of conditions have to grow together: an entry with no matching condition would make
// no call and still end normally.
struct Path {
    const char* name;
    // When true, feedAnswer signs the rig in before the input's answer becomes the default.
    bool signedIn;
};

// Inputs pick an operation by its place here: add new ones at the end only,
// or the corpus and the kept regressions change meaning.
constexpr std::array kPaths{
    Path{"initialize", false},             // 0: config, market, ads, feed, directories, news, community
    Path{"feed", false},                   // 1
    Path{"feed-next-page", false},         // 2
    Path{"publication", false},            // 3
    Path{"publication-page", false},       // 4
    Path{"publication-facets", false},     // 5
    Path{"publication-directories", false},// 6
    Path{"news", false},                   // 7
    Path{"answers", false},                // 8
    Path{"search", false},                 // 9
    Path{"login", false},                  // 10: the profile and every list of the user
    Path{"profile-refresh", true},         // 11
    Path{"profile-update", true},          // 12
    Path{"ads", false},                    // 13
    Path{"market-data", false},            // 14
    Path{"welding-records", true},         // 15
    Path{"welding-record", true},          // 16
    Path{"welder-dashboard", true},        // 17
    Path{"welder-shift", true},            // 18
    Path{"welding-projects", true},        // 19
    Path{"welding-project", true},         // 20
    Path{"welder-passport", false},        // 21
    Path{"workgroups", true},              // 22
    Path{"workgroup", true},               // 23
    Path{"engineering-workflow", true},    // 24
    Path{"engineering-center", true},      // 25
    Path{"normative-overview", false},     // 26
    Path{"normative-documents", false},    // 27
    Path{"normative-document", false},     // 28
    Path{"normative-profiles", true},      // 29
    Path{"my-applications", true},         // 30
    Path{"vacancy-applications", true},    // 31
    Path{"apply-to-vacancy", true},        // 32
    Path{"professional-tests", false},     // 33
    Path{"professional-test-start", true}, // 34
    Path{"professional-test-progress", true}, // 35
    Path{"community", false},              // 36
    Path{"notifications", true},           // 37
    Path{"messages", true},                // 38
    Path{"knowledge", false},              // 39
    Path{"welding-defects", true},         // 40
    Path{"profile-trust", true},           // 41
    Path{"professional-test-submit", true},// 42
    Path{"register", false},               // 43
};

// The texts of the calls' arguments.
const QString kText[] = {
    QStringLiteral("vacancy"),
    QStringLiteral("шов"),
    QStringLiteral("a@b.ru"),
    QStringLiteral("pw"),
    QStringLiteral("abc"),
    QStringLiteral("gost-1"),
    QStringLiteral("2026-12-17"),
    QStringLiteral("p1"),
    QStringLiteral("Готов"),
    QStringLiteral("q1"),
    QStringLiteral("o1"),
    QStringLiteral("Сварщик"),
    QStringLiteral("Тула"),
    QStringLiteral("password1"),
    QStringLiteral("question"),
    QStringLiteral("order"),
    QStringLiteral("listing"),
};

// An index matches at most one condition, and one that matches none ends the task with no call
// made. The controller is held by reference across the suspensions, so it has to outlive the task.
// Where one index makes several calls, they run in order, each starting from the state the one
// before it left.
QCoro::Task<> runPath(AppController& c, int index) {
    if (index == 0) co_await c.initialize();
    if (index == 1) co_await c.loadFeed(true);
    if (index == 2) {
        co_await c.loadFeed(true);
        co_await c.loadFeed(false);
    }
    if (index == 3) co_await c.loadPublication(7);
    // The query is a local of the coroutine, so it lives in the coroutine's frame and stays valid
    // while the awaited call is suspended, even if the callee holds only a reference to it.
    if (index == 4) {
        PublicationPageQuery query;
        query.type = kText[0];
        co_await c.loadPublicationPage(query);
    }
    if (index == 5) co_await c.loadPublicationFacets(kText[0]);
    if (index == 6) {
        // The default argument is built of literals, which g++ 12 cannot keep in a co_await expression.
        const QStringList types{kText[14], kText[15], kText[16]};
        co_await c.loadPublicationDirectories(types);
    }
    if (index == 7) {
        co_await c.loadNews();
        co_await c.loadNews(true);
    }
    if (index == 8) co_await c.loadAnswers(5);
    if (index == 9) co_await c.searchAll(kText[1]);
    if (index == 10) co_await c.login(kText[2], kText[3]);
    if (index == 11) co_await c.refreshAccountVerification();
    if (index == 12) {
        Json fields = Json::object();
        fields["city"] = "Тула";
        co_await c.updateProfile(std::move(fields));
    }
    if (index == 13) co_await c.loadAds();
    if (index == 14) co_await c.loadMarketData();
    if (index == 15) co_await c.loadWeldingRecords();
    if (index == 16) co_await c.loadWeldingRecord(41);
    if (index == 17) co_await c.loadWelderDashboard();
    if (index == 18) {
        co_await c.createWelderShift();
        co_await c.importWelderShiftTasks(3);
    }
    if (index == 19) co_await c.loadWeldingProjects();
    if (index == 20) co_await c.loadWeldingProject(51);
    if (index == 21) co_await c.loadSpecialistPassport(kText[4]);
    if (index == 22) co_await c.loadWorkgroups();
    if (index == 23) co_await c.selectWorkgroup(8);
    if (index == 24) co_await c.loadEngineeringWorkflow(9);
    if (index == 25) {
        co_await c.loadEngineeringCenter();
        co_await c.loadEngineeringCompetencies();
    }
    if (index == 26) {
        co_await c.loadNormativeOverview();
        co_await c.loadNormativeClassifiers();
    }
    if (index == 27) co_await c.loadNormativeDocuments(NormativeDocumentQuery{});
    if (index == 28) co_await c.loadNormativeDocument(kText[5], kText[6]);
    if (index == 29) {
        co_await c.loadNormativeProfiles();
        co_await c.loadNormativeProfileDossier(kText[7]);
    }
    if (index == 30) co_await c.loadMyApplications();
    if (index == 31) co_await c.loadVacancyApplications(7);
    if (index == 32) co_await c.applyToVacancy(7, kText[8]);
    if (index == 33) co_await c.loadProfessionalTests(ProfessionalTestQuery{});
    if (index == 34) co_await c.startProfessionalTest(4);
    if (index == 35) {
        co_await c.loadProfessionalTestProgress();
        co_await c.loadProfessionalTestHistory();
    }
    if (index == 36) co_await c.loadCommunity();
    if (index == 37) co_await c.loadNotifications();
    if (index == 38) {
        co_await c.loadConversations();
        co_await c.loadMessages(4);
    }
    if (index == 39) {
        co_await c.loadKnowledgeCatalog();
        co_await c.loadKnowledgePaths();
        co_await c.loadKnowledgeResources(KnowledgeResourceQuery{});
    }
    if (index == 40) co_await c.loadWeldingDefects();
    if (index == 41) co_await c.loadProfileTrust();
    // One choice is recorded first, so that the submission has an answer in it; the object stays
    // in the coroutine's frame until the call has ended.
    if (index == 42) {
        ProfessionalTestAnswers answers;
        answers.choose(kText[9], kText[10]);
        co_await c.submitProfessionalTest(6, answers);
    }
    if (index == 43) co_await c.registerAccount(kText[11], kText[12], kText[2], kText[13]);
}

}  // namespace

// Taken from the table, so the modulus in feedAnswer and the range check in answerPathName follow
// when a path is appended.
int answerPathCount() { return int(kPaths.size()); }

// Any index outside the table, negative ones included, gives a null string instead of reading past
// the array.
QString answerPathName(int index) {
    return index >= 0 && index < answerPathCount() ? QString::fromLatin1(kPaths[size_t(index)].name)
                                                   : QString();
}

// The first byte shapes the answer and the rest is its body: the low four bits pick the status,
// the next three the content type, and the top bit adds a correlation id. For example, 0x9A gives
// status 403 (place 10), "application/json; charset=utf-8" (place 1) and the id header. Empty
// input counts as shape 0: a 200 of type application/json with no body.
CannedAnswer answerFromInput(const uint8_t* data, size_t size) {
    // Sixteen places, one for each value of the four-bit mask, so the lookup needs no range check.
    // 200 fills six of them, which leaves more inputs to the handling of successful bodies; the
    // last, 0, stands for a broken exchange.
    static constexpr std::array kStatuses{200, 200, 200, 200, 200, 200, 201, 204,
                                          400, 401, 403, 404, 409, 422, 500, 0};
    // Eight places for the three-bit mask. The empty one means that no Content-Type header is sent
    // at all.
    static constexpr std::array<const char*, 8> kTypes{
        "application/json", "application/json; charset=utf-8", "application/json; charset=windows-1251",
        "text/plain", "", "application/problem+json", "text/html; charset=utf-8",
        "application/json; charset=utf-16"};
    const uint8_t shape = size > 0 ? data[0] : 0;
    CannedAnswer answer;
    answer.status = kStatuses[shape & 0x0F];
    // A new CannedAnswer already carries a Content-Type; without this the chosen type would come
    // second to it, and an answer with no type could not be made.
    answer.headers.clear();
    const char* type = kTypes[(shape >> 4) & 0x07];
    if (*type) answer.headers.append({QByteArray("Content-Type"), QByteArray(type)});
    if (shape & 0x80) answer.headers.append({QByteArray("x-correlation-id"), QByteArray("fuzz-1")});
    // The bytes are copied, so the answer does not depend on the caller's buffer after the return.
    if (size > 1) answer.body = QByteArray(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    return answer;
}

// Byte 0 picks the operation, byte 1 is the shape read by answerFromInput, and the body follows.
// The result is false when the sign-in, the operation or the rig's finish reports failure; an
// empty input has nothing to run and counts as a success.
bool feedAnswer(const uint8_t* data, size_t size) {
    if (size == 0) return true;
    // With 44 paths, byte 55 picks path 11, "profile-refresh". Bytes below the count keep their
    // path when one is appended, while higher ones wrap by the new count.
    const int index = data[0] % answerPathCount();
    Rig rig;
    bool ended = true;
    if (kPaths[size_t(index)].signedIn) ended = rig.signIn();
    // Set only after the sign-in, so that the input's answer is not the default while the sign-in
    // runs. A one-byte input passes size 0 here, and then the pointer past its end is not read.
    CannedNetwork::setDefault(answerFromInput(data + 1, size - 1));
    if (ended) ended = runToEnd(runPath(*rig.controller, index), kTaskLimitMs);
    rig.controller->flushNotifications();
    // A failed run skips finish() because of the short circuit, though the notifications above are
    // flushed either way.
    return ended && rig.finish();
}

}  // namespace torvan::fuzz
