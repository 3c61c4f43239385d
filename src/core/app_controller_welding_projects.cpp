// The welding project passports: the list, one project, and every change of a
// project. A change answers with the whole project, which replaces the held one.

#include "core/app_controller.h"

#include "core/async.h"
#include "core/reload_after_change.h"

namespace torvan {

namespace {

QString projectPath(qint64 projectId) {
    return QStringLiteral("/welding-projects/") + QString::number(projectId);
}

// Builds on projectPath: project 7 and requirement 12 give "/welding-projects/7/requirements/12",
// to which the evidence calls append their own part.
QString requirementPath(qint64 projectId, qint64 requirementId) {
    return projectPath(projectId) + QStringLiteral("/requirements/") + QString::number(requirementId);
}

}  // namespace

QCoro::Task<> AppController::loadWeldingProjects() {
    if (!isSignedIn()) {
        _projects.items.clear();
        _notify(Area::Projects);
        co_return;
    }
    // Read before the request starts, so that _fetchWeldingProjects can tell an answer of this
    // session from one that arrives after the session has changed.
    const quint64 generation = _sessionGeneration;
    auto loading = _trackLoad(&_projects, Area::Projects, true,
                              [this, generation] { return _fetchWeldingProjects(generation); });
    co_await std::move(loading);
}

QCoro::Task<> AppController::_fetchWeldingProjects(quint64 generation) {
    const Json answer = co_await _api.getJson(QStringLiteral("/welding-projects"));
    // The session may have changed while the request was waiting; leaving here keeps the old
    // session's projects out of the list and out of the saved cache.
    if (!_isCurrentSession(generation)) co_return;
    _projects.items = _mapList(json::at(answer, "items"));
    co_await _saveWeldingWorkspaceCache();
}

// Common end of the calls that answer with a whole project. QCoro tasks start when created, so the
// request is already under way here; this waits for it, checks the answer, then stores and returns
// the project. A failed request throws through to the caller and stores nothing.
QCoro::Task<Json> AppController::_storeProjectAnswer(QCoro::Task<Json> request) {
    const quint64 generation = _sessionGeneration;
    const Json answer = co_await std::move(request);
    const Json& project = json::at(answer, "project");
    if (!project.is_object()) throw ApiException::malformed();
    // A project of a user who has signed out meanwhile is returned, not kept.
    if (_isCurrentSession(generation)) _storeWeldingProject(project);
    co_return project;
}

// Reads through the same storing step as the changes, so a plain load also refreshes the held
// project; the evidence and member removals below use it for their reload.
QCoro::Task<Json> AppController::loadWeldingProject(qint64 projectId) {
    co_return co_await _storeProjectAnswer(_api.getJson(projectPath(projectId)));
}

QCoro::Task<Json> AppController::createWeldingProject(Json body) {
    co_return co_await _storeProjectAnswer(
        _api.postJson(QStringLiteral("/welding-projects"), std::move(body)));
}

QCoro::Task<Json> AppController::updateWeldingProject(qint64 projectId, Json body) {
    co_return co_await _storeProjectAnswer(_api.patchJson(projectPath(projectId), std::move(body)));
}

QCoro::Task<Json> AppController::createWeldingProjectRequirement(qint64 projectId, Json body) {
    co_return co_await _storeProjectAnswer(
        _api.postJson(projectPath(projectId) + QStringLiteral("/requirements"), std::move(body)));
}

QCoro::Task<Json> AppController::updateWeldingProjectRequirement(qint64 projectId,
                                                                 qint64 requirementId, Json body) {
    co_return co_await _storeProjectAnswer(
        _api.patchJson(requirementPath(projectId, requirementId), std::move(body)));
}

QCoro::Task<Json> AppController::linkWeldingProjectEvidence(qint64 projectId, qint64 requirementId,
                                                            Json body) {
    co_return co_await _storeProjectAnswer(_api.postJson(
        requirementPath(projectId, requirementId) + QStringLiteral("/evidence"), std::move(body)));
}

// The delete's answer is not used, so the project is fetched again to refresh the held copy. A
// delete that throws skips that load.
QCoro::Task<> AppController::removeWeldingProjectEvidence(qint64 projectId, qint64 requirementId,
                                                          qint64 evidenceId) {
    co_await _api.deleteJson(requirementPath(projectId, requirementId)
                             + QStringLiteral("/evidence/") + QString::number(evidenceId));
    co_await loadWeldingProject(projectId);
}

// The three texts travel as named fields beside the file, unchanged and unchecked here. All
// parameters after projectId are QString, and their order differs from that of the fields, so a
// swapped argument still compiles.
QCoro::Task<Json> AppController::uploadWeldingProjectDocument(qint64 projectId, QString filePath,
                                                              QString referenceNumber,
                                                              QString title,
                                                              QString documentType) {
    QList<std::pair<QString, QString>> fields;
    fields.append({QStringLiteral("document_type"), documentType});
    fields.append({QStringLiteral("title"), title});
    fields.append({QStringLiteral("reference_number"), referenceNumber});
    co_return co_await _storeProjectAnswer(_api.uploadWithFields(
        projectPath(projectId) + QStringLiteral("/documents"), filePath, std::move(fields)));
}

QCoro::Task<Json> AppController::addWeldingProjectJoint(qint64 projectId, Json body) {
    co_return co_await _storeProjectAnswer(
        _api.postJson(projectPath(projectId) + QStringLiteral("/joints"), std::move(body)));
}

QCoro::Task<Json> AppController::recordWeldingProjectInspection(qint64 projectId, qint64 jointId,
                                                                Json body) {
    co_return co_await _storeProjectAnswer(
        _api.postJson(projectPath(projectId) + QStringLiteral("/joints/") + QString::number(jointId)
                          + QStringLiteral("/inspections"),
                      std::move(body)));
}

QCoro::Task<Json> AppController::addWeldingProjectMember(qint64 projectId, Json body) {
    co_return co_await _storeProjectAnswer(
        _api.postJson(projectPath(projectId) + QStringLiteral("/members"), std::move(body)));
}

// Sends the request only and leaves the held project as it is; removeWeldingProjectMember adds the
// local edit and the reload.
QCoro::Task<> AppController::deleteWeldingProjectMember(qint64 projectId, qint64 memberId) {
    co_await _api.deleteJson(projectPath(projectId) + QStringLiteral("/members/")
                             + QString::number(memberId));
}

QCoro::Task<> AppController::removeWeldingProjectMember(qint64 projectId, qint64 memberId) {
    co_await deleteWeldingProjectMember(projectId, memberId);
    // The member is gone from the held project even when the reload fails.
    for (Json& project : _projects.items) {
        // Only the project with this id is edited. When the list does not hold it, nothing is
        // saved or announced here, but the reload below still runs.
        if (json::optionalInteger(project, "id") != projectId) continue;
        Json& members = project["members"];
        if (!members.is_array()) break;
        // erase returns the entry after the removed one, so the iterator moves on only when
        // nothing was erased. User ids 4, 9, 9, 5 with memberId 9 leave 4 and 5.
        for (auto it = members.begin(); it != members.end();) {
            // memberId is compared with the entry's "user_id"; an entry where none can be read
            // gives an empty optional, which equals no id, and is kept.
            if (json::optionalInteger(*it, "user_id", true) == memberId) {
                it = members.erase(it);
            } else {
                ++it;
            }
        }
        // Spawned, not awaited, so the notice and the reload do not wait for the cache and a
        // failed save does not reach the caller.
        async::spawn(this, _saveWeldingWorkspaceCache());
        _notify(Area::Projects);
        break;
    }
    // The removal is done; a failed reload comes out as ReloadError.
    auto reloading = reloadAfterChange(async::discard(loadWeldingProject(projectId)));
    co_await std::move(reloading);
}

QCoro::Task<Json> AppController::rotateWeldingProjectLink(qint64 projectId) {
    co_return co_await _storeProjectAnswer(
        _api.postJson(projectPath(projectId) + QStringLiteral("/rotate-link")));
}

}  // namespace torvan
