/*
 * Makes the parts of a page and returns them as structs of plain pointers that own nothing. A
 * column comes first, since the header goes into its layout and takes its content widget as
 * parent. SignedInStack holds such columns beside one signed-out area and switches to that area on
 * request.
 */
#include "widgets/common/page_scaffold.h"

#include "widgets/kit/label.h"
#include "widgets/kit/pull_to_refresh.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace torvan::common {

PageColumn makePageColumn(const QString& scrollName, QWidget* parent) {
    // The area is moved while still empty; its column is made in place.
    QScrollArea* scroll = kit::centredScrollArea(scrollName);
    auto* refresh = new kit::PullToRefresh(scroll, parent);
    QWidget* content = kit::centredContent(scroll);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 16, 16, 24);
    layout->setSpacing(12);
    return {refresh, scroll, content, layout};
}

void PageHeader::addAction(QWidget* action, Qt::Alignment alignment) const { row->addWidget(action, 0, alignment); }

PageHeader addPageHeader(const PageColumn& column, const QString& title, const QString& subtitle) {
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    auto* titleLabel =
        new kit::Label(title, kit::TextRole::TitleLarge, kit::ColorRole::OnSurface, column.content);
    titles->addWidget(titleLabel);
    auto* subtitleLabel =
        new kit::Label(subtitle, kit::TextRole::BodyMedium, kit::ColorRole::OnSurfaceVariant, column.content);
    subtitleLabel->setWordWrap(true);
    titles->addWidget(subtitleLabel);
    // The titles take all the spare width, which pushes actions added later, with stretch 0, to
    // the row's end.
    row->addLayout(titles, 1);
    column.layout->addLayout(row);
    return {row, titleLabel, subtitleLabel};
}

SignedInStack::SignedInStack(QWidget* parent) : QStackedWidget(parent) {}

PageColumn SignedInStack::addColumn(const QString& scrollName) {
    PageColumn column = makePageColumn(scrollName, this);
    addWidget(column.refresh);
    return column;
}

// Needs makeSignedOutView() to have run, as the area is null until then.
void SignedInStack::showSignedOut() { setCurrentWidget(_signedOutArea); }

// The null check matters on an empty stack: there currentWidget() is null too and would equal the
// missing area.
bool SignedInStack::showsSignedOut() const { return _signedOutArea && currentWidget() == _signedOutArea; }

QScrollArea* SignedInStack::_addSignedOutArea(const QString& scrollName) {
    Q_ASSERT(!_signedOutArea);
    _signedOutArea = kit::centredScrollArea(scrollName, this);
    // Goes in front of the pages already added. QStackedWidget keeps showing its current page, and
    // shows this area at once if the stack was empty.
    insertWidget(0, _signedOutArea);
    return _signedOutArea;
}

}  // namespace torvan::common
