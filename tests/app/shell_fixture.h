/*
 * Joins a scripted service, a controller and a real window so that tests can drive the application
 * as a user would. The constructor scripts the start-up answers and a test adds its own. With
 * start() run before window() the shell is ready when the window opens; without it the splash
 * stays. The accessors for the shell and the navigator read the window, so they need window()
 * first.
 */
#pragma once
// A window of the real application over a controller on the fake service.

#include "app/adaptive_app_frame.h"
#include "app/app_root.h"
#include "app/main_shell.h"
#include "widgets/nav/navigator.h"
#include "app/torvan_app.h"
#include "app/torvan_drawer.h"
#include "core/app_controller_fixture.h"
#include "support/widget_helpers.h"

#include <QApplication>

namespace torvan::test {

struct ShellRig {
    ShellRig() {
        scriptPublicLoads(rig.script);
        scriptUserLoads(rig.script);
        rig.userLoadsScripted = true;
    }

    AppController& controller() { return *rig.controller; }

    // Start-up through the service; the shell replaces the splash.
    void start() { runTask(rig.controller->initialize()); }

    // Notifications: `unread` of them unread, one read.
    void scriptNotifications(int unread) {
        // For `unread` = 2 the list holds id 900 as read, then ids 1 and 2 as unread.
        Json answer = listOf({Json{{"id", 900}, {"read", true}}});
        for (int i = 0; i < unread; ++i) answer["items"].push_back(Json{{"id", i + 1}, {"read", false}});
        rig.script.answer("GET", "/api/notifications", jsonAnswer(answer));
    }
    void scriptConversations(int count) {
        Json answer = listOf({});
        for (int i = 0; i < count; ++i) answer["items"].push_back(Json{{"id", i + 1}});
        rig.script.answer("GET", "/api/conversations", jsonAnswer(answer));
    }

    TorvanApp& window(int width, int height = 800, std::optional<QString> route = std::nullopt) {
        app = std::make_unique<TorvanApp>(controller(), route, nullptr);
        app->resize(width, height);
        app->show();
        QApplication::processEvents();
        return *app;
    }

    MainShell* shell() const { return app->root()->shell(); }
    Navigator* navigator() const { return app->navigator(); }

    // Declared before `app`, so the window is destroyed first and the controller it works on
    // outlives it.
    ControllerRig rig;
    std::unique_ptr<TorvanApp> app;
};

}  // namespace torvan::test
