#pragma once
// The panel at the top of the order board: the route of an order from the
// task to the accepted result, and the ways to start one ("Поставить задачу"
// and five quick starts). Every start opens the same empty new order.

#include <QList>
#include <QWidget>

class QAbstractButton;

namespace torvan::engineering {

class OrderRoutePanel : public QWidget {
    Q_OBJECT
public:
    explicit OrderRoutePanel(QWidget* parent = nullptr);

    // "Поставить задачу" first, then the quick starts in their order.
    const QList<QAbstractButton*>& starts() const { return _starts; }

signals:
    void createRequested();

private:
    QList<QAbstractButton*> _starts;
};

}  // namespace torvan::engineering
