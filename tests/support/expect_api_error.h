#pragma once
// Runs a task that must fail with ApiException and returns that exception.
// When none comes, the current test fails (the program goes on with the next
// one) and a stand-in with status -1 is returned, so later checks fail too.

#include "core/api_exception.h"
#include "support/run_task.h"

#include <QTest>

#include <exception>
#include <functional>

namespace torvan::test {

// Records the failure of the current test; the caller returns its stand-in.
inline void failExpectation(const QString& what, const char* file, int line) {
    QTest::qFail(qPrintable(what), file, line);
}

inline ApiException missingApiError() {
    return ApiException(QStringLiteral("(no ApiException was raised)"), -1);
}

template <typename T>
ApiException expectApiError(QCoro::Task<T> task, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    try {
        runTask(std::move(task));
    } catch (const ApiException& e) {
        return e;
    } catch (const std::exception& e) {
        failExpectation(QStringLiteral("expected an ApiException, got: ") + QString::fromUtf8(e.what()), file, line);
        return missingApiError();
    }
    failExpectation(QStringLiteral("expected an ApiException, the task succeeded"), file, line);
    return missingApiError();
}

inline ApiException expectApiErrorFrom(const std::function<void()>& run, const char* file = __builtin_FILE(),
                                       int line = __builtin_LINE()) {
    try {
        run();
    } catch (const ApiException& e) {
        return e;
    } catch (const std::exception& e) {
        failExpectation(QStringLiteral("expected an ApiException, got: ") + QString::fromUtf8(e.what()), file, line);
        return missingApiError();
    }
    failExpectation(QStringLiteral("expected an ApiException, none was raised"), file, line);
    return missingApiError();
}

}  // namespace torvan::test
