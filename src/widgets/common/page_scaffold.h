#pragma once
// The frame of a page: a signed-out view in place of the content while nobody
// is signed in; a column in the centre of a scrolling area that refreshes when
// pulled down, at most kit::kContentWidth wide; and the header row at its top
// (title, subtitle, action). Every part is made under its final parent: a
// finished tree moved under another parent is styled all over again.
//
//   _pages = new common::SignedInStack(this);
//   _pages->makeSignedOutView<common::EmptyState>(QStringLiteral("team-signed-out-scroll"), icon, title, text);
//   const common::PageColumn page = _pages->addColumn(QStringLiteral("team-scroll"));
//   common::PageHeader header = common::addPageHeader(page, title, subtitle);
//   header.addAction(new kit::IconButton(..., page.content));
//   page.layout->addWidget(new Rows(page.content));

#include "widgets/kit/scroll_page.h"

#include <QScrollArea>
#include <QStackedWidget>

#include <utility>

class QHBoxLayout;
class QVBoxLayout;

namespace torvan {

namespace kit {
class Label;
class PullToRefresh;
}  // namespace kit

namespace common {

// A page's scrolling column. The caller puts `refresh` where it belongs (a
// stack, a layout) and sets what a pull runs.
struct PageColumn {
    kit::PullToRefresh* refresh;
    QScrollArea* scroll;
    // The parent of what goes in the column.
    QWidget* content;
    // 16 px at the sides and the top, 24 at the bottom, 12 between rows.
    QVBoxLayout* layout;
};

// Makes the column under `parent`; `scrollName` names its scroll area.
PageColumn makePageColumn(const QString& scrollName, QWidget* parent);

// The header row of a column: the title over its subtitle, then the actions.
struct PageHeader {
    QHBoxLayout* row;
    kit::Label* title;
    kit::Label* subtitle;

    // An action made with the column's content as parent, at the row's end.
    void addAction(QWidget* action, Qt::Alignment alignment = Qt::AlignVCenter) const;
};

// Adds the header row at the current end of `column`.
PageHeader addPageHeader(const PageColumn& column, const QString& title, const QString& subtitle);

// A page that shows its signed-out view while nobody is signed in and one of
// its pages otherwise.
class SignedInStack : public QStackedWidget {
    Q_OBJECT
public:
    explicit SignedInStack(QWidget* parent = nullptr);

    // Makes the signed-out view, `new View(args..., parent)`, centred in a
    // scroll area of its own named `scrollName`, so a long text still reaches
    // a short window.
    template <class View, class... Args>
    View* makeSignedOutView(const QString& scrollName, Args&&... args) {
        QScrollArea* area = _addSignedOutArea(scrollName);
        auto* view = new View(std::forward<Args>(args)..., area->widget());
        kit::placeCentred(area, view);
        _signedOut = view;
        return view;
    }

    // A column made on this stack as its first page after the signed-out view.
    PageColumn addColumn(const QString& scrollName);

    void showSignedOut();
    bool showsSignedOut() const;
    QWidget* signedOutView() const { return _signedOut; }

private:
    QScrollArea* _addSignedOutArea(const QString& scrollName);

    QScrollArea* _signedOutArea = nullptr;
    QWidget* _signedOut = nullptr;
};

}  // namespace common
}  // namespace torvan
