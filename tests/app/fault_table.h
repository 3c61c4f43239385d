#pragma once
// The ways a slow or failing service lets a screen down, as the rows of a
// data-driven test, and putting one in place on a controller rig.

#include "core/app_controller_fixture.h"

#include <QTest>

#include <chrono>

namespace torvan::test {

enum class Fault {
    NoHead,       // the answer never starts
    NoBody,       // the head arrives, the body never does
    CutBody,      // part of the body, then the connection closes
    Reset,        // the connection is reset
    Dropped,      // the connection closes without an answer
    Refused,      // nothing listens
    BadGateway,   // 502 with a proxy's HTML page
    Unavailable,  // 503 without a body
    ServerError,  // 500 with the service's message
};

// Time limits of the rig's client while a fault is in place: short, so the
// stalls end within the test.
inline constexpr std::chrono::milliseconds kFaultLimit{400};

// Columns "fault" and "shown" (what the screen says), one row per fault.
inline void addFaultRows() {
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("shown");
    const QString noConnection = QStringLiteral("Нет соединения с сервером.");
    QTest::newRow("no head") << Fault::NoHead << noConnection;
    QTest::newRow("head, no body") << Fault::NoBody << noConnection;
    QTest::newRow("body cut short") << Fault::CutBody << noConnection;
    QTest::newRow("connection reset") << Fault::Reset << noConnection;
    QTest::newRow("connection dropped") << Fault::Dropped << noConnection;
    QTest::newRow("connection refused") << Fault::Refused << noConnection;
    QTest::newRow("502 page") << Fault::BadGateway << QStringLiteral("Сервер вернул некорректный ответ.");
    QTest::newRow("503 empty") << Fault::Unavailable << QStringLiteral("Не удалось выполнить запрос.");
    QTest::newRow("500 message") << Fault::ServerError << QStringLiteral("Внутренняя ошибка сервера.");
}

inline FakeAnswer faultAnswer(Fault fault) {
    const QByteArray body = R"({"items":[{"id":1,"title":"Сварка"}],"item":{"id":1}})";
    switch (fault) {
    case Fault::NoHead: {
        FakeAnswer answer = FakeAnswer::json(body);
        answer.delayMs = 60000;
        return answer;
    }
    case Fault::NoBody: return FakeAnswer::stalledJson(body);
    case Fault::CutBody: return FakeAnswer::cutJson(body, 14);
    case Fault::Reset: return FakeAnswer::reset();
    case Fault::Dropped:
    case Fault::Refused: return FakeAnswer::dropped();
    case Fault::BadGateway: return FakeAnswer::serverError(0);
    case Fault::Unavailable: return FakeAnswer::serverError(1);
    case Fault::ServerError: return FakeAnswer::serverError(2);
    }
    return FakeAnswer::dropped();
}

// Makes `method target` fail with `fault` (a refused connection refuses
// everything) and shortens the client's time limits.
inline void injectFault(ControllerRig& rig, Fault fault, const QByteArray& method, const QString& target) {
    rig.controller->api().setTimeouts(kFaultLimit, kFaultLimit);
    if (fault == Fault::Refused) {
        QVERIFY(rig.service.refuseConnections(true));
    } else {
        rig.script.answer(method, target, faultAnswer(fault));
    }
}

// The service is back and answers `method target` with `answer`.
inline void healFault(ControllerRig& rig, const QByteArray& method, const QString& target, FakeAnswer answer) {
    QVERIFY(rig.service.refuseConnections(false));
    rig.script.answer(method, target, std::move(answer));
}

}  // namespace torvan::test

Q_DECLARE_METATYPE(torvan::test::Fault)
