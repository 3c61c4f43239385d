#pragma once
// A one-line label that cuts its text with an ellipsis to the width it gets.

#include "widgets/kit/label.h"

namespace torvan::nav {

class ElidedLabel : public kit::Label {
    Q_OBJECT
public:
    explicit ElidedLabel(const QString& text = {}, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace torvan::nav
