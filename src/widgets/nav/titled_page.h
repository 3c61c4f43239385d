#pragma once
// A page of the navigator: an app bar with a back action (a close action on a
// full-screen dialog page) and the title, above a body.

#include <QWidget>

namespace torvan::kit {
class AppBar;
}

namespace torvan::nav {

class TitledPage : public QWidget {
    Q_OBJECT
public:
    TitledPage(const QString& title, QWidget* body, QWidget* parent = nullptr);

    kit::AppBar* appBar() const { return _appBar; }
    QWidget* body() const { return _body; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    kit::AppBar* _appBar;
    QWidget* _body;
};

}  // namespace torvan::nav
