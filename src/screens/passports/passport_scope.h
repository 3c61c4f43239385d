#pragma once
// What every part of the passport page shares: the controller, the page's one
// action runner (one action at a time; busy meanwhile) and the link helpers.
//
//   auto removing = scope.run([&c = scope.controller(), id] { return c.removeSomething(id); },
//                             QStringLiteral("Удалено"));
//   co_await std::move(removing);
//
// A dialog's form runs on the same runner (passports::dialogForm). Controls
// that start actions follow busyChanged() and are disabled while busy.

#include <QObject>
#include <QPointer>
#include <QString>
#include <qcorotask.h>

#include <functional>

class QWidget;

namespace torvan {
class AppController;
}

namespace torvan::common {
class ActionRunner;
}

namespace torvan::passports {

class PassportScope : public QObject {
    Q_OBJECT
public:
    using Action = std::function<QCoro::Task<>()>;

    // `page` shows the messages and owns the scope.
    PassportScope(AppController& controller, QWidget* page);

    AppController& controller() const { return _controller; }
    QWidget* page() const { return _page; }
    bool busy() const;
    // A control that starts an action of the page: disabled while one runs.
    void addControl(QWidget* control);

    // Runs one action of the page unless one is running (then nothing runs and
    // nothing is shown). Shows `success` when it succeeded, the refusal's
    // message in the error colour when it failed; a change whose reload alone
    // failed (ReloadError) succeeded, its reload's failure queued after
    // `success`. True only when it succeeded and the page is still there.
    QCoro::Task<bool> run(Action action, QString success = {});
    // run() started from a signal; its result is dropped.
    void trigger(Action action, QString success = {});
    // The page's one runner, for a dialog's form.
    common::ActionRunner* runner() const { return _runner; }

    // The public link of a project, encoded: the site's address followed by a
    // "public_path" that starts with "/" and stays on the site; empty otherwise.
    static QString publicLink(const QString& publicPath);
    // Puts `link` on the clipboard and says "Ссылка скопирована".
    void copyLink(const QString& link);
    // Opens an address outside the application; "Не удалось открыть ссылку"
    // when it does not parse or cannot be opened.
    void openUrl(const QString& address);

signals:
    void busyChanged(bool busy);

private:
    AppController& _controller;
    QWidget* _page;
    common::ActionRunner* _runner;
};

}  // namespace torvan::passports
