#pragma once
// One task of the shift plan: its status icon, title (struck through when
// done), status and detail, and unless the shift is completed a menu of the
// five statuses and "Убрать из смены". A task made from a joint starts a
// record from it when tapped.

#include "core/json.h"

#include <QAbstractButton>

class QMenu;

namespace torvan {

namespace common {
class ClampedText;
}
namespace kit {
class IconButton;
class IconView;
class Label;
}  // namespace kit

namespace workspace {

class ShiftTaskRow : public QAbstractButton {
    Q_OBJECT
public:
    explicit ShiftTaskRow(QWidget* parent = nullptr);

    void setTask(const Json& task, bool locked);
    const Json& task() const { return _task; }

    QString title() const;
    QString subtitle() const;
    bool struckThrough() const;
    QString iconName() const;
    kit::IconButton* menuButton() const { return _menuButton; }
    QMenu* menu() const { return _menu; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void statusChosen(const QString& status);
    void removeChosen();
    void jointChosen();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Json _task;
    kit::IconView* _icon;
    kit::Label* _title;
    common::ClampedText* _subtitle;
    kit::IconButton* _menuButton;
    QMenu* _menu;
};

}  // namespace workspace
}  // namespace torvan
