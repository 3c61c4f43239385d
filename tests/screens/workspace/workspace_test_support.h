/*
 * Builds the widget test bench for the workspace page: a scripted service, a controller signed in
 * on request, and the page pushed on a visible navigator. The service answers are scripted before
 * the sign-in and before the page exists, so that both find them in place. A test then acts
 * through the editor and journal accessors, calls `settle()` to let the exchanges finish, and
 * checks the widgets or the request bodies that the service recorded.
 */
#pragma once
// The workspace page over a real controller and the fake service, pushed on a
// navigator above a root page; records and helpers for typing into the sheet.

#include "core/app_controller_fixture.h"
#include "screens/workspace/journal.h"
#include "screens/workspace/record_card.h"
#include "screens/workspace/record_editor.h"
#include "screens/workspace/workspace_screen.h"
#include "support/widget_helpers.h"
#include "widgets/kit/bottom_sheet.h"
#include "widgets/kit/message_bar.h"
#include "widgets/kit/text_field.h"
#include "widgets/nav/navigator.h"

#include <QApplication>
#include <QLineEdit>
#include <QTextEdit>

namespace torvan::test {

// The joint number is derived from the id, so 41 gives "С-41" and records with different ids can
// be told apart on screen. Deletion is allowed for the kind "procedure_draft" alone.
inline Json weldRecord(qint64 id, const char* kind = "weld_log") {
    return Json{{"id", id},
                {"record_kind", kind},
                {"record_date", "2026-12-10"},
                {"object_name", "Эстакада 2"},
                {"joint_number", "С-" + std::to_string(id)},
                {"process_code", "MMA"},
                {"material", "09Г2С"},
                {"readiness_status", "ready"},
                {"can_edit", true},
                {"can_void", true},
                {"can_delete", std::string(kind) == "procedure_draft"}};
}

// The text of the message bar on show in the window of `widget`.
inline QString shownMessage(QWidget* widget) {
    // No host and no current bar both give an empty string, so a test can compare the result
    // without checking for null first.
    auto* host = kit::MessageBarHost::of(widget);
    return host && host->currentBar() ? host->currentBar()->text() : QString();
}

struct WorkspaceRig {
    explicit WorkspaceRig(bool signedIn = true, JsonList records = {weldRecord(41)}) {
        rig.script.answer("GET", "/api/welding-reference/defects", jsonAnswer(listOf({Json{{"code", "2011"}}})));
        if (signedIn) {
            scriptUserLoads(rig.script);
            rig.userLoadsScripted = true;
            answerRecords(records);
            rig.script.answer("GET", "/api/workgroups", jsonAnswer(listOf({Json{{"id", 3}}})));
            rig.signIn(userRecord(7));
        }
        // Drops whatever was recorded up to here, so that a test sees just the requests made from
        // the page's creation on.
        rig.service.clearRequests();
        navigator.setRoot(new QWidget);
        screen = new workspace::WelderWorkspaceScreen(*rig.controller);
        navigator.push(screen);
        navigator.resize(560, 960);
        navigator.show();
        QApplication::processEvents();
    }
    void answerRecords(const JsonList& records) {
        Json answer = listOf({});
        for (const Json& record : records) answer["items"].push_back(record);
        rig.script.answer("GET", "/api/welding-records", jsonAnswer(answer));
    }
    // Until every exchange has ended and its notification is out.
    void settle() {
        // On a time-out the macro records the failure and returns from `settle()` alone; the
        // calling test goes on.
        QTRY_COMPARE(rig.controller->api().requestsInFlight(), 0);
        rig.controller->flushNotifications();
        QApplication::processEvents();
    }
    workspace::RecordEditor* editor() const { return screen->editor(); }
    workspace::Journal* journal() const { return screen->journal(); }
    kit::TextField* field(const char* key) const { return editor()->field(QString::fromLatin1(key)); }
    void type(const char* key, const QString& text) const {
        kit::TextField* target = field(key);
        target->editor()->setFocus();
        typeText(target->editor(), text);
    }
    // The body of the last request with a body to `target`.
    Json lastBody(const QString& target) const {
        const auto requests = rig.service.requestsTo(target);
        // Walks from the newest request back and skips empty bodies, so a reload by GET after a
        // save doesn't hide the saved body. A null Json means that no request carried one.
        for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
            if (!it->body.isEmpty()) return Json::parse(it->body.toStdString());
        }
        return Json();
    }

    // Declared before the navigator and therefore destroyed after it: the controller that the page
    // refers to outlives the navigator.
    ControllerRig rig;
    Navigator navigator;
    workspace::WelderWorkspaceScreen* screen = nullptr;
};

}  // namespace torvan::test
