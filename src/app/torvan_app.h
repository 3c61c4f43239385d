#pragma once
// The application window: title "Torvan", one navigator whose root page is
// AppRoot, the route generator for deep links, and the adaptive frame around
// the navigator.

#include <QString>
#include <QWidget>

#include <optional>

namespace torvan {

class AppController;
class AppRoot;
class Navigator;

namespace app {
class AdaptiveAppFrame;
}

class TorvanApp : public QWidget {
    Q_OBJECT
public:
    // `navigatorKey` is the window's navigator; the window takes it over.
    TorvanApp(AppController& controller, std::optional<QString> initialRoute, Navigator* navigatorKey,
              QWidget* parent = nullptr);

    Navigator* navigator() const { return _navigator; }
    AppRoot* root() const { return _root; }
    app::AdaptiveAppFrame* frame() const { return _frame; }

    // The page for a route name: null for a name without a path (or "/", the
    // root page itself) or one that does not read as a URI reference.
    QWidget* generateRoute(const QString& name);
    // Pushes the page of `name`; "/" shows the root page. False when there is none.
    bool openRoute(const QString& name);

private:
    AppController& _controller;
    Navigator* _navigator;
    AppRoot* _root;
    app::AdaptiveAppFrame* _frame;
};

}  // namespace torvan
