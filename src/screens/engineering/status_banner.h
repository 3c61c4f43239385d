#pragma once
// The admission banner of the engineering center: how the service sees the
// viewer as a specialist. Teal with a verified shield for an admitted
// specialist, amber otherwise; the explanation line under the title unless an
// admitted specialist sees the short form.

#include "core/json.h"

#include <QWidget>

namespace torvan::kit {
class IconView;
class Label;
}  // namespace torvan::kit

namespace torvan::engineering {

class Panel;

class StatusBanner : public QWidget {
    Q_OBJECT
public:
    // `detailed`: the explanation line always shows.
    StatusBanner(bool detailed, QWidget* parent = nullptr);

    void setStatus(const Json& status);

    QString title() const;
    // "" when the line is not shown.
    QString line() const;
    QString iconName() const;

private:
    bool _detailed;
    Panel* _panel;
    kit::IconView* _icon;
    kit::Label* _title;
    kit::Label* _line;
};

}  // namespace torvan::engineering
