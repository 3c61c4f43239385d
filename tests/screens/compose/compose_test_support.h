#pragma once
// Shared pieces of the composer's tests: a signed-in controller over the fake
// service, a navigator to open the composer in, test pictures and a picker
// that hands them out.

#include "widgets/nav/navigator.h"
#include "screens/compose/compose_screen.h"
#include "screens/profile/profile_test_support.h"
#include "widgets/kit/text_field.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>

#include <stdexcept>

namespace torvan::test {

inline Json composeUser() {
    Json user = userRecord(7);
    user["city"] = "Омск";
    return user;
}

inline const RecordedRequest* firstWrite(const ControllerRig& rig, const QByteArray& method) {
    for (const auto& request : rig.service.requests()) {
        if (request.method == method) return &request;
    }
    return nullptr;
}

// "METHOD target" of every request but the GETs, in order.
inline QStringList sentWrites(const ControllerRig& rig) {
    QStringList sent;
    for (const auto& request : rig.service.requests()) {
        if (request.method != "GET") sent << methodAndTarget(request);
    }
    return sent;
}

struct ComposeRig {
    explicit ComposeRig(const Json& user = composeUser()) {
        rig.service.setFallback(jsonAnswer(listOf({})));
        rig.signIn(user);
        rig.service.clearRequests();
        navigator = std::make_unique<Navigator>();
        navigator->setRoot(new QWidget);
        navigator->resize(560, 1100);
        navigator->show();
    }
    ~ComposeRig() {
        navigator.reset();
        flushDeletes();
    }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    compose::ComposeScreen* open(std::optional<Json> publication = std::nullopt, std::optional<QString> type = std::nullopt) {
        auto* screen = new compose::ComposeScreen(*rig.controller, std::move(publication), std::move(type));
        common::PhotoPicker picker;
        picker.pickImages = [this](QWidget*) { return nextPick; };
        picker.takePhoto = [this](QWidget*) -> std::optional<QString> {
            if (!camera) throw std::runtime_error("no camera");
            return *camera;
        };
        screen->setImagePicker(picker);
        navigator->pushDialog(screen);
        QCoreApplication::processEvents();
        return screen;
    }
    // Closes the composer the way the close action does.
    void close() {
        navigator->pop();
        flushDeletes();
    }

    // `count` small pictures named photo-<first>.png ... in the temporary folder.
    QStringList pictures(int count, int first = 1) {
        QStringList paths;
        for (int i = first; i < first + count; ++i) {
            const QString path = rig.dir.filePath(QStringLiteral("photo-%1.png").arg(i));
            QImage image(120, 80, QImage::Format_RGB32);
            image.fill(QColor::fromHsv((i * 47) % 360, 160, 220));
            image.save(path);
            paths << path;
        }
        return paths;
    }

    std::optional<Json> storedDraft() { return runTask(rig.controller->loadDraft()); }

    ControllerRig rig;
    std::unique_ptr<Navigator> navigator;
    QStringList nextPick;
    std::optional<QString> camera;
};

inline kit::TextField* field(QWidget* screen, const char* name) {
    return findNamed<kit::TextField>(screen, QString::fromLatin1(name));
}

// Replaces a field's text by typing it key by key.
inline void typeInto(QWidget* screen, const char* name, const QString& text) {
    kit::TextField* f = field(screen, name);
    QVERIFY2(f, name);
    f->setText({});
    f->editor()->setFocus();
    typeText(f->editor(), text);
}

// A new publication's fields filled so that it passes validation.
inline void fillValid(QWidget* screen) {
    typeInto(screen, "compose-title", QStringLiteral("Продам инвертор"));
    typeInto(screen, "compose-body", QStringLiteral("Почти новый, с кабелями"));
}

}  // namespace torvan::test
