#pragma once
// The page a publication's address opens: it loads the publication and then
// shows it; a ring while loading, a failure view with "Повторить" otherwise.

#include <QWidget>
#include <qcorotask.h>

namespace torvan {

class AppController;

namespace common {
class ScreenLoad;
}

namespace kit {
class LoadStateView;
}

namespace app {

class PublicationDeepLink : public QWidget {
    Q_OBJECT
public:
    inline static const QString kFailureText = QStringLiteral("Не удалось открыть материал");

    PublicationDeepLink(AppController& controller, qint64 publicationId, QWidget* parent = nullptr);

    qint64 publicationId() const { return _publicationId; }
    bool isLoading() const;
    bool hasFailed() const;
    // The publication page once the publication has arrived.
    QWidget* detail() const { return _detail; }

signals:
    // A load has ended (shown or failed).
    void loadFinished();

private:
    void load();
    QCoro::Task<> _open();

    AppController& _controller;
    qint64 _publicationId;
    kit::LoadStateView* _states;
    common::ScreenLoad* _load;
    QWidget* _detail = nullptr;
};

}  // namespace app
}  // namespace torvan
