#pragma once
// The entry points of the fuzzers. Each takes one input and runs it through
// the program's real readers; it returns false when the work did not end (a
// hang). A crash is a crash. The fuzzers and the replay test call the same
// functions, so an input kept under fuzz/regressions replays without a fuzzer.

#include <QString>
#include <qcorotask.h>

#include <cstddef>
#include <cstdint>
#include <utility>

namespace torvan::fuzz {

// One answer body through ApiClient, the tolerant readers and the
// controller's mapping. Input: byte 0 picks the operation (answerPathName),
// byte 1 the status (low 4 bits) and the Content-Type (next 3 bits), the rest
// is the body. Every request of the operation gets that answer; operations of
// a signed-in user sign in first with a fixed answer.
bool feedAnswer(const uint8_t* data, size_t size);
int answerPathCount();
QString answerPathName(int index);

// The same input, loaded and shown by a screen (feed, publication page with
// its discussion, profile, news, questions, then every page of familyPages());
// byte 0 picks the screen. Needs a QApplication.
bool renderAnswer(const uint8_t* data, size_t size);
int screenCount();

// The encrypted store's entry file and the preferences file with the given
// contents, read (and then written over) by the program's readers.
bool readStores(const uint8_t* data, size_t size);

// The input as a deep-link address (strict and tolerant) and as start
// arguments (lines).
bool readLinks(const uint8_t* data, size_t size);

// Runs `task` until it ends, with the event loop turning; false after
// `timeoutMs` without an end. Its exception is caught and dropped: a failure
// the caller would show is not a fault here.
bool runToEnd(QCoro::Task<> task, int timeoutMs);
template <typename T>
QCoro::Task<> withoutResult(QCoro::Task<T> task) {
    (void)co_await std::move(task);
}
template <typename T>
bool runToEnd(QCoro::Task<T> task, int timeoutMs) {
    return runToEnd(withoutResult(std::move(task)), timeoutMs);
}
// Lets replies and notifications of ended work go (deferred deletes too).
void settle();

}  // namespace torvan::fuzz
