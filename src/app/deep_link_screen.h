#pragma once
// Turns a route's address into the page that the navigator shows.

#include <QUrl>

class QWidget;

namespace torvan {

class AppController;

namespace app {

// The page for `uri`: a publication's loading page, a section's screen or the search.
QWidget* _deepLinkScreen(AppController& controller, const QUrl& uri);

}  // namespace app
}  // namespace torvan
