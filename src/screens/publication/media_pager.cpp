/*
 * Builds one page per media element in a stacked widget and lays two arrow buttons and a counter
 * over it. Every page change goes through setCurrentIndex(), which clamps the index and then
 * updates the arrows, the counter and their placement together. The controls belong to no layout,
 * so _placeControls() positions them by hand after a page change and after a resize.
 */
#include "screens/publication/media_pager.h"

#include "core/brand_colors.h"
#include "core/formatting.h"
#include "widgets/kit/card.h"
#include "widgets/kit/icon.h"
#include "widgets/kit/icon_button.h"
#include "widgets/kit/kit_style.h"
#include "widgets/kit/label.h"
#include "widgets/network_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>

#include <algorithm>
#include <QVBoxLayout>

namespace torvan::publication {
namespace {

// The page has no parent here; the stacked widget takes ownership when the constructor adds it.
// The same holds for attachmentPage().
QWidget* picturePage(const Json& element) {
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);
    // The gap is left free on the right inside the page, so the visible picture is narrower than
    // the pager. _placeControls() subtracts the same constant.
    layout->setContentsMargins(0, 0, MediaPager::kPictureGap, 0);
    auto* picture = new NetworkImage(page);
    picture->setObjectName(QStringLiteral("publication-media-picture"));
    picture->setFit(NetworkImage::Fit::Cover);
    picture->setCornerRadius(12);
    picture->setUrl(QUrl(common::absoluteMediaUrl(json::at(element, "url"))));
    layout->addWidget(picture);
    return page;
}

QWidget* attachmentPage(const Json& element) {
    auto* card = new kit::Card(kit::Card::Variant::Outlined);
    card->setObjectName(QStringLiteral("publication-media-attachment"));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new kit::IconView(QStringLiteral("attach_file"), 28, kit::IconView::Role::Primary, card));
    const QString name = json::displayText(element, "original_name");
    // A nameless file still gets a caption, so its card is never blank.
    auto* label = new kit::Label(name.isEmpty() ? QStringLiteral("Вложение") : name, card);
    label->setObjectName(QStringLiteral("publication-media-name"));
    label->setWordWrap(true);
    kit::setTextRole(label, kit::TextRole::TitleSmall);
    row->addWidget(label, 1);
    // Equal stretches above and below centre the row in the fixed height.
    card->contentLayout()->addStretch(1);
    card->contentLayout()->addLayout(row);
    card->contentLayout()->addStretch(1);
    return card;
}

}  // namespace

MediaPager::MediaPager(const JsonList& media, QWidget* parent) : QWidget(parent), _pages(new QStackedWidget(this)) {
    setObjectName(QStringLiteral("publication-media"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_pages);
    for (const Json& element : media) {
        // The declared MIME type alone decides: "image/png" becomes a picture, while
        // "application/pdf" or a missing type becomes an attachment card.
        const bool picture = json::displayText(element, "mime_type").startsWith(QStringLiteral("image/"));
        _pages->addWidget(picture ? picturePage(element) : attachmentPage(element));
    }

    _previous = new kit::IconButton(QStringLiteral("chevron_left"), QStringLiteral("Назад"),
                                    kit::IconButton::Variant::Tonal, this);
    _previous->setObjectName(QStringLiteral("publication-media-previous"));
    _next = new kit::IconButton(QStringLiteral("chevron_right"), QStringLiteral("Дальше"),
                                kit::IconButton::Variant::Tonal, this);
    _next->setObjectName(QStringLiteral("publication-media-next"));
    // Created after _pages, and the controls are raised again on each placement, so they lie above
    // the page and receive the clicks.
    _counter = new kit::Label(this);
    _counter->setObjectName(QStringLiteral("publication-media-counter"));
    kit::setTextRole(_counter, kit::TextRole::LabelMedium, 700);
    // HexArgb keeps the alpha of both colours in the style sheet; the plain name() would drop it
    // and make them opaque.
    _counter->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 2px 8px;")
                                .arg(QColor::fromRgba(brand::kPhotoCaption).name(QColor::HexArgb),
                                     QColor::fromRgba(brand::kPhotoScrim).name(QColor::HexArgb)));
    connect(_previous, &QAbstractButton::clicked, this, [this] { setCurrentIndex(currentIndex() - 1); });
    connect(_next, &QAbstractButton::clicked, this, [this] { setCurrentIndex(currentIndex() + 1); });
    // Hidden for a single page or none, yet always created, so the other methods can use the three
    // pointers unchecked.
    const bool several = count() > 1;
    _previous->setVisible(several);
    _next->setVisible(several);
    _counter->setVisible(several);
    // The stack already shows its first page by now; the call is there for the arrows' enabled
    // state, the counter text and the placement.
    setCurrentIndex(0);
}

int MediaPager::count() const { return _pages->count(); }
int MediaPager::currentIndex() const { return _pages->currentIndex(); }
QWidget* MediaPager::page(int index) const { return _pages->widget(index); }

void MediaPager::setCurrentIndex(int index) {
    // With no pages the upper bound below would be -1, under the lower bound of 0, which
    // std::clamp doesn't allow.
    if (count() == 0) return;
    // Out-of-range requests stop at the ends: of three pages, index 5 becomes 2, which disables
    // the next arrow and reads "3 / 3".
    index = std::clamp(index, 0, count() - 1);
    _pages->setCurrentIndex(index);
    _previous->setEnabled(index > 0);
    _next->setEnabled(index < count() - 1);
    _counter->setText(QString::number(index + 1) + QStringLiteral(" / ") + QString::number(count()));
    // Must come before the placement, which uses the counter's width to align its right edge.
    _counter->adjustSize();
    _placeControls();
}

void MediaPager::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _placeControls();
}

// The right-hand controls are measured from the picture's edge, not the widget's. In a pager 500
// wide, a 40 × 40 button gives next an x of 500 - 8 - 8 - 40 = 444, and both arrows a top of (220
// - 40) / 2 = 90.
void MediaPager::_placeControls() {
    const QSize button = _previous->sizeHint();
    const int top = (height() - button.height()) / 2;
    _previous->setGeometry(QRect(QPoint(8, top), button));
    _next->setGeometry(QRect(QPoint(width() - kPictureGap - 8 - button.width(), top), button));
    _counter->move(width() - kPictureGap - 10 - _counter->width(), height() - 10 - _counter->height());
    _previous->raise();
    _next->raise();
    _counter->raise();
}

}  // namespace torvan::publication
