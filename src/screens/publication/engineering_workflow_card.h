#pragma once
// The workflow block of an engineering order under its publication. The
// engineering area is not part of this build yet: the block keeps its
// constructor and shows a short notice in its place.

#include "widgets/kit/label.h"

#include <QWidget>

namespace torvan {

class AppController;

namespace publication {

class EngineeringWorkflowCard : public QWidget {
    Q_OBJECT
public:
    EngineeringWorkflowCard(AppController& controller, qint64 orderId, QWidget* parent = nullptr);

    qint64 orderId() const { return _orderId; }

private:
    [[maybe_unused]] AppController& _controller;  // for the workflow loads
    qint64 _orderId;
    kit::Label* _note;
};

}  // namespace publication
}  // namespace torvan
