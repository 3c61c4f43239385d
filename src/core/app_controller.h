#pragma once
// The single change-notifying state object of the client: all shared lists and
// flags, the selected tab, and one operation per service request. Views read
// its accessors and re-read on areasChanged() (or changed()); only its
// operations change fields, and each names the areas it changed.

#include "core/api_client.h"
#include "core/app_area.h"
#include "core/app_environment.h"
#include "core/json.h"
#include "core/list_state.h"
#include "core/main_tab.h"
#include "core/media_upload_error.h"
#include "core/serial_queue.h"

#include <QLoggingCategory>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <qcorotask.h>

#include <functional>
#include <map>
#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcController)

namespace torvan {

class Preferences;
class ProfessionalTestAnswers;
// The arguments of the paged loaders; each in its own header
// (core/<name>.h), so that a change of one rebuilds only its users.
struct KnowledgeResourceQuery;
struct NormativeDocumentQuery;
struct ProfessionalTestQuery;
struct PublicationPageQuery;

class AppController : public QObject {
    Q_OBJECT
public:
    // Milliseconds since the epoch; tests replace it to make cache ages exact.
    using Clock = std::function<qint64()>;

    static const QString kWorkspaceKeyPrefix;  // "torvan_workspace_v2_"
    static const QString kFeedKey;             // "torvan_native_feed_v1"
    static const QString kFeedSavedAtKey;      // "torvan_native_feed_at_v1"
    static const QString kDraftKey;            // "torvan_native_draft_v1"
    static const QString kDraftOwnerKey;       // the id of the user whose draft it is
    static constexpr qint64 kFeedCacheLifetimeMs = 86'400'000;

    explicit AppController(AppEnvironment env, QObject* parent = nullptr);
    ~AppController() override;

    ApiClient& api() { return _api; }
    const ApiClient& api() const { return _api; }
    SecureStore& secureStorage() const { return _secureStorage; }
    Preferences& preferences() const { return _preferences; }
    void setClock(Clock clock);
    // The time by the controller's clock (milliseconds since the epoch).
    qint64 now() const { return _now(); }

    // State.
    bool initialized() const { return _initialized; }
    bool feedRefreshing() const { return _feed.loading; }
    bool feedLoadingMore() const { return _feed.loadingMore; }
    bool offline() const { return _offline; }
    MainTab navigationIndex() const { return _navigationIndex; }
    qint64 feedPage() const { return _feed.page; }
    qint64 feedPages() const { return _feed.pages; }
    const std::optional<Json>& user() const { return _user; }
    const Json& marketData() const { return _marketData; }
    const QMap<QString, Json>& adsByPlacement() const { return _adsByPlacement; }
    const JsonList& feed() const { return _feed.items; }
    const ListState<>& feedState() const { return _feed; }
    const QMap<QString, JsonList>& publicationDirectories() const { return _publicationDirectories; }
    const JsonList& myPublications() const { return _myPublications; }
    const JsonList& notifications() const { return _notifications.items; }
    const ListState<>& notificationsState() const { return _notifications; }
    const JsonList& news() const { return _news.items; }
    const ListState<>& newsState() const { return _news; }
    qint64 newsPage() const { return _news.page; }
    qint64 newsPages() const { return _news.pages; }
    // A first page, a reload or a next page is on its way.
    bool newsLoading() const { return _news.busy(); }
    const std::optional<QString>& newsCategory() const { return _newsCategory; }
    const JsonList& communityUsers() const { return _communityUsers; }
    const JsonList& conversations() const { return _conversations.items; }
    const ListState<>& conversationsState() const { return _conversations; }
    const JsonList& myApplications() const { return _myApplications; }
    const QMap<qint64, JsonList>& vacancyApplications() const { return _vacancyApplications; }
    const JsonList& weldingDefects() const { return _defects.items; }
    const JsonList& weldingRecords() const { return _records.items; }
    const JsonList& weldingProjects() const { return _projects.items; }
    const Json& welderDashboard() const { return _dashboard.items; }
    const JsonList& workgroups() const { return _workgroups.items; }
    const ListState<>& weldingDefectsState() const { return _defects; }
    const ListState<>& weldingRecordsState() const { return _records; }
    const ListState<>& weldingProjectsState() const { return _projects; }
    const ListState<Json>& welderDashboardState() const { return _dashboard; }
    const ListState<>& workgroupsState() const { return _workgroups; }
    const JsonList& workgroupInvitations() const { return _workgroupInvitations; }
    const Json& workgroup() const { return _workgroup; }
    const Json& workgroupRoleCatalog() const { return _workgroupRoleCatalog; }
    const Json& workgroupTypes() const { return _workgroupTypes; }
    bool defectsLoading() const { return _defects.loading; }
    bool recordsLoading() const { return _records.loading; }
    // The filter of the last load of the weld records; the reloads after a
    // save, a void or a delete keep it, so the list stays what its filter says.
    const QString& weldingRecordsKind() const { return _recordsKind; }
    const QString& weldingRecordsSearch() const { return _recordsSearch; }
    bool projectsLoading() const { return _projects.loading; }
    bool dashboardLoading() const { return _dashboard.loading; }
    bool workgroupsLoading() const { return _workgroups.loading; }
    const std::map<qint64, ListState<>>& messagesByConversation() const { return _messages; }
    // The messages of one conversation; an empty state when none were loaded.
    const ListState<>& messagesState(qint64 conversationId) const;
    const QMap<qint64, JsonList>& answersByQuestion() const { return _answersByQuestion; }

    // A user record and a token (an empty one too) are both held.
    bool isSignedIn() const;
    bool isAdmin() const;
    bool isStaff() const;
    int unreadNotifications() const;
    // The market is for an administrator: anyone else gets the feed.
    void setNavigationIndex(MainTab tab);

    // Start-up and session.
    QCoro::Task<> initialize();
    QCoro::Task<> restoreSession();
    QCoro::Task<> loadConfig();

    // Sign-in and account.
    QCoro::Task<std::optional<QString>> login(QString email, QString password);
    QCoro::Task<> verifyMfaLogin(QString challengeToken, QString code);
    QCoro::Task<bool> registerAccount(QString displayName, QString city, QString email,
                                      QString password);
    QCoro::Task<> logout();
    // False while the signed-in user's token lives in memory only (the secure
    // store could not keep it): the next start is signed out.
    bool sessionRemembered() const { return _sessionRemembered; }
    // The notice that the sign-in will not be remembered: given once per run,
    // after the first sign-in whose token could not be stored; nullopt otherwise.
    std::optional<QString> takeSessionNotice();
    QCoro::Task<bool> refreshAccountVerification();
    QCoro::Task<QString> resendEmailVerification();
    QCoro::Task<> updateProfile(Json fields);

    // Local caches.
    QCoro::Task<> saveDraft(Json draft);
    QCoro::Task<Json> loadDraft();
    QCoro::Task<> clearDraft();

    // Feed, publications, news.
    QCoro::Task<> loadFeed(bool refresh = false);
    QCoro::Task<> loadMyPublications();
    QCoro::Task<JsonList> loadPublicationDirectory(QString city = {}, QString type = {});
    QCoro::Task<> loadPublicationDirectories(
        QStringList types = {QStringLiteral("question"), QStringLiteral("order"),
                             QStringLiteral("listing")});
    QCoro::Task<> loadNews(bool append = false, std::optional<QString> category = std::nullopt);

    // Advertising and market data.
    QCoro::Task<> loadAds();
    QCoro::Task<> loadMarketData();

    // Community, conversations, notifications. The list loads raise nothing:
    // a failure stays in the list's state.
    QCoro::Task<> loadCommunity();
    QCoro::Task<> loadConversations();
    QCoro::Task<> loadNotifications();

    // Feed, publications, news, answers, search (operations beyond the loaders above).
    using PublicationPageQuery = torvan::PublicationPageQuery;
    static constexpr int kMaxAnswerFiles = 3;
    JsonList publicationsForType(const QString& type) const;
    QCoro::Task<Json> loadPublication(qint64 id);
    QCoro::Task<Json> loadPublicationPage(PublicationPageQuery query);
    QCoro::Task<Json> loadPublicationFacets(QString type);
    // `media` holds the paths of picked files. A failed upload after the record
    // was saved raises MediaUploadError carrying the record.
    QCoro::Task<Json> createPublication(Json body, QStringList media);
    QCoro::Task<Json> updatePublication(qint64 id, Json body, QStringList media);
    QCoro::Task<> archivePublication(qint64 id);
    QCoro::Task<JsonList> loadAnswers(qint64 questionId);
    QCoro::Task<> addAnswer(qint64 questionId, QString body, QStringList media);
    QCoro::Task<Json> searchAll(QString q);

    // Advertising (beyond the loaders above). trackAdEvent never raises.
    Json adForPlacement(const QString& placement) const;
    QCoro::Task<> trackAdEvent(Json ad, QString event);

    // Conversations, messages, notifications (beyond the loaders above).
    // loadMessages never raises: screens start it without waiting; a failed
    // load stays in messagesState(); the result tells an awaiting caller
    // whether all went through. readAllNotifications
    // raises when the marking fails, so the screen can say why.
    QCoro::Task<qint64> startConversation(qint64 userId);
    QCoro::Task<bool> loadMessages(qint64 conversationId);
    QCoro::Task<> sendMessage(qint64 conversationId, QString body);
    QCoro::Task<> sendMessageAttachment(qint64 conversationId, QString filePath);
    QCoro::Task<> readAllNotifications();

    // Staff administration.
    QCoro::Task<Json> loadAdminOverview();
    QCoro::Task<> reviewEngineeringCompetency(qint64 competencyId, QString status, QString reason);
    QCoro::Task<> resolveEngineeringDispute(qint64 disputeId, QString status, QString resolution);

    // Directories of the activity map and the service centres.
    QCoro::Task<JsonList> loadDirectoryCities(QString type);
    QCoro::Task<Json> loadServiceCenters(QString city, QString search);

    // Weld records, dashboard, defects.
    QCoro::Task<> loadWeldingRecords(QString kind = {}, QString search = {});
    QCoro::Task<> loadWelderDashboard();
    QCoro::Task<Json> loadWeldingRecord(qint64 id);
    // `media` holds the paths of picked files; at most six are uploaded.
    // Once the record exists, a failed upload or reload raises MediaUploadError
    // carrying it, so the caller saves that record again instead of a new one.
    QCoro::Task<Json> saveWeldingRecord(Json body, QStringList media,
                                        std::optional<qint64> id = std::nullopt);
    QCoro::Task<> voidWeldingRecord(qint64 id, QString reason);
    QCoro::Task<> deleteWeldingRecord(qint64 id);
    QCoro::Task<> loadWeldingDefects(QString process = {}, QString search = {});

    // Welder shifts. Each change ends by reloading the dashboard; when the
    // change went through and only that reload failed, it raises ReloadError
    // (core/reload_error.h). A new shift whose import of the assigned joints
    // fails still reloads the dashboard, then raises the import's failure.
    QCoro::Task<> createWelderShift();
    QCoro::Task<> updateWelderShift(qint64 shiftId, Json body);
    QCoro::Task<> createWelderShiftTask(qint64 shiftId, Json body);
    QCoro::Task<qint64> importWelderShiftTasks(qint64 shiftId);
    QCoro::Task<> updateWelderShiftTask(qint64 shiftId, qint64 taskId, Json body);
    QCoro::Task<> cancelWelderShiftTask(qint64 shiftId, qint64 taskId);

    // Welding projects.
    QCoro::Task<> loadWeldingProjects();
    QCoro::Task<Json> loadWeldingProject(qint64 projectId);
    QCoro::Task<Json> createWeldingProject(Json body);
    QCoro::Task<Json> updateWeldingProject(qint64 projectId, Json body);
    QCoro::Task<Json> createWeldingProjectRequirement(qint64 projectId, Json body);
    QCoro::Task<Json> updateWeldingProjectRequirement(qint64 projectId, qint64 requirementId,
                                                      Json body);
    QCoro::Task<Json> linkWeldingProjectEvidence(qint64 projectId, qint64 requirementId, Json body);
    QCoro::Task<> removeWeldingProjectEvidence(qint64 projectId, qint64 requirementId,
                                               qint64 evidenceId);
    QCoro::Task<Json> uploadWeldingProjectDocument(qint64 projectId, QString filePath,
                                                   QString referenceNumber, QString title,
                                                   QString documentType);
    QCoro::Task<Json> addWeldingProjectJoint(qint64 projectId, Json body);
    QCoro::Task<Json> recordWeldingProjectInspection(qint64 projectId, qint64 jointId, Json body);
    QCoro::Task<Json> addWeldingProjectMember(qint64 projectId, Json body);
    // Closes a member's access and stores nothing: the held project is stale
    // until it is loaded again (removeWeldingProjectMember does both).
    QCoro::Task<> deleteWeldingProjectMember(qint64 projectId, qint64 memberId);
    QCoro::Task<> removeWeldingProjectMember(qint64 projectId, qint64 memberId);
    QCoro::Task<Json> rotateWeldingProjectLink(qint64 projectId);

    // Production groups.
    QCoro::Task<> loadWorkgroups(std::optional<qint64> selectedId = std::nullopt);
    QCoro::Task<> selectWorkgroup(qint64 id);
    QCoro::Task<> createWorkgroup(Json body);
    QCoro::Task<> updateWorkgroup(qint64 groupId, Json body);
    QCoro::Task<> joinWorkgroup(QString code);
    QCoro::Task<> leaveWorkgroup(qint64 groupId);
    QCoro::Task<> archiveWorkgroup(qint64 groupId);
    QCoro::Task<Json> inviteWorkgroupMember(qint64 groupId, Json body);
    QCoro::Task<> revokeWorkgroupInvitation(qint64 groupId, qint64 invitationId);
    QCoro::Task<> decideWorkgroupInvitation(qint64 invitationId, bool accept);
    QCoro::Task<Json> createWorkgroupJoinCode(qint64 groupId, Json body);
    QCoro::Task<> revokeWorkgroupJoinCode(qint64 groupId, qint64 codeId);
    QCoro::Task<> updateWorkgroupMemberRole(qint64 groupId, qint64 memberId, QString role);
    QCoro::Task<> removeWorkgroupMember(qint64 groupId, qint64 memberId);
    QCoro::Task<> createWorkgroupTask(qint64 groupId, Json body);
    QCoro::Task<> updateWorkgroupTaskStatus(qint64 groupId, qint64 taskId, QString status,
                                            QString blockedReason);
    QCoro::Task<> cancelWorkgroupTask(qint64 groupId, qint64 taskId);

    // Engineering orders, competencies, documents, trust.
    // The order operations return the workflow under the answer's "project";
    // none of them stores anything or notifies.
    QCoro::Task<Json> loadEngineeringWorkflow(qint64 orderId);
    QCoro::Task<Json> updateEngineeringWorkflow(qint64 orderId, Json body);
    QCoro::Task<Json> submitEngineeringBid(qint64 orderId, std::optional<double> amount,
                                           std::optional<qint64> durationDays, QString message);
    QCoro::Task<Json> reviewEngineeringBid(qint64 orderId, qint64 bidId, QString status);
    QCoro::Task<Json> uploadEngineeringDeliverable(qint64 orderId, QString filePath,
                                                   QString description, QString title);
    QCoro::Task<Json> decideEngineeringDeliverable(qint64 orderId, qint64 deliverableId,
                                                   QString comment, QString decision);
    QCoro::Task<Json> openEngineeringDispute(qint64 orderId, QString details, QString reason);
    QCoro::Task<Json> submitEngineeringReview(qint64 orderId, QString body, qint64 rating);
    QCoro::Task<Json> loadEngineeringCenter();
    QCoro::Task<JsonList> loadEngineeringCompetencies();
    QCoro::Task<JsonList> createEngineeringCompetency(QString materialGroup, QStringList naksGroups,
                                                      QString processCode,
                                                      qint64 supportingDocumentId,
                                                      Json thicknessMax, Json thicknessMin,
                                                      QStringList weldingPositions);
    QCoro::Task<JsonList> deleteEngineeringCompetency(qint64 competencyId);
    QCoro::Task<> uploadProfessionalDocument(QString filePath, QString title, QString documentType);
    QCoro::Task<Json> loadProfileTrust();
    // The engineering center's data in one load: the order directory, the
    // specialists answer and, for a signed-in user, the competencies and the
    // verified documents. A part is under its key ("orders", "specialists",
    // "competencies", "documents") only when its own request succeeded; the
    // others' refusals are under "refusals" ({"part", "message"}, in the order
    // they came). Signed out, the two own lists are there and empty.
    QCoro::Task<Json> loadEngineeringCenterParts();

    // Normatives and knowledge. Nothing here is stored or notified.
    using NormativeDocumentQuery = torvan::NormativeDocumentQuery;
    using KnowledgeResourceQuery = torvan::KnowledgeResourceQuery;
    QCoro::Task<Json> loadNormativeOverview();
    QCoro::Task<Json> loadNormativeClassifiers();
    QCoro::Task<Json> loadNormativeDocuments(NormativeDocumentQuery query);
    QCoro::Task<Json> loadNormativeDocument(QString publicId, QString asOf);
    QCoro::Task<JsonList> loadNormativeProfiles();
    QCoro::Task<Json> createNormativeProfile(QString asOf, Json context, QString name,
                                             std::optional<qint64> weldingProjectId);
    QCoro::Task<Json> evaluateNormative(QString asOf, Json context,
                                        std::optional<qint64> profileId);
    QCoro::Task<Json> loadNormativeProfileDossier(QString profileKey);
    QCoro::Task<Json> decideNormativeProfile(QString action, QString comment, QString profileKey);
    QCoro::Task<Json> saveNormativeProfileDocument(QString decision, QString documentId,
                                                   QString profileKey, QString note = {},
                                                   QString purpose = {});
    QCoro::Task<Json> loadKnowledgeCatalog();
    QCoro::Task<JsonList> loadKnowledgePaths();
    QCoro::Task<Json> loadKnowledgePath(QString slug);
    QCoro::Task<Json> loadKnowledgeResources(KnowledgeResourceQuery query);
    QCoro::Task<Json> loadProfessionalResource(qint64 resourceId);

    // Job applications.
    QCoro::Task<> loadMyApplications(bool silent = false);

    // Jobs, applications, professional tests, specialist passport.
    // The operations that answer with a conversation give its id, none when absent.
    QCoro::Task<JsonList> loadVacancyApplications(qint64 publicationId);
    QCoro::Task<Json> sendVacancyApplication(qint64 publicationId, QString coverLetter,
                                             std::optional<qint64> resumeId = std::nullopt,
                                             std::optional<QString> recipientToken = std::nullopt);
    QCoro::Task<std::optional<qint64>> applyToVacancy(qint64 publicationId, QString coverLetter);
    QCoro::Task<std::optional<qint64>> respondToResume(qint64 publicationId, QString message);
    QCoro::Task<std::optional<qint64>> updateApplicationStatus(
        qint64 applicationId, QString status, std::optional<qint64> publicationId = std::nullopt);
    using ProfessionalTestQuery = torvan::ProfessionalTestQuery;
    // {"tests", "facets", "pagination"}.
    QCoro::Task<Json> loadProfessionalTests(ProfessionalTestQuery query);
    QCoro::Task<Json> startProfessionalTest(qint64 testId);
    QCoro::Task<Json> submitProfessionalTest(qint64 attemptId, ProfessionalTestAnswers answers);
    QCoro::Task<Json> loadProfessionalTestProgress();
    QCoro::Task<JsonList> loadProfessionalTestHistory();
    QCoro::Task<Json> loadSpecialistPassport(QString code);
    QCoro::Task<Json> updateSpecialistPassport(Json body);
    QCoro::Task<Json> rotateSpecialistPassport();

    // Emits the notifications collected so far now rather than at the next
    // turn of the event loop; nothing when none is pending.
    void flushNotifications();

signals:
    // Both come at most once per turn of the event loop, after the changes of
    // that turn, with the areas merged.
    void changed();
    void areasChanged(torvan::Areas areas);

private:
    // Records that `areas` changed; the emission follows at the next turn.
    void _notify(Areas areas);
    // Runs a list load through runLoad with the notification of `areas`;
    // `sessionBound` drops the outcome of a load whose session has ended, and
    // `current`, when given, that of a load a later one has superseded.
    QCoro::Task<> _trackLoad(LoadStatus* status, Areas areas, bool sessionBound,
                             std::function<QCoro::Task<>()> load, bool more = false,
                             std::function<bool()> current = {});
    void _enforceNavigationAccess();
    static JsonList _mapList(const Json& value);
    static qint64 _intValue(const Json& value, qint64 fallback);

    // Replaces the user; a different user (or none) starts a new session: the
    // previous user's lists are emptied and their answers still on the way dropped.
    void _setUser(std::optional<Json> user);
    void _clearUserData();
    // Signs out in memory; the stored token goes too when `forgetStored`.
    QCoro::Task<> _endSession(bool forgetStored);
    bool _isCurrentSession(quint64 generation) const { return generation == _sessionGeneration; }
    QCoro::Task<> _completeLogin(Json answer);
    // Awaits the signed-in user's list loads (started by the caller, in its
    // order); a failed list is logged, never a reason to sign out.
    QCoro::Task<> _loadUserLists(std::vector<QCoro::Task<>> loads);

    std::optional<QString> _workspaceKey() const;
    QCoro::Task<> _saveWeldingWorkspaceCache();
    QCoro::Task<> _restoreWeldingWorkspaceCache();
    void _storeWeldingProject(Json project);
    // Welding projects: awaits a request whose answer carries the whole project
    // under "project", stores it (for the session that sent it) and returns it.
    QCoro::Task<Json> _storeProjectAnswer(QCoro::Task<Json> request);
    // Production groups: the group list reloaded together with the dashboard.
    QCoro::Task<> _reloadWorkgroupsAndDashboard(std::optional<qint64> selectedId);
    // The group list reloaded after an invitation or a join code was issued;
    // a failure is logged, never raised.
    QCoro::Task<> _reloadAfterIssuing(qint64 groupId);
    QCoro::Task<> _saveFeedCache();
    QCoro::Task<> _restoreFeedCache();

    ApiClient _api;
    SecureStore& _secureStorage;
    Preferences& _preferences;
    Clock _now;

    bool _initialized = false;
    bool _offline = false;
    MainTab _navigationIndex = MainTab::Feed;
    std::optional<Json> _user;
    Json _marketData = Json::object();
    QMap<QString, Json> _adsByPlacement;
    ListState<> _feed;
    QMap<QString, JsonList> _publicationDirectories;
    JsonList _myPublications;
    ListState<> _notifications;
    ListState<> _news;
    std::optional<QString> _newsCategory;
    JsonList _communityUsers;
    ListState<> _conversations;
    JsonList _myApplications;
    QMap<qint64, JsonList> _vacancyApplications;
    ListState<> _defects;
    ListState<> _records;
    QString _recordsKind;
    QString _recordsSearch;
    ListState<> _projects;
    ListState<Json> _dashboard{{}, Json::object()};
    ListState<> _workgroups;
    JsonList _workgroupInvitations;
    Json _workgroup = Json::object();
    Json _workgroupRoleCatalog = Json::object();
    Json _workgroupTypes = Json::object();
    // A map whose nodes stay put: a running load holds its conversation's state.
    std::map<qint64, ListState<>> _messages;
    QMap<qint64, JsonList> _answersByQuestion;

    // Feed, news, publications: load generations and shared steps.
    // A later feed or news load supersedes an earlier one; its answer is dropped.
    quint64 _feedGeneration = 0;
    quint64 _newsGeneration = 0;
    // One feed page: stores it unless a later load superseded it; a service
    // failure marks the client offline and is not raised.
    QCoro::Task<> _fetchFeedPage(bool refresh, qint64 page, qint64 previousPage, quint64 generation);
    QCoro::Task<> _fetchNewsPage(QString path, bool append, qint64 page, quint64 generation);
    // The bodies of the list loads run by _trackLoad: each stores its answer
    // unless the session that asked has ended. _fetchItems stores the answer's
    // "items" in `items`.
    QCoro::Task<> _fetchItems(QString path, JsonList* items, quint64 generation);
    QCoro::Task<> _fetchWeldingRecords(QString path, quint64 generation);
    QCoro::Task<> _reloadWeldingRecords();
    QCoro::Task<> _fetchWelderDashboard(quint64 generation);
    // The dashboard after a shift change; a failure comes out as ReloadError
    // carrying `result`, what the change answered.
    QCoro::Task<> _reloadShiftDashboard(Json result = Json());
    QCoro::Task<> _fetchWeldingDefects(QString path);
    QCoro::Task<> _fetchWeldingProjects(quint64 generation);
    QCoro::Task<> _fetchWorkgroups(std::optional<qint64> selectedId, quint64 generation);
    QCoro::Task<> _fetchWorkgroup(qint64 id, quint64 generation);
    QCoro::Task<> _refreshAfterPublicationChange();
    // Uploads `files` in order; returns how many went up before `failure` was set.
    QCoro::Task<int> _uploadFiles(QString path, QStringList files, std::optional<ApiException>* failure);

    Areas _pendingAreas;
    bool _flushQueued = false;

    // Advanced at every change of user; answers of an older session are dropped.
    quint64 _sessionGeneration = 0;
    bool _sessionRemembered = true;
    bool _sessionNoticeDue = false;
    bool _sessionNoticeGiven = false;
    // Workspace reads and writes take turns, so the save started last is written last.
    SerialQueue _workspaceQueue;
};

}  // namespace torvan
