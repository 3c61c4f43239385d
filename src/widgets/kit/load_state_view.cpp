/*
 * Shows one of several views stacked in a layout: loading, error, empty or content. A State's
 * number is its index in _views. The setters swap a view in through _place(), the show methods
 * change _state through setState(), and both end in _apply(), which sets visibility and stretch
 * from _state and _fills. The last error text stays in _errorMessage, so an error view set later
 * still gets it.
 */
#include "widgets/kit/load_state_view.h"

#include "core/list_state.h"
#include "widgets/kit/button.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/kit/progress_ring.h"

#include <QVBoxLayout>

namespace torvan::kit {

namespace {

constexpr int kErrorIconSize = 42;
constexpr int kDefaultRing = 36;

int indexOf(LoadStateView::State state) { return int(state); }

}  // namespace

ErrorView::ErrorView(const QString& icon, const QString& message, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("load-error"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(12);
    // Equal stretches here and at the end keep the group centred in height.
    column->addStretch(1);
    _icon = new IconView(icon, kErrorIconSize, IconView::Role::OnSurfaceVariant, this);
    column->addWidget(_icon, 0, Qt::AlignHCenter);
    _message = new Label(message, this);
    _message->setObjectName(QStringLiteral("load-error-message"));
    _message->setAlignment(Qt::AlignCenter);
    _message->setWordWrap(true);
    // Qualified because inside a widget's method the bare name finds QWidget::font().
    _message->setFont(kit::font(16, 800));
    column->addWidget(_message);
    _retry = new Button(QStringLiteral("refresh"), QStringLiteral("Повторить"), Button::Variant::Filled, this);
    _retry->setObjectName(QStringLiteral("load-error-retry"));
    column->addWidget(_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
    connect(_retry, &QAbstractButton::clicked, this, &ErrorView::retryRequested);
}

void ErrorView::setMessage(const QString& message) { _message->setText(message); }

QString ErrorView::message() const { return _message->text(); }

LoadStateView::LoadStateView(QWidget* parent) : QWidget(parent), _layout(new QVBoxLayout(this)) {
    setObjectName(QStringLiteral("load-state"));
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    // The slots in order, then the spare height below a view that keeps its own.
    for (int i = 0; i < 4; ++i) {
        // Placeholders, since _place() needs an old widget to replace and _apply() touches each
        // slot. They must exist before the setters called below.
        _views[i] = new QWidget(this);
        _layout->addWidget(_views[i]);
    }
    _layout->addStretch(0);
    setLoadingRing(kDefaultRing);
    setErrorView(new ErrorView(QStringLiteral("cloud_off")));
    _apply();
}

void LoadStateView::setLoadingRing(int diameter, std::optional<int> gapAbove) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("load-progress"));
    auto* column = new QVBoxLayout(box);
    _ring = new ProgressRing(diameter, box);
    // With a gap the box loses its margins, so the gap counts from its top edge; without one the
    // ring is centred.
    if (gapAbove) {
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addSpacing(*gapAbove);
        column->addWidget(_ring, 0, Qt::AlignHCenter);
    } else {
        column->addWidget(_ring, 0, Qt::AlignCenter);
    }
    _place(State::Loading, box);
}

// The view may be an ErrorView or hold one deeper inside, and must not be null. When it has none,
// showError() still switches to it, but no message reaches it and no retry is forwarded.
void LoadStateView::setErrorView(QWidget* view) {
    _errorView = qobject_cast<ErrorView*>(view);
    if (!_errorView) _errorView = view->findChild<ErrorView*>();
    if (_errorView) {
        // Replaces whatever message the view was built with.
        _errorView->setMessage(_errorMessage);
        connect(_errorView, &ErrorView::retryRequested, this, &LoadStateView::retryRequested);
    }
    _place(State::Error, view);
}

void LoadStateView::setEmptyView(QWidget* view) { _place(State::Empty, view); }

void LoadStateView::setContent(QWidget* content) { _place(State::Content, content); }

void LoadStateView::setFillsSpace(bool fills) {
    _fills = fills;
    _apply();
}

void LoadStateView::setState(State state) {
    _state = state;
    _apply();
}

void LoadStateView::showError(const QString& message) {
    _errorMessage = message;
    if (_errorView) _errorView->setMessage(message);
    setState(State::Error);
}

// Items win over the status: a reload that is busy or has failed leaves a filled list on screen.
// With no items, busy comes before error, so a retry shows loading even if the old error is still
// set.
void LoadStateView::showList(const LoadStatus& status, bool empty) {
    if (!empty) {
        showContent();
    } else if (status.busy()) {
        showLoading();
    } else if (status.error) {
        showError(*status.error);
    } else {
        showEmpty();
    }
}

QWidget* LoadStateView::view(State state) const { return _views[indexOf(state)]; }

// Takes ownership of the view and deletes the one it replaces, so pointers to the old view end
// here. Placing the same view again must return early, or it would be deleted while still in use.
void LoadStateView::_place(State state, QWidget* view) {
    QWidget*& slot = _views[indexOf(state)];
    if (slot == view) return;
    view->setParent(this);
    // At our width before it shows: a view first laid out at a child's default
    // size would wrap all its text once for nothing.
    if (isVisible()) view->resize(width(), view->height());
    // replaceWidget() hands back the old layout item, which the caller has to delete; the old
    // widget is not part of it and goes separately.
    delete _layout->replaceWidget(slot, view);
    delete slot;
    slot = view;
    if (state == State::Loading) _ring = view->findChild<ProgressRing*>();
    _apply();
}

void LoadStateView::_apply() {
    for (int i = 0; i < 4; ++i) {
        QWidget* view = _views[i];
        // The test below uses isHidden(), which tells of the view itself; isVisible() would also
        // be false whenever a parent is hidden.
        const bool shown = i == indexOf(_state);
        // Only the shown view has a size; hidden ones take no space.
        if (view->isHidden() == shown) view->setVisible(shown);
        // The empty view stretches even when the others keep their own height. With factor 0 the
        // spare height goes to the spacer at the end, which leaves the view at the top.
        const bool stretches = _fills || i == indexOf(State::Empty);
        _layout->setStretchFactor(view, stretches ? 1 : 0);
    }
}

}  // namespace torvan::kit
