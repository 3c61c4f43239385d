/*
 * Shows the questions with a search field that filters them as the user types. Data runs one way:
 * sync() copies the controller's question directory into _shown, _applyQuery() picks the matches,
 * and the list displays them. Typing changes only _query and filters the copy again, without a
 * request. Pulling down reloads the directory, and the result comes back through the
 * Area::Directories subscription.
 */
#include "screens/questions/questions_screen.h"

#include "widgets/nav/route.h"
#include "core/app_controller.h"
#include "widgets/common/area_subscription.h"
#include "widgets/common/publication_list.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/pull_to_refresh.h"
#include "widgets/kit/scroll_page.h"
#include "widgets/kit/text_field.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace torvan::questions {
namespace {

const QString kType = QStringLiteral("question");

// The question directory as the controller holds it, without a copy.
const JsonList& heldQuestions(const AppController& controller) {
    // Static, so that a reference can be returned while the controller has no question directory
    // yet.
    static const JsonList none;
    const auto& directories = controller.publicationDirectories();
    const auto it = directories.constFind(kType);
    return it == directories.cend() ? none : it.value();
}

// Title, body and tags, each taken as text, joined with blanks.
QString searchText(const Json& question) {
    // The blank keeps neighbouring fields apart: title "pump" and body "seal" become "pump seal",
    // so "pseal" finds nothing. A phrase may still match across the border of two fields.
    QStringList parts{json::displayText(question, "title"), json::displayText(question, "body")};
    const Json& tags = json::at(question, "tags");
    if (tags.is_array()) {
        for (const Json& tag : tags) parts << json::displayText(tag);
    }
    return parts.join(u' ');
}

class SearchField : public kit::TextField {
public:
    explicit SearchField(QWidget* parent) : kit::TextField(QStringLiteral("Поиск по вопросам"), parent) {
        applyIcon();
    }

protected:
    void changeEvent(QEvent* event) override {
        kit::TextField::changeEvent(event);
        // The icon is made in a colour taken from the current palette, so a theme change needs a
        // new one.
        if (event->type() == QEvent::PaletteChange) applyIcon();
    }

private:
    void applyIcon() { setLeadingIcon(kit::icon(QStringLiteral("search"), kit::colors(this).onSurfaceVariant)); }
};

}  // namespace

QuestionsScreen::QuestionsScreen(AppController& controller, QWidget* parent)
    : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("questions-screen"));

    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("questions-content"));
    content->setMaximumWidth(kit::kContentWidth);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    _search = new SearchField(content);
    _search->setObjectName(QStringLiteral("questions-search"));
    connect(_search, &kit::TextField::textChanged, this, &QuestionsScreen::_setQuery);
    column->addWidget(_search);

    _list = new common::PublicationList(content);
    _list->setObjectName(QStringLiteral("questions-list"));
    connect(_list, &common::PublicationList::opened, this, [this](const Json& publication) {
        nav::open(this, nav::Route::publication(publication));
    });
    column->addWidget(_list);
    column->addStretch(1);

    auto* scroll = kit::centredScrollArea(content, QStringLiteral("questions-scroll"));
    // Set only now because the scroll area is made around the content that already holds the list.
    _list->followScrollArea(scroll);

    _refresh = new kit::PullToRefresh(scroll, this);
    _refresh->setObjectName(QStringLiteral("questions-refresh"));
    // Asks for the question directory alone and returns the load itself, so the refresh control
    // has the running operation to follow.
    _refresh->setOnRefresh([this] { return _controller.loadPublicationDirectories(QStringList{kType}); });
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_refresh);

    common::AreaSubscription::subscribe(this, controller, Area::Directories, [this] { sync(); });
    // Shows questions that are already held, without waiting for the next change of the
    // directories.
    sync();
}

// Both sides are lowered, so case does not matter. The query is sought as one piece, not word by
// word: "valve leak" does not find "leak in the valve". An empty query matches every question.
bool QuestionsScreen::matches(const Json& question, const QString& query) {
    return query.isEmpty() || searchText(question).toLower().contains(query.toLower());
}

void QuestionsScreen::_setQuery(const QString& text) {
    // Blanks at the ends do not count, so typing a space after "pump" leaves the query as it was
    // and the list is not rebuilt.
    const QString query = text.trimmed();
    if (query == _query) return;
    _query = query;
    _applyQuery();
}

void QuestionsScreen::sync() {
    const JsonList& questions = heldQuestions(_controller);
    // A reload of the directories often brings the same questions back.
    if (_built && questions == _shown) return;
    // The screen filters its own copy, which is also what the next sync() compares against to
    // notice a change.
    _shown = questions;
    // Before the first pass _shown is empty, and so may be the directory. Without this flag the
    // two would compare equal and the list would never be told that it has nothing to show.
    _built = true;
    _applyQuery();
}

// Always starts from the full copy, not from the last result, so shortening the query brings
// questions back. Matches keep the directory's order.
void QuestionsScreen::_applyQuery() {
    JsonList matching;
    for (const Json& question : _shown) {
        if (matches(question, _query)) matching.push_back(question);
    }
    _list->setPublications(std::move(matching));
}

}  // namespace torvan::questions
