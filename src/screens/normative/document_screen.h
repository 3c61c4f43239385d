#pragma once
// The card of one normative document on a date: opened from a registry card,
// it shows the registry's record at once and the full answer when it arrives
// (a ring only while the record is empty; a failed load the placeholder
// "Карточка недоступна"). From it the user downloads the official file or
// opens the source, pins the document to a profile's dossier, and opens the
// sources of versions and publications. There is no reload.

#include "core/json.h"
#include "widgets/nav/titled_page.h"

#include <QList>
#include <qcorotask.h>

class QVBoxLayout;

namespace torvan {
class AppController;

namespace common {
class ActionRunner;
class ScreenLoad;
class TintBadge;
}  // namespace common
namespace kit {
class Button;
class IconButton;
class LoadStateView;
}  // namespace kit

namespace normative {

class PublicationRow;

class NormativeDocumentScreen : public nav::TitledPage {
    Q_OBJECT
public:
    NormativeDocumentScreen(AppController& controller, QString publicId, QString asOf, Json initialDocument,
                            QWidget* parent = nullptr);

    const Json& document() const { return _document; }
    kit::LoadStateView* states() const { return _states; }
    // The card's column; its parts are named "normative-…".
    QWidget* card() const { return _card; }
    // Null when the record offers no official action.
    kit::IconButton* appBarAction() const;
    kit::Button* officialButton() const { return _official; }
    kit::Button* addButton() const { return _add; }
    QList<PublicationRow*> publicationRows() const;
    QStringList pillTexts() const;

    void downloadDocument();
    void addToDossier();
    void openPublication(const Json& publication);
    // Opens `link` (a text) as it is.
    void openSource(const QString& link);

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<> _load();
    QCoro::Task<> _pin();
    // A link of the card resolved against the service's address; one that is
    // not a URI reference reports "Не удалось открыть источник.".
    void _openResolved(const Json& link);
    void _showDocument(Json document);
    void _showStatus();
    void _buildCard();

    AppController& _controller;
    QString _publicId;
    QString _asOf;
    Json _document;
    kit::LoadStateView* _states;
    common::ScreenLoad* _loader;
    common::ActionRunner* _pins;
    kit::IconButton* _appBarAction;
    QWidget* _column;
    QVBoxLayout* _columnLayout;
    QWidget* _card = nullptr;
    kit::Button* _official = nullptr;
    kit::Button* _add = nullptr;
    QList<common::TintBadge*> _pills;
};

}  // namespace normative
}  // namespace torvan
