#pragma once
// The companies directory the community screen shows as its tab "Компании".
// Its section is not available in this build yet: it keeps the constructor its
// callers use and shows the pending-section placeholder.

#include <QWidget>

namespace torvan {

class AppController;

class CompaniesDirectory : public QWidget {
    Q_OBJECT
public:
    explicit CompaniesDirectory(AppController& controller, QWidget* parent = nullptr);

private:
    [[maybe_unused]] AppController& _controller;
};

}  // namespace torvan
