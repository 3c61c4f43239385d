#pragma once
// One page stack per window. Pages are widgets; the top one is shown, the
// others stay alive below it until they are popped.

#include "widgets/nav/route.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>
#include <qcorotask.h>

#include <functional>
#include <optional>

class QStackedLayout;

namespace torvan {

class Navigator : public QWidget {
    Q_OBJECT
public:
    // Asked before a page leaves through `maybePop` (Esc, a back button):
    // answers whether it may go.
    using PopGuard = std::function<QCoro::Task<bool>()>;

    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The navigator that holds `widget`, searching up its parents; else the
    // window's navigator when one was registered with `setWindowNavigator`.
    static Navigator* of(const QWidget* widget);
    static void setWindowNavigator(QWidget* window, Navigator* navigator);

    // Sets the page at the bottom of the stack (the root page).
    void setRoot(QWidget* page);
    void push(QWidget* page);
    // A full-screen dialog page: same stack, marked so the page can show a close action.
    void pushDialog(QWidget* page);
    // Pushes `page` and completes with what `pop` gave when it left (none when
    // it left without a result or was removed by `popToFirst`).
    QCoro::Task<std::optional<QVariant>> pushForResult(QWidget* page);
    // The same as a full-screen dialog page.
    QCoro::Task<std::optional<QVariant>> pushDialogForResult(QWidget* page);

    // Removes the top page (never the root); false when only the root is left.
    bool pop(std::optional<QVariant> result = std::nullopt);
    // Pops unless the top page's guard refuses.
    QCoro::Task<bool> maybePop(std::optional<QVariant> result = std::nullopt);
    void popToFirst();

    void setPopGuard(QWidget* page, PopGuard guard);
    static bool isDialogPage(const QWidget* page);

    // The route table pages of routes come from (see nav::open).
    void setPageFactory(nav::PageFactory factory) { _pageFactory = std::move(factory); }
    const nav::PageFactory& pageFactory() const { return _pageFactory; }

    int depth() const;
    QWidget* currentPage() const;
    QWidget* pageAt(int index) const;

signals:
    void pageChanged(QWidget* current);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Entry;
    void _finish(Entry& entry, std::optional<QVariant> result);
    void _show();

    QStackedLayout* _stack;
    std::vector<std::unique_ptr<Entry>> _entries;
    nav::PageFactory _pageFactory;
};

}  // namespace torvan
