#pragma once
// The publication's media, one page each, 220 px high: pictures cropped to
// fill with rounded corners, other files as a card with their name. Arrow
// buttons and a "2 / 3" counter move between pages when there are several.

#include "core/json.h"
#include "widgets/kit/label.h"

#include <QWidget>

class QStackedWidget;

namespace torvan {

namespace kit {
class IconButton;
}

namespace publication {

class MediaPager : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = 220;
    static constexpr int kPictureGap = 8;

    explicit MediaPager(const JsonList& media, QWidget* parent = nullptr);

    int count() const;
    int currentIndex() const;
    void setCurrentIndex(int index);
    QWidget* page(int index) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _placeControls();

    QStackedWidget* _pages;
    kit::IconButton* _previous;
    kit::IconButton* _next;
    kit::Label* _counter;
};

}  // namespace publication
}  // namespace torvan
