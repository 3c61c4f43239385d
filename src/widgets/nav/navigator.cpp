/*
 * Keeps a stack of pages of which the last entry is the one on show. Pushing adds an entry and
 * shows it; popping removes the entry, shows the page below, then delivers the result and
 * schedules the page for deletion. The bottom page is never popped, only replaced through setRoot.
 * A page's guard is consulted by maybePop, which Escape also uses, while pop and popToFirst leave
 * without asking.
 */
#include "widgets/nav/navigator.h"

#include <QKeyEvent>
#include <QStackedLayout>
#include <qcorosignal.h>

#include "core/async.h"

namespace torvan {

namespace {
constexpr char kNavigatorProperty[] = "torvanNavigator";
constexpr char kDialogProperty[] = "torvanDialogPage";
}  // namespace

// Emits `done` once when the page leaves, with its result.
class ResultSignal : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
signals:
    void done(std::optional<QVariant> result);
};

// One page on the stack. The pointers are guarded because the widget or the signal object may be
// deleted elsewhere; `result` is set only for pages pushed for a result.
struct Navigator::Entry {
    QPointer<QWidget> page;
    PopGuard guard;
    QPointer<ResultSignal> result;
};

Navigator::Navigator(QWidget* parent) : QWidget(parent), _stack(new QStackedLayout(this)) {
    setObjectName(QStringLiteral("navigator"));
    _stack->setContentsMargins(0, 0, 0, 0);
}

// Entries still awaiting a result get an empty one here, while their ResultSignal children exist;
// the base destructor deletes those afterwards.
Navigator::~Navigator() {
    for (auto& entry : _entries) {
        if (entry->result) emit entry->result->done(std::nullopt);
    }
}

// The nearest enclosing navigator wins, the widget itself included. A widget outside any navigator
// falls back to the one registered on its window, or null if there is none.
Navigator* Navigator::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* navigator = qobject_cast<Navigator*>(const_cast<QWidget*>(w))) return navigator;
    }
    if (!widget) return nullptr;
    const QVariant registered = widget->window()->property(kNavigatorProperty);
    return qobject_cast<Navigator*>(registered.value<QObject*>());
}

void Navigator::setWindowNavigator(QWidget* window, Navigator* navigator) {
    window->setProperty(kNavigatorProperty, QVariant::fromValue<QObject*>(navigator));
}

// Replaces only the bottom page; pages above it stay, and the top one remains on show.
void Navigator::setRoot(QWidget* page) {
    if (!_entries.empty()) {
        auto& root = _entries.front();
        if (root->page) {
            _stack->removeWidget(root->page);
            root->page->deleteLater();
        }
        root->page = page;
        _stack->insertWidget(0, page);
    } else {
        auto entry = std::make_unique<Entry>();
        entry->page = page;
        _stack->addWidget(page);
        _entries.push_back(std::move(entry));
    }
    _show();
}

void Navigator::push(QWidget* page) {
    if (_entries.empty()) {
        setRoot(page);
        return;
    }
    auto entry = std::make_unique<Entry>();
    entry->page = page;
    _stack->addWidget(page);
    _entries.push_back(std::move(entry));
    _show();
}

void Navigator::pushDialog(QWidget* page) {
    // Marked before the push, so that a pageChanged handler already sees it as a dialog page.
    page->setProperty(kDialogProperty, true);
    push(page);
}

bool Navigator::isDialogPage(const QWidget* page) {
    return page && page->property(kDialogProperty).toBool();
}

QCoro::Task<std::optional<QVariant>> Navigator::pushForResult(QWidget* page) {
    auto* result = new ResultSignal(this);
    push(page);
    _entries.back()->result = result;
    const auto value = co_await qCoro(result, &ResultSignal::done);
    // The signal object is a child of the navigator and would otherwise stay until the navigator
    // is destroyed.
    result->deleteLater();
    co_return value;
}

QCoro::Task<std::optional<QVariant>> Navigator::pushDialogForResult(QWidget* page) {
    page->setProperty(kDialogProperty, true);
    return pushForResult(page);
}

// Expects an entry already taken off the stack, so its result is sent once. Removing a page from
// the layout does not delete it, and deleteLater lets a handler of that page which called pop run
// to its end.
void Navigator::_finish(Entry& entry, std::optional<QVariant> result) {
    if (entry.result) emit entry.result->done(std::move(result));
    if (entry.page) {
        _stack->removeWidget(entry.page);
        entry.page->hide();
        entry.page->deleteLater();
    }
}

bool Navigator::pop(std::optional<QVariant> result) {
    if (_entries.size() <= 1) return false;
    auto entry = std::move(_entries.back());
    _entries.pop_back();
    // The page below is shown before the result goes out, so the receiver finds the new depth and
    // current page in place.
    _show();
    _finish(*entry, std::move(result));
    return true;
}

QCoro::Task<bool> Navigator::maybePop(std::optional<QVariant> result) {
    if (_entries.size() <= 1) co_return false;
    QPointer<Navigator> self(this);
    QPointer<QWidget> page = _entries.back()->page;
    // The guard is copied, since its entry may be gone before it answers. If another page is
    // pushed meanwhile, the top no longer matches `page` and nothing is popped.
    if (auto guard = _entries.back()->guard) {
        const bool mayLeave = co_await guard();
        if (!self || !mayLeave) co_return false;
        // The stack may have changed while the guard asked.
        if (_entries.size() <= 1 || _entries.back()->page != page) co_return false;
    }
    co_return pop(std::move(result));
}

// From depth 4 this makes three pops, each finishing its page in turn from the top.
void Navigator::popToFirst() {
    while (_entries.size() > 1) pop();
}

void Navigator::setPopGuard(QWidget* page, PopGuard guard) {
    for (auto& entry : _entries) {
        if (entry->page == page) entry->guard = std::move(guard);
    }
}

int Navigator::depth() const { return int(_entries.size()); }

QWidget* Navigator::currentPage() const {
    return _entries.empty() ? nullptr : _entries.back()->page.data();
}

QWidget* Navigator::pageAt(int index) const {
    if (index < 0 || index >= depth()) return nullptr;
    return _entries[std::size_t(index)]->page.data();
}

// If the top page was deleted elsewhere, nothing is switched and no signal is sent.
void Navigator::_show() {
    QWidget* page = currentPage();
    if (!page) return;
    _stack->setCurrentWidget(page);
    emit pageChanged(page);
}

void Navigator::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && depth() > 1) {
        // The pointer is passed as a parameter because parameters are kept in the coroutine frame,
        // while a capture would die with the temporary lambda at the first suspension. At the
        // bottom page Escape goes on to the base class.
        async::spawn(this, [](QPointer<Navigator> self) -> QCoro::Task<> {
            if (self) co_await self->maybePop();
        }(this));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

}  // namespace torvan

#include "navigator.moc"
